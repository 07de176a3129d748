// The manual's lines, read from its bytes as far as they are asked for.
#include "core/manual/manual_text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "core/files/file_failure.h"
#include "core/files/file_io.h"
#include "core/files/regular_file.h"
#include "core/text/cp437.h"
#include "core/text/utf8.h"

namespace core {

namespace {

// The first stretch of a manual indexed when it is opened, in bytes and in
// lines: a manual of ordinary size is then known whole from the start.
constexpr uint64_t kIndexedAtOnce = 1024 * 1024;
constexpr size_t kLinesIndexedAtOnce = 64 * 1024;

// The position of the first byte at or after `from` that is not ASCII, or
// `size`. Eight bytes are tested at once: a manual is mostly ASCII.
size_t nextHighByte(const char* bytes, size_t size, size_t from) {
    constexpr uint64_t kHighBits = 0x8080808080808080;
    size_t i = from;
    for (; i + sizeof(uint64_t) <= size; i += sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        word &= kHighBits;
        if (word == 0) continue;
        const int bit = std::endian::native == std::endian::little ? std::countr_zero(word) : std::countl_zero(word);
        return i + static_cast<size_t>(bit) / 8;
    }
    while (i < size && static_cast<uint8_t>(bytes[i]) < 0x80) ++i;
    return i;
}

// Whether any byte is not ASCII: one pass without a branch per word, which
// the compiler turns into vector code.
bool anyHighByte(const char* bytes, size_t size) {
    uint64_t any = 0;
    size_t i = 0;
    for (; i + sizeof(uint64_t) <= size; i += sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        any |= word;
    }
    for (; i < size; ++i) any |= static_cast<uint8_t>(bytes[i]);
    return (any & 0x8080808080808080) != 0;
}

// The code page 437 byte shown for a character; one whose glyph sits on CR
// or LF would break or join lines, so it shows as '?' like one without a glyph.
uint8_t glyphOf(char32_t code) {
    const std::optional<uint8_t> glyph = cp437::fromUnicode(code);
    return glyph && *glyph != '\r' && *glyph != '\n' ? *glyph : '?';
}

size_t nextTabStop(size_t column) { return (column / 8 + 1) * 8; }

class MemoryBytes final : public ManualBytes {
public:
    explicit MemoryBytes(std::string bytes) : bytes_(std::move(bytes)) {}
    uint64_t size() const override { return bytes_.size(); }
    size_t read(uint64_t at, char* into, size_t count) const override {
        if (at >= bytes_.size()) return 0;
        const size_t n = std::min<uint64_t>(count, bytes_.size() - at);
        std::memcpy(into, bytes_.data() + at, n);
        return n;
    }

private:
    std::string bytes_;
};

class FileBytes final : public ManualBytes {
public:
    FileBytes(Descriptor fd, const struct stat& opened, std::string path)
        : fd_(std::move(fd)), opened_(opened), path_(std::move(path)) {}

    uint64_t size() const override { return static_cast<uint64_t>(std::max<off_t>(opened_.st_size, 0)); }
    size_t read(uint64_t at, char* into, size_t count) const override {
        return readAt(fd_.get(), into, count, static_cast<off_t>(at));
    }
    // The open file's size or modification time has changed: for good.
    bool rewritten() const override {
        struct stat now {};
        if (!rewritten_ && (::fstat(fd_.get(), &now) != 0 || now.st_size != opened_.st_size ||
                            now.st_mtim.tv_sec != opened_.st_mtim.tv_sec || now.st_mtim.tv_nsec != opened_.st_mtim.tv_nsec))
            rewritten_ = true;
        return rewritten_;
    }
    bool changed() const override { return rewritten() || renamed(); }

private:
    // Its name leads to another file now, or to none: the open one is still
    // the version first read.
    bool renamed() const {
        struct stat now {};
        return ::stat(path_.c_str(), &now) != 0 || now.st_dev != opened_.st_dev || now.st_ino != opened_.st_ino;
    }

