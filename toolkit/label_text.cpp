#include "toolkit/label_text.h"

#include <cctype>

namespace toolkit {

PlainCaption stripAccessKeys(std::string_view caption) {
    PlainCaption plain;
    for (size_t i = 0; i < caption.size(); ++i) {
        // An "&" at the very end has nothing to mark and stays as text. The first marked character
        // wins: "&File" gives "File" with position 0, "A&&B" gives "A&B" with -1.
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
            if (caption[i] != '&' && plain.accessPos < 0) plain.accessPos = static_cast<int>(plain.text.size());
        }
        plain.text += caption[i];
    }
    return plain;
}

std::string escapeAccessKeys(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '&') escaped += '&';
        escaped += c;
    }
    return escaped;
}

std::string asSentence(std::string_view text) {
    std::string sentence = escapeAccessKeys(text);
    if (!sentence.empty() && sentence[0] >= 'a' && sentence[0] <= 'z') sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
    if (!sentence.empty() && sentence.back() != '.') sentence += '.';
    return sentence;
}

char accessKey(std::string_view caption) {
    PlainCaption plain = stripAccessKeys(caption);
    if (plain.accessPos < 0) return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(plain.text[plain.accessPos])));
}

namespace {

// The caption's characters [begin, end) as one line, with the access key
// where it falls in them.
CaptionLine lineOf(const PlainCaption& plain, size_t begin, size_t end) {
    CaptionLine line{plain.text.substr(begin, end - begin), -1};
    const auto key = static_cast<size_t>(plain.accessPos);
    if (plain.accessPos >= 0 && key >= begin && key < end) line.accessPos = plain.accessPos - static_cast<int>(begin);
    return line;
}

// The last blank at which a line from `pos` breaks to fit `width`: among
// the `width` characters after the first, or npos when there is none.
size_t breakAt(const std::string& text, size_t pos, size_t width) {
    for (size_t i = pos + width; i > pos; --i)
        if (text[i] == ' ') return i;
    return std::string::npos;
}

// The lines of one paragraph, the characters [begin, end): broken at
// blanks (dropped), a word wider than the line cut.
void wrapParagraph(const PlainCaption& plain, size_t begin, size_t end, size_t width,
                   std::vector<CaptionLine>& lines) {
    size_t pos = begin;
    while (end - pos > width) {
        const size_t brk = breakAt(plain.text, pos, width);
        const size_t next = brk == std::string::npos ? pos + width : brk + 1;
        lines.push_back(lineOf(plain, pos, brk == std::string::npos ? next : brk));
        pos = next;
    }
    lines.push_back(lineOf(plain, pos, end));
}

}  // namespace

std::vector<CaptionLine> wrapCaption(std::string_view caption, int width) {
    std::vector<CaptionLine> lines;
    if (width < 1) return lines;
    const PlainCaption plain = stripAccessKeys(caption);
    const std::string& text = plain.text;
    // Paragraphs end at a CR, and at the LF of a CR LF; a last CR starts no
    // empty paragraph.
    size_t start = 0;
    while (start <= text.size()) {
        const size_t cr = text.find('\r', start);
        wrapParagraph(plain, start, cr == std::string::npos ? text.size() : cr, static_cast<size_t>(width), lines);
        if (cr == std::string::npos) break;
        start = cr + 1;
        if (start < text.size() && text[start] == '\n') ++start;
        if (start == text.size()) break;
    }
    return lines;
}

}  // namespace toolkit
