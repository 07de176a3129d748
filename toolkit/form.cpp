#include "toolkit/form.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace toolkit {

namespace {

// A new form may get the address of a destroyed one; the damage code compares this id as well as
// the pointer to tell them apart.
uint64_t nextInstanceId() {
    static uint64_t next = 0;
    return ++next;
}

}  // namespace

std::string Form::describe() const { return "form \"" + layout_.caption + "\""; }

Form::Form(FormDefinition definition)
    : layout_(std::move(definition.layout)),
      instanceId_(nextInstanceId()),
      bindings_(std::move(definition.bindings)),
      caption_(layout_.caption),
      top_(layout_.top),
      left_(layout_.left),
      height_(layout_.height),
      shownTop_(layout_.top),
      client_(clientArea()) {
    controls_.reserve(layout_.controls.size());
    for (const ControlLayout& c : layout_.controls)
        controls_.emplace_back(c, containerIndex(c), static_cast<int>(controls_.size()));
    placeControls();
    controlHandlers_.assign(controls_.size(), Handlers{});
    for (const MenuLayout& title : layout_.menu) menuHandlers_.emplace_back(title.items.size() + 1, nullptr);
    for (const Binding& b : bindings_) resolve(b);
    for (size_t i = 0; i < controls_.size(); ++i) {
        if (default_ < 0 && controls_[i].layout().isDefault) default_ = static_cast<int>(i);
        if (cancel_ < 0 && controls_[i].layout().isCancel) cancel_ = static_cast<int>(i);
    }
    // The first tab stop in tab order holds the focus until a handler moves it.
    for (size_t i = 0; i < controls_.size(); ++i)
        if (isTabStop(controls_[i]) &&
            (focus_ < 0 || controls_[i].layout().tabIndex < controls_[static_cast<size_t>(focus_)].layout().tabIndex))
            focus_ = static_cast<int>(i);
    const Rect area = client();
    printed_.assign(static_cast<size_t>(std::max(0, area.height * area.width)), Cell{0, 0, 0});
    if (definition.bind) definition.bind(*this);
}

int Form::containerIndex(const ControlLayout& c) const {
    if (c.container.empty()) return -1;
    for (size_t i = 0; i < layout_.controls.size(); ++i) {
        const ControlLayout& frame = layout_.controls[i];
        if (frame.name != c.container || frame.index != -1) continue;
        if (!frame.kind.get().container)
            throw std::logic_error(describe() + ": " + c.container + " holds no controls");
        return static_cast<int>(i);
    }
    throw std::logic_error(describe() + " has no frame " + c.container);
}

// Each control's rectangle once, from the form's corner: inside its
// container's client area, which is the form's or a frame's inside.
void Form::placeControls() {
    rects_.assign(controls_.size(), Rect{});
    std::vector<int> state(controls_.size(), 0);  // 0 not placed, 1 being placed, 2 placed
    auto place = [&](auto& self, size_t i) -> const Rect& {
        if (state[i] == 1) throw std::logic_error(describe() + ": a frame holds itself");
        if (state[i] == 0) {
            state[i] = 1;
            const int frame = controls_[i].container();
            const Rect in = frame < 0 ? client_ : inset(self(self, static_cast<size_t>(frame)), 1);
            const ControlLayout& c = controls_[i].layout();
            rects_[i] = {in.top + c.top, in.left + c.left, c.height, c.width};
            state[i] = 2;
        }
        return rects_[i];
    };
    for (size_t i = 0; i < controls_.size(); ++i) place(place, i);
}

void Form::resolve(const Binding& b) {
    const auto event = static_cast<size_t>(b.event);
    auto take = [&b](const Handler*& slot) {
        if (!slot) slot = &b.handler;  // the first binding of a pair counts
    };
    if (b.control.empty()) {
        take(formHandlers_[event]);
        return;
    }
    bool found = false;
    for (size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i].name() == b.control) {
            take(controlHandlers_[i][event]);
            found = true;
        }
    for (size_t t = 0; t < layout_.menu.size(); ++t) {
        const MenuLayout& title = layout_.menu[t];
        for (size_t k = 0; k <= title.items.size(); ++k) {
            if ((k == 0 ? title.name : title.items[k - 1].name) != b.control) continue;
            if (b.event == Event::Click) take(menuHandlers_[t][k]);
            found = true;
        }
    }
    if (!found) throw std::logic_error(describe() + " binds " + b.control + ", which it does not have");
}

// Both indices must be in range. Item -1 reads entry 0, the title's handler; item 2 reads entry 3.
const Handler* Form::menuHandler(int title, int item) const {
    return menuHandlers_[static_cast<size_t>(title)][static_cast<size_t>(item + 1)];
}

