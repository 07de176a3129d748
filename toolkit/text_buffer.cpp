#include "toolkit/text_buffer.h"

#include <algorithm>
#include <cstring>

namespace toolkit {

void TextBuffer::setText(std::string text) {
    text_ = std::move(text);
    caret_ = 0;
    wantedColumn_ = 0;
    topLine_ = 0;
    leftColumn_ = 0;
    rebuildIndex();
}

void TextBuffer::rebuildIndex() {
    starts_.clear();
    starts_.reserve(static_cast<size_t>(std::count(text_.begin(), text_.end(), '\r')) + 1);
    starts_.push_back(0);
    longest_ = 0;
    const char* begin = text_.data();
    const char* end = begin + text_.size();
    const char* lineStart = begin;
    while (const void* found = std::memchr(lineStart, '\r', static_cast<size_t>(end - lineStart))) {
        const char* cr = static_cast<const char*>(found);
        longest_ = std::max(longest_, static_cast<size_t>(cr - lineStart));
        lineStart = cr + 1;
        starts_.push_back(static_cast<size_t>(lineStart - begin));
    }
    longest_ = std::max(longest_, static_cast<size_t>(end - lineStart));
}

std::string_view TextBuffer::line(size_t index) const {
    size_t begin = starts_[index];
    size_t end = index + 1 < starts_.size() ? starts_[index + 1] - 1 : text_.size();
    return std::string_view(text_).substr(begin, end - begin);
}

size_t TextBuffer::caretLine() const {
    auto it = std::upper_bound(starts_.begin(), starts_.end(), caret_);
    return static_cast<size_t>(it - starts_.begin()) - 1;
}

void TextBuffer::placeCaret(size_t lineIndex, size_t column) {
    lineIndex = std::min(lineIndex, starts_.size() - 1);
    caret_ = starts_[lineIndex] + std::min(column, line(lineIndex).size());
    wantedColumn_ = caretColumn();
}

void TextBuffer::insert(char c) {
    if (c == '\r' && !multiLine_) return;
    size_t lineIndex = caretLine();
    text_.insert(text_.begin() + static_cast<long>(caret_), c);
    for (size_t i = lineIndex + 1; i < starts_.size(); ++i) ++starts_[i];
    ++caret_;
    if (c == '\r') starts_.insert(starts_.begin() + static_cast<long>(lineIndex) + 1, caret_);
    longest_ = std::max(longest_, line(caretLine()).size());
    wantedColumn_ = caretColumn();
}

void TextBuffer::backspace() {
    if (caret_ == 0) return;
    left();
    deleteForward();
}

void TextBuffer::deleteForward() {
    if (caret_ >= text_.size()) return;
    size_t lineIndex = caretLine();
    bool joined = text_[caret_] == '\r';
    text_.erase(caret_, 1);
    if (joined) starts_.erase(starts_.begin() + static_cast<long>(lineIndex) + 1);
    for (size_t i = lineIndex + 1; i < starts_.size(); ++i) --starts_[i];
    wantedColumn_ = caretColumn();
}

void TextBuffer::left() {
    if (caret_ > 0) --caret_;
    wantedColumn_ = caretColumn();
}

void TextBuffer::right() {
    if (caret_ < text_.size()) ++caret_;
    wantedColumn_ = caretColumn();
}

void TextBuffer::moveToColumn(size_t lineIndex) {
    caret_ = starts_[lineIndex] + std::min(wantedColumn_, line(lineIndex).size());
}

void TextBuffer::up(size_t lines) {
    size_t current = caretLine();
    moveToColumn(current > lines ? current - lines : 0);
}

void TextBuffer::down(size_t lines) {
    size_t current = caretLine();
    moveToColumn(std::min(current + lines, starts_.size() - 1));
}

void TextBuffer::home() {
    caret_ = starts_[caretLine()];
    wantedColumn_ = 0;
}

void TextBuffer::end() {
    size_t lineIndex = caretLine();
    caret_ = starts_[lineIndex] + line(lineIndex).size();
    wantedColumn_ = caretColumn();
}

void TextBuffer::textHome() {
    caret_ = 0;
    wantedColumn_ = 0;
}

void TextBuffer::textEnd() {
    caret_ = text_.size();
    wantedColumn_ = caretColumn();
}

void TextBuffer::follow(size_t viewHeight, size_t viewWidth) {
    size_t lineIndex = caretLine();
    size_t column = caretColumn();
    if (viewHeight > 0) {
        if (lineIndex < topLine_) topLine_ = lineIndex;
        if (lineIndex >= topLine_ + viewHeight) topLine_ = lineIndex - viewHeight + 1;
    }
    if (viewWidth > 0) {
        if (column < leftColumn_) leftColumn_ = column;
        if (column >= leftColumn_ + viewWidth) leftColumn_ = column - viewWidth + 1;
    }
}

void TextBuffer::scrollLines(long delta, size_t viewHeight) {
    long maxTop = static_cast<long>(starts_.size()) - static_cast<long>(viewHeight);
    long top = std::clamp(static_cast<long>(topLine_) + delta, 0L, std::max(0L, maxTop));
    topLine_ = static_cast<size_t>(top);
}

void TextBuffer::scrollColumns(long delta) {
    long left = std::clamp(static_cast<long>(leftColumn_) + delta, 0L, static_cast<long>(longest_));
    leftColumn_ = static_cast<size_t>(left);
}

}  // namespace toolkit
