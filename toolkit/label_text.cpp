#include "toolkit/label_text.h"

#include <cctype>

namespace toolkit {

PlainCaption stripAccessKeys(std::string_view caption) {
    PlainCaption plain;
    for (size_t i = 0; i < caption.size(); ++i) {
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

char accessKey(std::string_view caption) {
    PlainCaption plain = stripAccessKeys(caption);
    if (plain.accessPos < 0) return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(plain.text[plain.accessPos])));
}

std::vector<CaptionLine> wrapCaption(std::string_view caption, int width) {
    std::vector<CaptionLine> lines;
    if (width < 1) return lines;
    PlainCaption plain = stripAccessKeys(caption);
    const std::string& text = plain.text;
    const size_t w = static_cast<size_t>(width);

    auto emit = [&](size_t begin, size_t end) {
        CaptionLine line{text.substr(begin, end - begin), -1};
        if (plain.accessPos >= 0 && static_cast<size_t>(plain.accessPos) >= begin &&
            static_cast<size_t>(plain.accessPos) < end)
            line.accessPos = plain.accessPos - static_cast<int>(begin);
        lines.push_back(std::move(line));
    };

    size_t start = 0;
    while (start <= text.size()) {
        size_t cr = text.find('\r', start);
        size_t paraEnd = cr == std::string::npos ? text.size() : cr;
        size_t pos = start;
        while (paraEnd - pos > w) {
            size_t brk = std::string::npos;
            for (size_t i = pos + w; i > pos; --i)
                if (text[i] == ' ') { brk = i; break; }
            if (brk == std::string::npos) {
                emit(pos, pos + w);
                pos += w;
            } else {
                emit(pos, brk);
                pos = brk + 1;
            }
        }
        emit(pos, paraEnd);
        if (cr == std::string::npos) break;
        start = cr + 1;
        if (start < text.size() && text[start] == '\n') ++start;
        if (start == text.size()) break;
    }
    return lines;
}

}  // namespace toolkit
