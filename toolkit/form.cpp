#include <algorithm>
#include <utility>

#include "toolkit/form.h"

namespace toolkit {

Control::Control(ControlLayout layout)
    : layout_(std::move(layout)), buffer_(layout_.kind == Kind::TextBox && layout_.multiLine) {
    if (layout_.kind == Kind::TextBox) buffer_.setText(layout_.caption);
    else caption_ = layout_.caption;
}

void Control::setCaption(std::string caption) {
    changed();
    caption_ = std::move(caption);
    wrappedWidth_ = -1;
    plain_.reset();
}

const std::vector<CaptionLine>& Control::wrappedCaption(int width) const {
    if (wrappedWidth_ != width) {
        wrapped_ = wrapCaption(caption_, width);
        wrappedWidth_ = width;
    }
    return wrapped_;
}

const PlainCaption& Control::plainCaption() const {
    if (!plain_) plain_ = stripAccessKeys(caption_);
    return *plain_;
}

bool Control::focusable() const {
    return layout_.tabStop && (layout_.kind == Kind::TextBox || layout_.kind == Kind::Button ||
                               layout_.kind == Kind::PictureBox);
}

Form::Form(FormDefinition definition)
    : layout_(std::move(definition.layout)),
      instanceId_([] {
          static uint64_t next = 0;
          return ++next;
      }()),
      bindings_(std::move(definition.bindings)),
      caption_(layout_.caption),
      top_(layout_.top),
      left_(layout_.left) {
    controls_.reserve(layout_.controls.size());
    for (const ControlLayout& c : layout_.controls) controls_.emplace_back(c);
    for (Control& c : controls_) c.formChanges_ = &controlChanges_;
    Rect area = client();
    printed_.assign(static_cast<size_t>(std::max(0, area.height * area.width)), Cell{0, 0, 0});
}

void Form::move(int top, int left) {
    ++revision_;
    top_ = top;
    left_ = left;
}

Rect Form::client() const {
    int menuRows = layout_.menu.empty() ? 0 : 1;
    if (!hasTitleBar())
        return {top_ + menuRows, left_, layout_.height - menuRows, layout_.width};
    return {top_ + 1 + menuRows, left_ + 1, layout_.height - 2 - menuRows, layout_.width - 2};
}

Rect Form::containerClient(const std::string& container) const {
    if (container.empty()) return client();
    const Control& frame = control(container);
    Rect outer = controlRect(frame);
    return {outer.top + 1, outer.left + 1, outer.height - 2, outer.width - 2};
}

Rect Form::controlRect(const Control& c) const {
    Rect area = containerClient(c.layout().container);
    return {area.top + c.layout().top, area.left + c.layout().left, c.layout().height, c.layout().width};
}

Control& Form::control(std::string_view name, int index) {
    return const_cast<Control&>(std::as_const(*this).control(name, index));
}

const Control& Form::control(std::string_view name, int index) const {
    for (const Control& c : controls_)
        if (c.name() == name && c.index() == index) return c;
    throw std::out_of_range("form " + layout_.name + " has no control " + std::string(name) +
                            (index >= 0 ? "(" + std::to_string(index) + ")" : ""));
}

bool Form::hasControl(std::string_view name, int index) const {
    return std::any_of(controls_.begin(), controls_.end(),
                       [&](const Control& c) { return c.name() == name && c.index() == index; });
}

void Form::clear() {
    ++revision_;
    std::fill(printed_.begin(), printed_.end(), Cell{0, 0, 0});
    printRow_ = 0;
}

void Form::print(std::string_view cp437) {
    ++revision_;
    Rect area = client();
    if (printRow_ < area.height) {
        for (int col = 0; col < area.width && col < static_cast<int>(cp437.size()); ++col)
            printed_[static_cast<size_t>(printRow_ * area.width + col)] =
                Cell{static_cast<uint8_t>(cp437[static_cast<size_t>(col)]), layout_.fore, layout_.back};
    }
    ++printRow_;
}

const Handler* Form::handler(std::string_view control, Event event) const {
    for (const Binding& b : bindings_)
        if (b.control == control && b.event == event) return &b.handler;
    return nullptr;
}

}  // namespace toolkit
