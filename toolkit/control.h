#pragma once
// One control of a form: its layout, the caption or text a handler sets,
// and the value of a kind that keeps one (a check box's state).
#include <memory>
#include <string>
#include <vector>

#include "toolkit/label_text.h"
#include "toolkit/layout.h"
#include "toolkit/text_buffer.h"
#include "toolkit/text_marks.h"

namespace toolkit {

class Control {
public:
    // `container`: the index of its frame in the form, -1 for the form itself;
    // `slot`: its own index there.
    Control(ControlLayout layout, int container, int slot);

    const ControlLayout& layout() const { return layout_; }
    // As its form grows or shrinks (Form::setHeight).
    void setHeight(int height) { layout_.height = height; }
    const std::string& name() const { return layout_.name; }
    int index() const { return layout_.index; }
    const KindBehaviour& kind() const { return layout_.kind; }
    int container() const { return container_; }
    // Its index in its form.
    int slot() const { return slot_; }

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption) { caption_ = std::move(caption); }

    std::string text() const { return buffer_.text(); }
    void setText(std::string text);
    // Read-only lines shared with their owner: the box shows them without a copy.
    void setLines(std::shared_ptr<const core::TextLines> lines);
    // The cells of a text box shown in the highlight colours; none (nullptr)
    // once its text is set again.
    void setMarks(std::shared_ptr<const TextMarks> marks) { marks_ = std::move(marks); }
    const TextMarks* marks() const { return marks_.get(); }
    // The text with its caret and view, as its kind edits and draws it.
    TextBuffer& buffer() { return buffer_; }
    const TextBuffer& buffer() const { return buffer_; }

    // What a kind keeps besides its caption and text; the layout's `value` at first.
    int value() const { return value_; }
    void setValue(int value) { value_ = value; }

private:
    ControlLayout layout_;
    int container_;
    int slot_;
    std::string caption_;
    TextBuffer buffer_;
    std::shared_ptr<const TextMarks> marks_;
    int value_;
};

}  // namespace toolkit
