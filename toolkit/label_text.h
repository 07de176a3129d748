#pragma once
// Caption text as labels, buttons and message boxes show it: "&" marks the
// access key ("&&" shows "&"), a carriage return starts a new line, and
// lines wrap at blanks to the width available.
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

struct CaptionLine {
    std::string text;
    int accessPos = -1;  // column of the access-key character in `text`, or -1
};

// The caption without its access-key marks, and the access key's index.
struct PlainCaption {
    std::string text;
    int accessPos = -1;
};
PlainCaption stripAccessKeys(std::string_view caption);

// Text that comes from data (a vehicle's name), as a caption or a message
// holds it so that it shows as it stands: every "&" doubled, so none marks
// an access key.
std::string escapeAccessKeys(std::string_view text);

// A message from outside the forms ("the close of 2025 was cut short")
// as a box says it: its first letter capital, a full stop at its end, and
// shown as it stands (see escapeAccessKeys).
std::string asSentence(std::string_view text);

// The access key of a caption in upper case, or 0 when it has none.
char accessKey(std::string_view caption);

// Wraps at blanks (the blank at a break is dropped); a word wider than the
// line is cut. A width below 1 gives no lines.
std::vector<CaptionLine> wrapCaption(std::string_view caption, int width);

}  // namespace toolkit