    Descriptor fd_;
    struct stat opened_;
    std::string path_;
    mutable bool rewritten_ = false;
};

}  // namespace

std::unique_ptr<ManualBytes> bytesInMemory(std::string bytes) { return std::make_unique<MemoryBytes>(std::move(bytes)); }

std::unique_ptr<ManualBytes> bytesOfFile(Descriptor fd, const struct stat& opened, std::string path) {
    return std::make_unique<FileBytes>(std::move(fd), opened, std::move(path));
}

template <class Op>
auto ManualText::checked(Op&& op) const {
    auto result = op();
    if (unchecked_ == 0) return result;
    if (!gone_ && !bytes_->rewritten()) {
        known_ = {marks_.size(), indexed_, lastStart_, scanAt_, scanColumns_, complete_, widest_};
        for (Slot& slot : slots_) slot.checked = true;
        unchecked_ = 0;
        return result;
    }
    gone_ = true;
    unchecked_ = 0;
    marks_.resize(known_.marks);
    indexed_ = known_.indexed;
    lastStart_ = known_.lastStart;
    scanAt_ = known_.scanAt;
    scanColumns_ = known_.scanColumns;
    complete_ = known_.complete;
    widest_ = known_.widest;
    for (Slot& slot : slots_)
        if (!slot.checked) slot = Slot{};
    for (Cursor& cursor : cursors_) cursor = Cursor{};
    measured_ = Measured{};
    long_ = Measure{};
    return op();
}

ManualText::ManualText(std::unique_ptr<ManualBytes> bytes, size_t block)
    : bytes_(std::move(bytes)), block_(std::max<size_t>(block, 1)), end_(bytes_->size()),
      cache_(new char[kSlots * block_]) {
    if (end_ >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF) begin_ = 3;
    if (findEnd(begin_) == end_) lineEnd_ = '\n';  // no CR at all
    marks_.reserve(static_cast<size_t>((end_ - begin_) / kMarkEvery) + 2);
    marks_.push_back(begin_);
    lastStart_ = scanAt_ = begin_;
    known_ = {1, 1, begin_, begin_, 0, false, 0};
    checked([this] {
        while (!complete_ && scanAt_ < begin_ + kIndexedAtOnce && indexed_ < kLinesIndexedAtOnce) scanBlock();
        return 0;
    });
}

ManualText::View ManualText::at(uint64_t offset) const {
    const uint64_t block = offset / block_;
    const size_t index = static_cast<size_t>(block % kSlots);
    Slot& slot = slots_[index];
    char* data = cache_.get() + index * block_;
    if (slot.block != block) {
        const uint64_t first = block * block_;
        slot.block = block;
        slot.size = static_cast<size_t>(std::min<uint64_t>(block_, end_ - first));
        // Bytes that cannot be read as they were (the file shrank or was
        // rewritten) read as blanks.
        const size_t got = gone_ ? 0 : bytes_->read(first, data, slot.size);
        std::memset(data + got, ' ', slot.size - got);
        slot.looked = false;
        slot.checked = gone_;
        if (!gone_) ++unchecked_;
    }
    const size_t skip = static_cast<size_t>(offset - block * block_);
    return {data + skip, slot.size - skip, &slot};
}

ManualText::Coding ManualText::coding() const {
    if (coding_ != Coding::Unknown) return coding_;
    // Read on its own, past the cache: a sequence cut by a chunk's end is
    // carried to the front of the next chunk.
    std::string chunk(block_ + 4, '\0');
    size_t carried = 0;
    bool valid = true, multiByte = false;
    for (uint64_t at = begin_; at < end_ && valid;) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(block_, end_ - at));
        const size_t got = bytes_->read(at, chunk.data() + carried, want);
        std::memset(chunk.data() + carried + got, ' ', want - got);
        at += want;
        const size_t n = carried + want;
        const std::string_view bytes(chunk.data(), n);
        size_t i = nextHighByte(chunk.data(), n, 0);
        while (i < n) {
            const Utf8Character c = readUtf8(bytes.substr(i));
            if (c.kind == Utf8Character::Kind::CutShort && at < end_) break;  // judged with the next chunk
            if (c.kind != Utf8Character::Kind::Character) {
                valid = false;
                break;
            }
            multiByte = true;
            i = nextHighByte(chunk.data(), n, i + c.length);
        }
        carried = i < n ? n - i : 0;
        std::memmove(chunk.data(), chunk.data() + i, carried);
    }
    // Judged in part on another version: the bytes are taken as they are.
    if (!gone_ && bytes_->rewritten()) {
        gone_ = true;
        valid = false;
    }
    coding_ = valid && multiByte ? Coding::Utf8 : Coding::Bytes;
    return coding_;
}

void ManualText::look(Slot& slot) const {
    if (slot.looked) return;
    const char* data = cache_.get() + static_cast<size_t>(&slot - slots_) * block_;
    slot.tabs = std::memchr(data, '\t', slot.size) != nullptr;
    slot.high = anyHighByte(data, slot.size);
    slot.looked = true;
}

bool ManualText::counted(Slot& slot) const {
    look(slot);
    return !slot.tabs && (!slot.high || coding() == Coding::Bytes);
}

