#pragma once
// The mark of a closed year: its archive holds a file CLOSED with the year
// in it. Nothing in such a directory is changed by pxm, whatever the file
// modes would allow.
#include <optional>
#include <string>

namespace core {

inline constexpr const char* kClosedMark = "CLOSED";
inline constexpr const char* kClosedSums = "SHA256SUMS";

// What keeps a file named CLOSED from being read as the mark: a FIFO, a
// device or a folder in its place (never opened: it could hang or act),
// or a file that cannot be read. The directory counts as closed all the
// same, so that nothing is changed there, and the refusal says why.
enum class MarkFault { None, NotRegular, Unreadable };

struct ClosedYear {
    int year = 0;  // 0 when the mark names none
    MarkFault fault = MarkFault::None;
};

// The closed year `dataDir` holds; nothing when it is no closed year.
std::optional<ClosedYear> closedYearOf(const std::string& dataDir);

// Whether the SHA256SUMS of `dataDir` lists the mark: a folder that was
// closed, whether its mark is still there or not. A sums file that is no
// regular file, or cannot be read, lists nothing.
bool sumsListTheMark(const std::string& dataDir);

// The one message by which every change in a closed year is refused,
// naming the year (or "a closed year" for 0), or, for a mark that cannot
// be read, what is wrong with it.
std::string closedYearRefusal(int year);
std::string closedYearRefusal(const ClosedYear& closed);

}  // namespace core
