#pragma once
// The manual as the viewer shows and prints it, read from its bytes on
// demand: a block at a time through a small cache, lines indexed only as far
// as they are asked for (every 256th line start kept), screen cells made
// only for the rows shown. However large the manual, opening it costs the
// same and it takes little memory beyond its index.
//
// The rules, applied as the lines are reached:
// - A UTF-8 byte-order mark at the start is not part of the text.
// - A manual holding a CR splits at CRs: an LF right after a CR is skipped,
//   an LF anywhere else stays in the line as a character. A manual with no
//   CR at all splits at LFs.
// - The end of the bytes ends the last line even without a line end; after
//   the last line comes one empty line, as after the last CR of a text box.
// - A manual that is valid UTF-8 holding a multi-byte character is shown in
//   code page 437: each character its glyph, or '?' where the code page has
//   none (or where the glyph is CR or LF). Any other bytes are code page 437.
// - A tab reaches the next multiple of 8 columns on the screen and in the
//   widths; it stays a tab in a line as stored (what Print sends).
// - A manual that changes while it is open is shown as far as it was read
//   before the change: the bytes not read by then read as blanks, never as
//   the new version.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/descriptor.h"
#include "core/text/text_lines.h"

namespace core {

// The largest manual the viewer takes, in bytes (1 GB).
constexpr uint64_t kLargestManual = uint64_t{1} << 30;

// Where a manual's bytes come from.
class ManualBytes {
public:
    virtual ~ManualBytes() = default;
    virtual uint64_t size() const = 0;
    // Reads up to `count` bytes at `at`; returns how many came (fewer only
    // where the file shrank or failed after its size was taken).
    virtual size_t read(uint64_t at, char* into, size_t count) const = 0;
    // Whether what read() gives may no longer be the bytes first read.
    virtual bool rewritten() const { return false; }
    // Whether the source has changed since it was opened, rewritten or not.
    virtual bool changed() const { return rewritten(); }
};

// Bytes held in memory.
std::unique_ptr<ManualBytes> bytesInMemory(std::string bytes);
// The bytes of the regular file `path`, open as `fd` and found so by fstat
// in `opened`. It is rewritten once its size or modification time differ
// from `opened`, and changed also once `path` names another file or none.
std::unique_ptr<ManualBytes> bytesOfFile(Descriptor fd, const struct stat& opened, std::string path);

class ManualText final : public TextLines {
public:
    static constexpr size_t kBlock = 64 * 1024;

    // `block`: the bytes read at a time (smaller ones put every boundary to the test).
    explicit ManualText(std::unique_ptr<ManualBytes> bytes, size_t block = kBlock);

    bool has(size_t index) const override;
    size_t count() const override;
    std::string line(size_t index) const override;
    size_t width(size_t index) const override;
    std::string_view cells(size_t index, size_t from, size_t columns, std::string& scratch) const override;
    size_t widest() const override;
    double place(size_t index) const override;
    bool sourceChanged() const override { return gone_ || bytes_->changed(); }

    // One pass through the bytes, however long the lines: a stretch is the
    // cached bytes themselves where a byte is a cell, else decoded cells.
    void forEachRun(size_t first, size_t last,
                    const std::function<bool(const core::CellRun&)>& visit) const override;

private:
    static constexpr size_t kSlots = 32;
    static constexpr size_t kMarkEvery = 256;
    static constexpr size_t kCursors = 4;

    enum class Coding { Unknown, Utf8, Bytes };
    struct Slot {
        uint64_t block = UINT64_MAX;
        size_t size = 0;
        bool looked = false;  // tabs and high are known: worked out when first needed
        bool tabs = false;    // holds a tab
        bool high = false;    // holds a byte above 0x7F
        bool checked = true;  // read before the last check that the bytes had not been rewritten
    };
    // The index as it stood at the last check.
    struct Known {
        size_t marks = 1;
        size_t indexed = 1;
        uint64_t lastStart = 0;
        uint64_t scanAt = 0;
        size_t scanColumns = 0;
        bool complete = false;
        size_t widest = 0;
    };
    struct View {  // the cached bytes from an offset to the end of its block
        const char* data;
        size_t size;
        Slot* slot;
    };
    struct Cursor {
        size_t line = SIZE_MAX;
        uint64_t start = 0;
    };
    struct Measured {
        size_t line = SIZE_MAX;
        size_t width = 0;
    };
    struct Mark {
        uint64_t offset;
        size_t column;  // the line's columns before `offset`
    };
    // A line measured block by block: the first mark is its start, each
    // further one the start of the next block it reaches into.
    struct Measure {
        size_t line = SIZE_MAX;
        std::vector<Mark> marks;
        bool complete = false;  // its end has been found
        size_t width = 0;       // once complete
    };