size_t ManualText::columnsOf(Slot& slot, const char* bytes, size_t n, size_t column) const {
    if (counted(slot)) return column + n;
    const bool utf8 = slot.high && coding() == Coding::Utf8;
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<uint8_t>(bytes[i]);
        if (c == '\t') column = nextTabStop(column);
        else if (!utf8 || !isUtf8Continuation(c)) ++column;  // a continuation byte adds nothing
    }
    return column;
}

uint64_t ManualText::findEnd(uint64_t from) const {
    for (uint64_t p = from; p < end_;) {
        const View v = at(p);
        if (const void* hit = std::memchr(v.data, lineEnd_, v.size))
            return p + static_cast<uint64_t>(static_cast<const char*>(hit) - v.data);
        p += v.size;
    }
    return end_;
}

uint64_t ManualText::nextStart(uint64_t start) const {
    const uint64_t lineEnd = findEnd(start);
    if (lineEnd == end_) return end_;
    uint64_t next = lineEnd + 1;
    if (lineEnd_ == '\r' && next < end_ && byteAt(next) == '\n') ++next;
    return next;
}

void ManualText::addLine(uint64_t start) const {
    if (indexed_ % kMarkEvery == 0) marks_.push_back(start);
    ++indexed_;
    lastStart_ = start;
}

void ManualText::scanBlock() const {
    if (scanAt_ >= end_) {
        // The end of the bytes ends the open line; an open last line is
        // followed by the empty one.
        widest_ = std::max(widest_, scanColumns_);
        if (lastStart_ < end_) addLine(end_);
        complete_ = true;
        return;
    }
    const View v = at(scanAt_);
    const uint64_t blockEnd = scanAt_ + v.size;
    size_t from = 0;
    while (from < v.size) {
        // An empty line (bare CRs) needs no search.
        const void* hit = v.data[from] == lineEnd_ ? v.data + from : std::memchr(v.data + from, lineEnd_, v.size - from);
        if (!hit) break;
        const size_t lineEnd = static_cast<size_t>(static_cast<const char*>(hit) - v.data);
        widest_ = std::max(widest_, columnsOf(*v.slot, v.data + from, lineEnd - from, scanColumns_));
        scanColumns_ = 0;
        size_t next = lineEnd + 1;
        if (lineEnd_ == '\r') {
            // A peek into the next block fills another slot: this one stays.
            if (next < v.size) next += v.data[next] == '\n';
            else if (blockEnd < end_) next += byteAt(blockEnd) == '\n';
        }
        addLine(scanAt_ + (next - from));
        scanAt_ += next - from;
        from = next;
    }
    if (from >= v.size) return;
    scanColumns_ = columnsOf(*v.slot, v.data + from, v.size - from, scanColumns_);
    scanAt_ = blockEnd;
}

void ManualText::indexTo(size_t index) const {
    while (!complete_ && indexed_ <= index) scanBlock();
}

uint64_t ManualText::startOf(size_t index) const {
    if (index + 1 == indexed_) return lastStart_;
    size_t line = index / kMarkEvery * kMarkEvery;
    uint64_t start = marks_[index / kMarkEvery];
    for (const Cursor& c : cursors_)
        if (c.line != SIZE_MAX && c.line <= index && c.line > line) {
            line = c.line;
            start = c.start;
        }
    if (line == index) return start;
    for (; line < index; ++line) start = nextStart(start);
    cursors_[nextCursor_] = {index, start};
    nextCursor_ = (nextCursor_ + 1) % kCursors;
    return start;
}

template <class F>
void ManualText::forEachGlyph(uint64_t start, F&& glyph) const {
    for (uint64_t p = start; p < end_;) {
        const View v = at(p);
        size_t k = 0;
        while (k < v.size) {
            const auto c = static_cast<uint8_t>(v.data[k]);
            if (c == static_cast<uint8_t>(lineEnd_)) return;
            const auto [shown, length] = glyphAt(p + k, v.data + k);
            if (!glyph(shown, c == '\t')) return;
            k += length;
        }
        p += k;
    }
}

std::pair<uint8_t, size_t> ManualText::glyphAt(uint64_t p, const char* data) const {
    const auto c = static_cast<uint8_t>(*data);
    if (c < 0x80 || coding() != Coding::Utf8) return {c, 1};
    // A character may run into the next block: its bytes one by one.
    char bytes[4];
    size_t have = 0;
    for (; have < 4 && p + have < end_; ++have) bytes[have] = static_cast<char>(byteAt(p + have));
    const Utf8Character character = readUtf8(std::string_view(bytes, have));
    // Not UTF-8 only when the file changed since it was judged.
    if (character.kind != Utf8Character::Kind::Character) return {'?', 1};
    return {glyphOf(character.code), character.length};
}

