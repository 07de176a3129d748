/*
 * Keeps one control's caption or text and counts changes in a table its form owns, where the
 * damage code finds which controls to redraw. Setters count even when the new value equals the old
 * one, and drop what was derived from the old content: the cached captions, or the marks.
 */
#include "toolkit/control.h"

#include <utility>

namespace toolkit {

Control::Control(ControlLayout layout, int container, int slot, Changes* changes)
    : layout_(std::move(layout)),
      container_(container),
      buffer_(layout_.kind == Kind::TextBox && layout_.multiLine),
      slot_(slot),
      changes_(changes) {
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
    // One width is kept: asking for another rewraps into the same vector, so a reference returned
    // earlier then shows the new lines.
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

void Control::setText(std::string text) {
    changed();
    buffer_.setText(std::move(text));
    marks_.reset();
}

void Control::setLines(std::shared_ptr<const core::TextLines> lines) {
    changed();
    buffer_.setLines(std::move(lines));
    marks_.reset();
}

void Control::setMarks(std::shared_ptr<const TextMarks> marks) {
    changed();
    marks_ = std::move(marks);
}

}  // namespace toolkit
