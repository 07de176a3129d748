#include "core/numbers/picture.h"
#include "forms/money_and_miles.h"

#include <algorithm>
#include <limits>

namespace forms {

std::string moneyText(double dollars, core::Separators seps) {
    return core::formatPicture(dollars, "$###,###,##0.00", seps);
}

std::string milesText(double miles, core::Separators seps) {
    return core::formatPicture(miles, "###,###,###,##0", seps);
}

std::optional<int32_t> fitInt32(int64_t value) {
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

void refuseTooLarge(toolkit::Desktop& tk) { tk.msgBox("Number is too large, nothing was changed.", 0, ""); }

double BoxNumber::read(toolkit::Control& box, core::Separators seps) {
    const size_t unchanged = box.takeUnchangedStart();
    const toolkit::TextBuffer& text = box.buffer();
    // Typed amounts are mostly a few digits, read whole (a column more than
    // such a text holds, so a longer one tells); the scan starts afresh after them.
    if (text.lineCount() == 1 && !text.sharedLines()) {
        const std::string_view start = text.ownCells(0, 0, core::kShortWholeLength + 1);
        if (const auto whole = core::shortWholeNumber(start)) {
            scan_.reset();
            checkpoints_.clear();
            fed_ = 0;
            return *whole;
        }
    }
    return scanned(box, unchanged, seps);
}

// Out of line, so that the few digits' way in needs none of its room.
[[gnu::noinline]] double BoxNumber::scanned(const toolkit::Control& box, size_t unchanged, core::Separators seps) {
    const toolkit::TextBuffer& text = box.buffer();
    // An entry box holds one line; any other text is read whole.
    if (text.lineCount() != 1) {
        scan_.reset();
        return core::parseTypedNumber(box.text(), seps);
    }
    std::string scratch;
    if (!scan_) scan_.emplace(core::typedNumberRules(seps));
    // Ended within the untouched start, the number stays as it was.
    if (scan_->ended() && scan_->taken() <= unchanged) return scan_->result().value;
    if (fed_ > unchanged) {
        // Back to where the change begins: at once past blanks that changed
        // nothing (the fuel box's trailing blank), else from a checkpoint.
        if (const size_t kept = unchanged / kCheckpointEvery; kept < checkpoints_.size())
            checkpoints_.erase(checkpoints_.begin() + static_cast<std::ptrdiff_t>(kept), checkpoints_.end());
        if (unchanged >= scan_->sameSince()) {
            scan_->takeBack(unchanged);
            fed_ = unchanged;
        } else {
            if (checkpoints_.empty()) scan_.emplace(core::typedNumberRules(seps));
            else scan_ = checkpoints_.back();
            fed_ = checkpoints_.size() * kCheckpointEvery;
        }
    }
    const size_t length = text.lineWidth(0);
    while (fed_ < length && !scan_->ended()) {
        const size_t piece = std::min(length, (fed_ / kCheckpointEvery + 1) * kCheckpointEvery) - fed_;
        scan_->feed(text.cells(0, fed_, piece, scratch));
        fed_ += piece;
        if (fed_ == (checkpoints_.size() + 1) * kCheckpointEvery) checkpoints_.push_back(*scan_);
    }
    return scan_->result().value;
}

}  // namespace forms