bool ManualText::has(size_t index) const {
    return checked([&] {
        indexTo(index);
        return index < indexed_;
    });
}

size_t ManualText::count() const {
    return checked([&] {
        indexTo(SIZE_MAX);
        return indexed_;
    });
}

std::string ManualText::line(size_t index) const {
    return checked([&]() -> std::string {
        std::string text;
        forEachGlyph(startOf(index), [&](uint8_t c, bool) {
            text.push_back(static_cast<char>(c));
            return true;
        });
        return text;
    });
}

void ManualText::measureTo(Measure& m, size_t column) const {
    while (!m.complete && m.marks.back().column <= column) {
        const Mark last = m.marks.back();
        if (last.offset >= end_) {
            m.complete = true;
            m.width = last.column;
            break;
        }
        const View v = at(last.offset);
        const void* hit = std::memchr(v.data, lineEnd_, v.size);
        const size_t n = hit ? static_cast<size_t>(static_cast<const char*>(hit) - v.data) : v.size;
        const size_t columns = columnsOf(*v.slot, v.data, n, last.column);
        if (hit) {
            m.complete = true;
            m.width = columns;
        } else {
            m.marks.push_back({last.offset + v.size, columns});
        }
    }
}

size_t ManualText::width(size_t index) const {
    return checked([&]() -> size_t {
        if (measured_.line == index) return measured_.width;
        if (long_.line == index) {
            measureTo(long_, SIZE_MAX);
            measured_ = {index, long_.width};
            return long_.width;
        }
        Measure m{index, {{startOf(index), 0}}};
        measureTo(m, SIZE_MAX);
        measured_ = {index, m.width};
        if (m.marks.size() > 2) long_ = std::move(m);
        return measured_.width;
    });
}

void ManualText::seek(size_t index, size_t from, uint64_t& start, size_t& column) const {
    // The first block of a line is read whole anyway.
    if (long_.line != index && from < block_) return;
    if (long_.line != index) long_ = {index, {{start, 0}}};
    measureTo(long_, from);
    const auto after = std::upper_bound(long_.marks.begin(), long_.marks.end(), from,
                                        [](size_t c, const Mark& m) { return c < m.column; });
    const Mark& mark = *std::prev(after);
    start = mark.offset;
    column = mark.column;
    // A character cut by the block's start belongs to the columns before it.
    if (coding() == Coding::Utf8)
        while (start < end_ && (byteAt(start) & 0xC0) == 0x80) ++start;
}

std::string_view ManualText::cells(size_t index, size_t from, size_t columns, std::string& scratch) const {
    return checked([&]() -> std::string_view {
        uint64_t start = startOf(index);
        if (start >= end_) return {};
        size_t column = 0;
        seek(index, from, start, column);
        if (const auto cells = cachedCells(start, from - column, columns)) return *cells;
        return decodedCells(start, column, from, columns, scratch);
    });
}

std::optional<std::string_view> ManualText::cachedCells(uint64_t start, size_t skip, size_t columns) const {
    const View v = at(start);
    if (!counted(*v.slot)) return std::nullopt;
    const size_t reach = std::min(v.size, skip + columns);
    const void* hit = std::memchr(v.data, lineEnd_, reach);
    if (!hit && reach != skip + columns && start + v.size != end_) return std::nullopt;
    const size_t length = hit ? static_cast<size_t>(static_cast<const char*>(hit) - v.data) : reach;
    return length > skip ? std::string_view(v.data + skip, std::min(columns, length - skip)) : std::string_view();
}

std::string_view ManualText::decodedCells(uint64_t start, size_t column, size_t from, size_t columns,
                                          std::string& scratch) const {
    scratch.clear();
    forEachGlyph(start, [&](uint8_t c, bool tab) {
        const size_t next = tab ? nextTabStop(column) : column + 1;
        for (size_t k = std::max(column, from); k < next && k < from + columns; ++k)
            scratch.push_back(tab ? ' ' : static_cast<char>(c));
        column = next;
        return column < from + columns;
    });
    return scratch;
}

size_t ManualText::widest() const { return std::max(widest_, scanColumns_); }

double ManualText::place(size_t index) const {
    return checked([&] {
        indexTo(index);
        if (index >= indexed_ || complete_) return static_cast<double>(index) / static_cast<double>(indexed_);
        return static_cast<double>(startOf(index) - begin_) / static_cast<double>(end_ - begin_ + 1);
    });
}

