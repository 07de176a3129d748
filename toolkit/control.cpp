#include "toolkit/control.h"

#include <utility>

namespace toolkit {

Control::Control(ControlLayout layout, int container, int slot)
    : layout_(std::move(layout)),
      container_(container),
      slot_(slot),
      buffer_(layout_.multiLine),
      value_(layout_.value) {
    if (kind().holdsText) buffer_.setText(layout_.caption);
    else caption_ = layout_.caption;
}

void Control::setText(std::string text) {
    buffer_.setText(std::move(text));
    marks_.reset();
}

void Control::setLines(std::shared_ptr<const core::TextLines> lines) {
    buffer_.setLines(std::move(lines));
    marks_.reset();
}

}  // namespace toolkit