void Form::setCaption(std::string caption) { caption_ = std::move(caption); }

void Form::setFooter(std::string footer) { footer_ = std::move(footer); }

void Form::move(int top, int left) {
    top_ = top;
    left_ = left;
    placeShownTop();
}

bool Form::fitRows(int rows) {
    if (rows == rows_) return false;
    rows_ = rows;
    const int before = height_;
    if (layout_.toLastRow) setHeight(std::max(1, layout_.height - (kRows - rows)));
    placeShownTop();
    return height_ > before;
}

void Form::setHeight(int height) {
    if (height == height_) return;
    const int delta = height - height_;
    std::vector<bool> follows;
    for (const Control& c : controls_) follows.push_back(followsHeight(c));
    height_ = height;
    client_ = clientArea();
    for (size_t i = 0; i < controls_.size(); ++i)
        if (follows[i]) controls_[i].setHeight(std::max(1, controls_[i].layout().height + delta));
    placeControls();
    printed_.resize(static_cast<size_t>(std::max(0, client_.height * client_.width)), Cell{0, 0, 0});
    for (size_t i = 0; i < controls_.size(); ++i) {
        Control& c = controls_[i];
        if (!follows[i] || c.kind() != Kind::TextBox || !c.layout().multiLine) continue;
        const TextView v = textViewOf(c.layout());
        c.buffer().scrollLines(0, static_cast<size_t>(v.height));
        c.buffer().follow(static_cast<size_t>(v.height), static_cast<size_t>(v.width));
    }
}

// Below the title bar and the menu bar, inside the border.
Rect Form::clientArea() const {
    const int menuRows = layout_.menu.empty() ? 0 : 1;
    if (!hasTitleBar()) return {menuRows, 0, height_ - menuRows, layout_.width};
    return {1 + menuRows, 1, height_ - 2 - menuRows, layout_.width - 2};
}

// The frame's inside is not clipped to the form here, as it is in shownIn().
Rect Form::containerClient(const Control& c) const {
    if (c.container() < 0) return client();
    return inset(controlRect(controls_[static_cast<size_t>(c.container())]), 1);
}

Control& Form::control(std::string_view name, int index) {
    return const_cast<Control&>(std::as_const(*this).control(name, index));
}

const Control& Form::control(std::string_view name, int index) const {
    for (const Control& c : controls_)
        if (c.name() == name && c.index() == index) return c;
    throw std::out_of_range(describe() + " has no control " + std::string(name) +
                            (index >= 0 ? "(" + std::to_string(index) + ")" : ""));
}

bool Form::hasControl(std::string_view name, int index) const {
    return std::any_of(controls_.begin(), controls_.end(),
                       [&](const Control& c) { return c.name() == name && c.index() == index; });
}

void Form::setFocus(Control& c) {
    if (!holdsFocus(c)) throw std::logic_error(describe() + ": " + c.name() + " cannot take the focus");
    focus_ = indexOf(c);
}

void Form::moveFocus(int direction) {
    // Tab order: by tab index, then by place in the layout. From a control
    // that is no tab stop, the next tab stop is the one after it in that order.
    if (focus_ < 0) return;
    auto key = [this](int i) { return std::pair(controls_[static_cast<size_t>(i)].layout().tabIndex, i); };
    const auto from = key(focus_);
    int next = -1, wrap = -1;
    for (int i = 0; i < static_cast<int>(controls_.size()); ++i) {
        if (!isTabStop(controls_[static_cast<size_t>(i)]) || i == focus_) continue;
        const bool ahead = direction > 0 ? key(i) > from : key(i) < from;
        auto better = [&](int other) {
            return other < 0 || (direction > 0 ? key(i) < key(other) : key(i) > key(other));
        };
        if (ahead && better(next)) next = i;
        if (!ahead && better(wrap)) wrap = i;
    }
    if (next >= 0) focus_ = next;
    else if (wrap >= 0) focus_ = wrap;
}

void Form::clear() {
    std::fill(printed_.begin(), printed_.end(), Cell{0, 0, 0});
    printRow_ = 0;
}

void Form::print(std::string_view cp437) {
    const Rect area = client();
    if (printRow_ < area.height) {
        for (int col = 0; col < area.width && col < static_cast<int>(cp437.size()); ++col)
            printed_[static_cast<size_t>(printRow_ * area.width + col)] =
                Cell{static_cast<uint8_t>(cp437[static_cast<size_t>(col)]), layout_.fore, layout_.back};
    }
    ++printRow_;
}

}  // namespace toolkit