size_t ManualText::decodeCells(uint64_t p, const char* data, size_t n, bool utf8, size_t& column,
                               std::string& cells) const {
    size_t k = 0;
    while (k < n) {
        // Bytes that are a cell each, at once.
        size_t plain = k;
        while (plain < n && data[plain] != '\t' && (!utf8 || static_cast<uint8_t>(data[plain]) < 0x80)) ++plain;
        cells.append(data + k, plain - k);
        column += plain - k;
        k = plain;
        if (k == n) break;
        const auto [shown, length] = glyphAt(p + k, data + k);
        if (data[k] == '\t') {
            const size_t next = nextTabStop(column);
            cells.append(next - column, ' ');
            column = next;
        } else {
            cells.push_back(static_cast<char>(shown));
            ++column;
        }
        k += length;
    }
    return k;
}

// forEachRun's walk through the bytes: the line and the column it has
// reached, and where the runs go.
struct ManualText::RunWalk {
    const ManualText& text;
    size_t line;
    size_t last;  // the walk stops before this line
    const std::function<bool(const CellRun&)>& visit;
    size_t column = 0;
    bool skipLf = false;   // a CR ended the block before: an LF may follow it here
    bool stopped = false;  // `visit` asked for no more
    std::string scratch{};

    // The runs of the block viewed as `v` (at `p`) up to its end or line
    // `last`; returns the bytes taken, past the block where its last
    // character runs into the next one.
    size_t block(const View& v, uint64_t p) {
        const bool plain = text.counted(*v.slot);
        const bool utf8 = !plain && v.slot->high && text.coding() == Coding::Utf8;
        size_t k = 0;
        while (k < v.size && line < last) {
            const void* hit = std::memchr(v.data + k, text.lineEnd_, v.size - k);
            const size_t end = hit ? static_cast<size_t>(static_cast<const char*>(hit) - v.data) : v.size;
            stopped = !(plain ? cached(v, k, end, hit != nullptr) : decoded(v, p, k, end, hit != nullptr, utf8));
            if (stopped || !hit) break;
            ++k;  // the line end
            ++line;
            column = 0;
            if (text.lineEnd_ != '\r') continue;
            if (k < v.size) k += v.data[k] == '\n';
            else skipLf = true;
        }
        return k;
    }

    // A byte is a cell: the stretch [k, end) of the line is the cached bytes
    // themselves. False when `visit` asks for no more.
    bool cached(const View& v, size_t& k, size_t end, bool endsLine) {
        if (end > k && !visit({line, column, std::string_view(v.data + k, end - k), endsLine})) return false;
        column += end - k;
        k = end;
        return true;
    }

    // The stretch [k, end) of the line decoded, handed on in pieces of about
    // kPiece bytes' worth; past `end` only where the last character runs
    // into the next block. False when `visit` asks for no more.
    bool decoded(const View& v, uint64_t p, size_t& k, size_t end, bool endsLine, bool utf8) {
        constexpr size_t kPiece = 16 * 1024;
        while (k < end) {
            const size_t from = column;
            scratch.clear();
            k += text.decodeCells(p + k, v.data + k, std::min(end - k, kPiece), utf8, column, scratch);
            if (!visit({line, from, scratch, endsLine && k >= end})) return false;
        }
        return true;
    }
};

void ManualText::forEachRun(size_t first, size_t last, const std::function<bool(const core::CellRun&)>& visit) const {
    if (first >= last || !has(first)) return;
    RunWalk walk{*this, first, last, visit};
    uint64_t p = startOf(first);
    while (p < end_ && walk.line < last && !walk.stopped) {
        const View v = at(p);
        if (std::exchange(walk.skipLf, false) && v.data[0] == '\n') {
            ++p;
            continue;
        }
        p += walk.block(v, p);
    }
}

std::shared_ptr<const ManualText> openManualFile(const std::string& file) {
    Descriptor fd(openRegularForReading(file));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) failFile(file, errno);
    const auto size = static_cast<uint64_t>(std::max<off_t>(info.st_size, 0));
    if (size > kLargestManual) return nullptr;
    return std::make_shared<const ManualText>(bytesOfFile(std::move(fd), info, file));
}

std::string printJob(const TextLines& manual) {
    std::string job;
    const size_t lines = manual.count();
    for (size_t i = 0; i + 1 < lines; ++i) {
        job += manual.line(i);
        job += "\r\n";
    }
    return job;
}

}  // namespace core