    // Runs `op` (a public call) and then checks that what it read is the
    // version first read; when it is not, forgets all that was read and
    // worked out since the last check and runs `op` again, on blanks.
    template <class Op>
    auto checked(Op&& op) const;
    View at(uint64_t offset) const;
    uint8_t byteAt(uint64_t offset) const { return static_cast<uint8_t>(*at(offset).data); }
    Coding coding() const;
    // Looks for tabs and high bytes in the block, once.
    void look(Slot& slot) const;
    // Whether each byte of the block is one column.
    bool counted(Slot& slot) const;
    // `column` plus the columns of `n` bytes of the block.
    size_t columnsOf(Slot& slot, const char* bytes, size_t n, size_t column) const;
    uint64_t findEnd(uint64_t from) const;
    uint64_t nextStart(uint64_t start) const;
    uint64_t startOf(size_t index) const;
    // Measures `m` on until its end, or until a mark lies past `column`.
    void measureTo(Measure& m, size_t column) const;
    // Where to begin reading line `index` (at `start`) for the cells from
    // `from` on: the last mark of a long line at or before that column,
    // with the columns before it in `column`.
    void seek(size_t index, size_t from, uint64_t& start, size_t& column) const;
    // The cells from `skip` on of the line's part at `start` as the cached
    // bytes themselves, where a byte is a column and the columns asked for
    // lie in one block; nothing otherwise.
    std::optional<std::string_view> cachedCells(uint64_t start, size_t skip, size_t columns) const;
    // The cells `from`..`from + columns` of the line's part at `start`,
    // which begins at `column`, decoded into `scratch`.
    std::string_view decodedCells(uint64_t start, size_t column, size_t from, size_t columns,
                                  std::string& scratch) const;
    void indexTo(size_t index) const;
    void scanBlock() const;
    void addLine(uint64_t start) const;
    // Calls `glyph(byte, tab)` for each character of the line at `start`
    // until the line ends or it returns false.
    template <class F>
    void forEachGlyph(uint64_t start, F&& glyph) const;
    // The glyph of the character at `p` and its length in bytes.
    std::pair<uint8_t, size_t> glyphAt(uint64_t p, const char* data) const;
    // Appends the cells of the `n` bytes at `p` (`data` holds them, of a
    // block holding UTF-8 characters where `utf8`) to `cells` from `column`
    // on; returns the bytes taken, more than `n` where the last character
    // runs into the next block.
    size_t decodeCells(uint64_t p, const char* data, size_t n, bool utf8, size_t& column, std::string& cells) const;
    // forEachRun's state as it walks through the blocks.
    struct RunWalk;

    std::unique_ptr<ManualBytes> bytes_;
    size_t block_;
    uint64_t begin_ = 0;  // after a byte-order mark
    uint64_t end_ = 0;
    char lineEnd_ = '\r';
    mutable Coding coding_ = Coding::Unknown;

    std::unique_ptr<char[]> cache_;
    mutable Slot slots_[kSlots];

    mutable std::vector<uint64_t> marks_;  // start of every kMarkEvery-th line
    mutable size_t indexed_ = 1;           // lines whose start is known
    mutable uint64_t lastStart_ = 0;       // start of line indexed_ - 1
    mutable uint64_t scanAt_ = 0;          // where the search for its end goes on
    mutable size_t scanColumns_ = 0;       // its columns before scanAt_
    mutable bool complete_ = false;
    mutable size_t widest_ = 0;
    mutable Cursor cursors_[kCursors];
    mutable size_t nextCursor_ = 0;
    mutable Measured measured_;  // the line whose width was last asked for
    // The last line measured that reaches past the block after its own: a
    // key near its far end reads from the nearest mark, not from its start.
    mutable Measure long_;
    // Blocks read since the last check; once the bytes were found
    // rewritten, none is read any more.
    mutable size_t unchecked_ = 0;
    mutable bool gone_ = false;
    mutable Known known_;
};

// The manual in `file`, opened for reading without waiting (a FIFO answers
// at once) and only as a regular file; it stays open while its lines are
// read. A failure is a DataFileError (anything but a regular file:
// "Path/File access error"); nullptr when it is larger than kLargestManual.
std::shared_ptr<const ManualText> openManualFile(const std::string& file);

// The manual as one print job: each of its lines as stored, ended by CR LF
// (the empty line after the last one is not sent).
std::string printJob(const TextLines& manual);

}  // namespace core
