#pragma once
// One control of a form: its layout, the caption or text a handler sets,
// and a count of the changes to what it shows, which the painter reads.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/label_text.h"
#include "toolkit/layout.h"
#include "toolkit/text_buffer.h"
#include "toolkit/text_marks.h"

namespace toolkit {

class Control {
public:
    // What the form keeps of its controls' changes: each one's revision,
    // their count, and which controls made the latest few.
    struct Changes {
        static constexpr size_t kRecent = 8;
        std::vector<uint64_t> revisions;
        uint64_t count = 0;
        std::array<int, kRecent> recent{};  // recent[n % kRecent]: the control of change n
    };

    // `container`: the index of its frame in the form, -1 for the form itself;
    // `slot`: its own index there.
    Control(ControlLayout layout, int container, int slot, Changes* changes);

    const ControlLayout& layout() const { return layout_; }
    // As its form grows or shrinks (Form::setHeight).
    void setHeight(int height) {
        layout_.height = height;
        changed();
    }
    const std::string& name() const { return layout_.name; }
    int index() const { return layout_.index; }
    Kind kind() const { return layout_.kind; }
    const KindBehaviour& behaviour() const { return behaviourOf(layout_.kind); }
    int container() const { return container_; }

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);
    // The caption as drawn, worked out once per caption (drawing runs at every key).
    const std::vector<CaptionLine>& wrappedCaption(int width) const;
    const PlainCaption& plainCaption() const;

    std::string text() const { return buffer_.text(); }
    void setText(std::string text);
    // Read-only lines shared with their owner: the box shows them without a copy.
    void setLines(std::shared_ptr<const core::TextLines> lines);
    // The cells of a text box shown in the highlight colours; none (nullptr)
    // once its text is set again.
    void setMarks(std::shared_ptr<const TextMarks> marks);
    const TextMarks* marks() const { return marks_.get(); }

    const TextBuffer& buffer() const { return buffer_; }
    // Runs `change` on the text, and counts it as a change of what the
    // control shows only when the text, the caret or the view moved.
    template <class Change>
    void editText(Change&& change) {
        const auto before = viewOf(buffer_);
        change(buffer_);
        if (viewOf(buffer_) != before) changed();
    }

    // How much of the text's start no edit has touched since it was last
    // asked (see TextBuffer): bookkeeping of the reader's, no change shown.
    size_t takeUnchangedStart() { return buffer_.takeUnchangedStart(); }

    uint64_t revision() const { return changes_->revisions[static_cast<size_t>(slot_)]; }
    // Its index in its form.
    int slot() const { return slot_; }

private:
    struct View {
        uint64_t edits;
        size_t line, column, top, left;
        bool operator==(const View&) const = default;
    };
    static View viewOf(const TextBuffer& b) {
        return {b.edits(), b.caretLine(), b.caretColumn(), b.topLine(), b.leftColumn()};
    }
    void changed() {
        ++changes_->revisions[static_cast<size_t>(slot_)];
        changes_->recent[++changes_->count % Changes::kRecent] = slot_;
    }

    ControlLayout layout_;
    int container_;
    std::string caption_;
    TextBuffer buffer_;
    std::shared_ptr<const TextMarks> marks_;
    mutable std::vector<CaptionLine> wrapped_;
    mutable int wrappedWidth_ = -1;
    mutable std::optional<PlainCaption> plain_;
    int slot_;
    Changes* changes_;
};

}  // namespace toolkit
