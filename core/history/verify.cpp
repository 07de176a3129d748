// Checking the chain of history.csv, the vehicle files against it, the
// closed years it continues, and the values kept outside it.
#include "core/history/verify.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

#include "core/files/data_path.h"
#include "core/files/descriptor.h"
#include "core/files/file_failure.h"
#include "core/files/file_io.h"
#include "core/files/paths.h"
#include "core/history/close_journal.h"
#include "core/history/history.h"
#include "core/history/history_chain.h"
#include "core/history/history_lines.h"
#include "core/history/kept_chain.h"
#include "core/history/sha256.h"
#include "core/history/vehicle_deletion.h"
#include "core/text/cp437.h"
#include "core/text/terminal_text.h"
#include "core/vehicles/closed_year.h"
#include "core/vehicles/data_dir_files.h"
#include "core/vehicles/data_dir_lock.h"
#include "core/vehicles/data_file.h"
#include "core/vehicles/file_names.h"

namespace core {
namespace {

constexpr const char* kSumsFile = kClosedSums;

std::string lineOfSlot(std::size_t number, const std::string& slot) {
    return "line " + std::to_string(number) + ", slot " + slot;
}

std::string plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A file that cannot be read, as a finding: "VEH.001: not a regular file".
std::string unreadable(const DataFileError& e) {
    return terminalSafe(fileNameOf(e.file())) + ": " + unreadableReason(e);
}

// The first of the vehicle's fields that differs from `row`, as
// "fuel 1259 here, 1234 there"; empty when all agree. The name is compared
// as a data file can hold it, with apostrophes for double quotes.
std::string firstDifference(const VehicleRecord& v, const CsvRecord& row) {
    std::string named = row[kVehicle];
    std::replace(named.begin(), named.end(), '"', '\'');
    const std::pair<std::string, const char*> fields[] = {
        {cp437::toUtf8(v.name), "name"},
        {std::to_string(v.fuelTotal), "fuel"},
        {std::to_string(v.maintenanceTotal), "maintenance"},
        {std::to_string(v.miscTotal), "misc"},
        {std::to_string(v.businessMiles), "business miles"},
        {std::to_string(v.personalMiles), "personal miles"},
        {std::to_string(v.odometer), "odometer"},
        {std::to_string(v.totalMiles), "total miles"},
    };
    const std::size_t columns[] = {kVehicle, kFuel, kMaintenance, kMisc, kBusinessMiles, kPersonalMiles, kOdometer,
                                   kTotalMiles};
    for (std::size_t i = 0; i < std::size(columns); ++i) {
        const std::string& there = i == 0 ? named : row[columns[i]];
        if (fields[i].first != there)
            return std::string(fields[i].second) + " " + terminalSafe(fields[i].first) + " here, " + terminalSafe(there) +
                   " there";
    }
    return "";
}

// Whether a vehicle file holding `vehicle` (or nothing) is as the line
// `row` of its slot leaves it.
bool agrees(const std::optional<VehicleRecord>& vehicle, const CsvRecord& row) {
    if (row[kEvent] == "deleted") return !vehicle;
    return vehicle && firstDifference(*vehicle, row).empty();
}

// The fields of a torn last line, when it got as far as its totals: all
// of them whole, and its chain begun after them.
std::optional<CsvRecord> tornRow(const std::string& text) {
    const std::string ended = text + "\r\n";
    std::size_t pos = 0;
    CsvRecord fields;
    if (!readCsvRecord(ended, pos, fields) || fields.size() <= kHistoryColumns ||
        !isHistoryShape(kHistoryColumns, fields[kSlot], fields[kEvent]))
        return std::nullopt;
    fields.resize(kHistoryColumns);
    return fields;
}

// A file of a closed year, read only when it is a regular file (a FIFO in
// its place must not hang the check): its SHA-256, or nothing when it is
// not there. Another kind of file, or one that cannot be read, is a
// DataFileError.
std::optional<std::string> sha256OfFile(const std::string& file) {
    if (!resolveDataPath(file).exists) return std::nullopt;
    const Descriptor fd(openDataFile(file, O_RDONLY | O_NONBLOCK));
    Sha256 hash;
    char block[65536];
    int error = 0;
    off_t at = 0;
    for (std::size_t got; (got = readAt(fd.get(), block, sizeof block, at, &error)) > 0; at += static_cast<off_t>(got))
        hash.update(std::string_view(block, got));
    if (error != 0) failFile(file, error);
    return hash.hex();
}

// A small file read whole (at most `limit` bytes), under the same rule.
std::optional<std::string> smallFile(const std::string& file, std::size_t limit) {
    if (!resolveDataPath(file).exists) return std::nullopt;
    const Descriptor fd(openDataFile(file, O_RDONLY | O_NONBLOCK));
    std::string text(limit, '\0');
    int error = 0;
    text.resize(readAt(fd.get(), text.data(), limit, 0, &error));
    if (error != 0) failFile(file, error);
    return text;
}

bool isHex(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string folderNameOf(const std::string& dir) {
    char resolved[PATH_MAX];
    return fileNameOf(::realpath(dir.empty() ? "." : dir.c_str(), resolved) ? resolved : dir);
}

// What every directory checked in one run shares: the values looked for,
// where they were found, and the closed years already checked.
struct Search {
    std::string anchor;                   // the hex digits asked for, lower case; empty: none
    std::optional<std::string> kept;      // the value kept for the data directory checked
    std::string anchorAt;                 // where the anchor was found
    bool keptFound = false;
    std::map<std::string, std::optional<std::string>> closedChains;  // per archive checked: its last chain value
};

class Verifier {
public:
    // `label` names the directory in the findings ("" for the one asked
    // for, "2026/" for a closed year it continues); the closed years its
    // opened lines name are folders of `linkBase`. `closed`: the directory
    // must be a closed year (an opened line names it); else whether it is
    // one is settled from what it holds.
    Verifier(std::string dataDir, std::string label, std::string linkBase, bool closed, Search& search)
        : dataDir_(std::move(dataDir)), label_(std::move(label)), linkBase_(std::move(linkBase)), closed_(closed),
          search_(search) {}

    VerifyResult run() {
        if (label_.empty()) checkJournal();
        const std::string history = inDirectory(dataDir_, kHistoryFileName);
        try {
            historyThere_ = resolveDataPath(history).exists;
            forEachHistoryLine(history, [this](const HistoryLine& line) { take(line); });
        } catch (const DataFileError& e) {
            // Nothing to hold the vehicle files against.
            problem(unreadable(e));
            return std::move(result_);
        }
        finishLines();
        if (!closed_) settleWhetherClosed();
        for (int slot = 1; slot <= kSlotCount; ++slot) compareVehicle(slot);
        if (closed_) checkClosedYear();
        checkClosedYearsContinued();
        return std::move(result_);
    }

    // The chain value of the history's last chained line ("" when none).
    const std::string& lastChain() const { return previous_; }

private:
    void problem(const std::string& text) { result_.findings.push_back({true, labelled(text)}); }
    void warning(const std::string& text) { result_.findings.push_back({false, labelled(text)}); }
    std::string labelled(const std::string& text) const { return label_.empty() ? text : "in " + label_ + ": " + text; }
    std::string where(std::size_t number) const {
        return label_.empty() ? "line " + std::to_string(number) : label_ + "history.csv line " + std::to_string(number);
    }

    void checkJournal() {
        try {
            if (const std::optional<CloseJournal> journal = readCloseJournal(dataDir_))
                problem("the close of " + std::to_string(journal->year) +
                        " is incomplete: the next pxm to start here with the files writable mends it");
        } catch (const DataFileError& e) {
            problem(unreadable(e) + ": a close of a year may be incomplete here");
        }
    }

    // Whether the directory asked for is a closed year, its mark there or
    // not: a mark that is a regular file, a history that ends in the close's
    // lines, or SHA256SUMS listing the mark. Its opened lines then name the
    // folders beside it. A mark that cannot be read in a live directory is
    // named: pxm refuses every change while it stands.
    void settleWhetherClosed() {
        const std::string dir = dataDir_.empty() ? "." : dataDir_;
        const std::optional<ClosedYear> mark = closedYearOf(dir);
        markThere_ = mark.has_value();
        closed_ = (mark && mark->fault == MarkFault::None) || lastEvent_ == "closed" || sumsListTheMark(dir);
        if (closed_) {
            linkBase_ = inDirectory(dir, "..");
        } else if (mark) {
            try {
                smallFile(inDirectory(dataDir_, kClosedMark), 4);
            } catch (const DataFileError& e) {
                problem(unreadable(e) + ": pxm refuses every change here while it is there");
            }
        }
    }

    void take(const HistoryLine& line) {
        if (line.number == 1 && line.header) return;
        // Only the last line may be other than a history line: a crash can leave that one.
        if (odd_) {
            problem("line " + std::to_string(odd_->number) + ": not a history line: put in or changed outside pxm");
            odd_.reset();
        }
        if (!line.record) {
            if (!chained_) before_.take(line);
            odd_ = Odd{line.number, line.ended, line.text};
            return;
        }
        const CsvRecord& row = *line.record;
        ++result_.lines;
        result_.adopted += row[kEvent] == "adopted";
        lastEvent_ = row[kEvent];
        last_[static_cast<std::size_t>(row[kSlot][0] - '1')] = Last{line.number, row};
        const std::string stored = chainOf(row);
        if (stored.empty()) {
            if (chained_) {
                problem(lineOfSlot(line.number, row[kSlot]) + ": no chain value after chained lines: "
                        "added or changed outside pxm");
            } else {
                before_.take(line);
                ++result_.unchained;
            }
            return;
        }
        const CsvRecord fields(row.begin(), row.end() - 1);
        const bool continues = fields.size() == kOpenedColumns;
        const bool opened = fields[kEvent] == "opened";
        if (continues && opened) noteClosedYear(line.number, fields);
        if (!chained_) startChain(line.number, fields);
        else if (continues && !opened)
            problem(lineOfSlot(line.number, fields[kSlot]) + ": records lines without a chain before it, but "
                    "chained lines stand before it: changed outside pxm");
        if (chainValue(previous_, fields) != stored)
            problem(lineOfSlot(line.number, row[kSlot]) + ": the chain breaks here: this line or the one before it "
                    "was changed, removed or added outside pxm");
        previous_ = stored;
        chained_ = true;
        if (!search_.anchor.empty() && search_.anchorAt.empty() && stored.starts_with(search_.anchor))
            search_.anchorAt = where(line.number);
        if (search_.kept && stored == *search_.kept) search_.keptFound = true;
    }

    // The first chained line: what it continues, and the lines before it.
    void startChain(std::size_t number, const CsvRecord& fields) {
        const std::string at = lineOfSlot(number, fields[kSlot]);
        if (fields.size() == kOpenedColumns) previous_ = fields[kContinuesChain];
        if (fields.size() == kOpenedColumns && fields[kEvent] == "opened") {
            if (before_.any()) problem(at + ": lines stand before the opened line that begins the year: put in outside pxm");
        } else if (fields.size() == kOpenedColumns) {
            if (fields[kContinues] != std::to_string(before_.lines()) || fields[kContinuesChain] != before_.hash())
                problem(at + ": the lines without a chain before it are not those it records (" + terminalSafe(fields[kContinues]) +
                        "; " + std::to_string(before_.lines()) + " stand there now): one was put in, changed or "
                        "removed outside pxm");
        } else if (before_.any()) {
            problem(at + ": the first chained line records no lines before it, but " +
                    plural(before_.lines(), "line stands", "lines stand") + " there: put in outside pxm");
        }
    }

    void finishLines() {
        if (odd_) {
            if (!odd_->ended) {
                torn_ = tornRow(odd_->text);
                warning("line " + std::to_string(odd_->number) + ": torn last line (a crash during the append), skipped");
            } else {
                warning("line " + std::to_string(odd_->number) + ": not a history line (cut short by a crash?), skipped");
            }
        }
        if (!chained_ && result_.unchained > 0)
            problem("history.csv: " + plural(result_.unchained, "line has", "lines have") +
                    " no chain value, and no chained line records them: the chain was taken out, or they were "
                    "written outside pxm");
    }

    // An opened line's closed year: checked once all lines are read.
    void noteClosedYear(std::size_t number, const CsvRecord& fields) {
        const std::string& name = fields[kContinues];
        if (name.empty() || name.find('/') != std::string::npos || name.starts_with('.')) {
            problem(lineOfSlot(number, fields[kSlot]) + ": names no closed year of this directory (" +
                    terminalSafe(name) + ")");
            return;
        }
        links_.push_back({number, fields[kSlot], name, fields[kContinuesChain]});
    }

    void compareVehicle(int slot) {
        const std::string name = slotFileName(slot);
        std::optional<VehicleRecord> vehicle;
        try {
            vehicle = storedVehicle(inDirectory(dataDir_, name));
        } catch (const DataFileError& e) {
            problem(unreadable(e));
            return;
        }
        const std::optional<Last>& last = last_[static_cast<std::size_t>(slot - 1)];
        const std::string where = last ? "line " + std::to_string(last->number) + ", the last history line of slot " +
                                             std::to_string(slot)
                                       : std::string();
        std::string mismatch;
        if (!last) {
            if (vehicle) mismatch = name + ": holds a vehicle, but " + noLineOf(slot);
        } else if (last->row[kEvent] == "deleted") {
            if (vehicle) mismatch = name + ": holds a vehicle, but " + where + ", deleted it";
        } else if (!vehicle) {
            mismatch = name + ": missing, but " + where + ", holds a vehicle";
        } else if (const std::string difference = firstDifference(*vehicle, last->row); !difference.empty()) {
            mismatch = name + ": does not agree with " + where + " (" + difference + ")";
        }
        if (mismatch.empty()) return;
        // A deletion a kill cut short before its line: the file set aside
        // still holds what the last line has.
        if (!vehicle && last && agrees(readableRecord(setAsideName(inDirectory(dataDir_, name))), last->row)) {
            warning(name + ": deleted, but a kill cut the deletion short before its history line: the next pxm to "
                           "start here writes it");
            return;
        }
        // The save whose line was torn went through: its file is one save
        // ahead, as the torn line has it.
        if (torn_ && (*torn_)[kSlot] == std::to_string(slot) && agrees(vehicle, *torn_)) {
            torn_.reset();
            warning(name + ": one save ahead of " + (last ? where : "the history") + ": the torn last line explains it");
            return;
        }
        problem(mismatch);
    }

    std::string noLineOf(int slot) const {
        std::string text = !historyThere_         ? "there is no history.csv"
                           : result_.lines == 0 ? "history.csv holds no line"
                                                : "no history line of slot " + std::to_string(slot);
        // A directory from before the history: the next start takes its vehicles in.
        if (label_.empty() && !closed_ && !markThere_ && !search_.kept &&
            mayWriteDataFiles(dataDir_.empty() ? "." : dataDir_))
            text += " (from before the history? pxm adopts it at its next start here)";
        return text;
    }

    // The mark, the sums and what they cover; a file of them that cannot
    // be read (a FIFO in its place, say) is named among the findings.
    void checkClosedYear() {
        try {
            checkClosedFiles();
        } catch (const DataFileError& e) {
            problem(unreadable(e));
        }
    }

    void checkClosedFiles() {
        checkMark();
        checkSums();
    }

    // The mark: there, a regular file, naming the folder's year, carrying
    // the history's last chain value.
    void checkMark() {
        std::optional<std::string> mark;
        try {
            mark = smallFile(inDirectory(dataDir_, kClosedMark), 4096);
        } catch (const DataFileError& e) {
            told_.insert(kClosedMark);
            problem(unreadable(e) + ": the closed year's mark was replaced");
            return;
        }
        const std::string folder = folderNameOf(dataDir_);
        if (!mark) {
            told_.insert(kClosedMark);
            problem(std::string(kClosedMark) + ": missing: the closed year's mark was removed");
        } else if (mark->substr(0, mark->find('\n')) != folder) {
            problem(std::string(kClosedMark) + ": does not say " + terminalSafe(folder) + ", the year of its folder");
        } else if (const std::size_t chain = mark->find("\nchain "); chain != std::string::npos) {
            const std::string value = mark->substr(chain + 7, mark->find('\n', chain + 1) - chain - 7);
            if (value != previous_)
                problem(std::string(kClosedMark) + ": its chain value is not that of the last line of history.csv");
        }
    }

    // SHA256SUMS against the files it lists, and every file of the year listed.
    void checkSums() {
        const std::optional<std::string> sums = smallFile(inDirectory(dataDir_, kSumsFile), 65536);
        if (!sums) {
            problem(std::string(kSumsFile) + ": missing");
            return;
        }
        std::set<std::string> listed;
        std::size_t number = 0;
        for (std::size_t at = 0; at < sums->size(); ++number) {
            const std::size_t end = std::min(sums->find('\n', at), sums->size());
            const std::string line = sums->substr(at, end - at);
            at = end + 1;
            // "<sum>  <name>", or "<sum> *<name>" as sha256sum -b writes it.
            const std::string name = line.size() > 66 ? line.substr(66) : "";
            if (line.size() <= 66 || !isHex(line.substr(0, 64)) || line[64] != ' ' || (line[65] != ' ' && line[65] != '*') ||
                name.find('/') != std::string::npos) {
                problem(std::string(kSumsFile) + " line " + std::to_string(number + 1) + ": not a sum and a file name");
                continue;
            }
            listed.insert(name);
            if (told_.contains(name)) continue;
            std::optional<std::string> actual;
            try {
                actual = sha256OfFile(inDirectory(dataDir_, name));
            } catch (const DataFileError& e) {
                problem(unreadable(e));
                continue;
            }
            if (!actual) problem(terminalSafe(name) + ": missing, but " + kSumsFile + " lists it");
            else if (*actual != line.substr(0, 64))
                problem(terminalSafe(name) + ": not as " + kSumsFile + " has it: changed after the close");
        }
        std::vector<std::string> covered = {kHistoryFileName, kClosedMark};
        for (int slot = 1; slot <= kSlotCount; ++slot)
            if (resolveDataPath(inDirectory(dataDir_, slotFileName(slot))).exists) covered.push_back(slotFileName(slot));
        for (const std::string& name : covered)
            if (!listed.contains(name) && !told_.contains(name))
                problem(name + ": not in " + kSumsFile + ": put in after the close");
    }

    // Each closed year an opened line names: there, whole, and ending in
    // the chain value the line carries.
    void checkClosedYearsContinued() {
        for (const Link& link : links_) {
            const std::string archive = inDirectory(linkBase_, link.name);
            const std::string shown = terminalSafe(archive) + "/";
            const std::string at = lineOfSlot(link.number, link.slot);
            auto checked = search_.closedChains.find(archive);
            if (checked == search_.closedChains.end()) {
                std::optional<std::string> last;
                struct stat info {};
                if (::lstat(archive.c_str(), &info) != 0) {
                    problem(at + ": continues the closed year " + terminalSafe(link.name) + ", but " + shown + " is missing");
                } else if (!S_ISDIR(info.st_mode)) {
                    problem(at + ": continues the closed year " + terminalSafe(link.name) + ", but " + shown +
                            " is no folder");
                } else {
                    search_.closedChains[archive] = std::nullopt;  // checked once, even where it links back
                    Verifier year(archive, label_ + terminalSafe(link.name) + "/", linkBase_, true, search_);
                    VerifyResult found = year.run();
                    result_.closedYears.push_back(terminalSafe(link.name));
                    for (VerifyFinding& f : found.findings) result_.findings.push_back(std::move(f));
                    for (std::string& y : found.closedYears) result_.closedYears.push_back(std::move(y));
                    last = year.lastChain();
                }
                checked = search_.closedChains.insert_or_assign(archive, last).first;
            }
            if (checked->second && *checked->second != link.chain)
                problem(at + ": does not continue " + shown + "history.csv, whose last chain value differs");
        }
    }

    struct Last {
        std::size_t number;
        CsvRecord row;
    };
    struct Odd {
        std::size_t number;
        bool ended;
        std::string text;
    };
    struct Link {
        std::size_t number;
        std::string slot, name, chain;
    };
    std::string dataDir_, label_, linkBase_;
    bool closed_;
    Search& search_;
    VerifyResult result_;
    bool historyThere_ = false;
    std::string previous_;
    bool chained_ = false;
    UnchainedLines before_;
    std::optional<Odd> odd_;
    std::optional<CsvRecord> torn_;
    std::array<std::optional<Last>, kSlotCount> last_;
    std::vector<Link> links_;
    std::string lastEvent_;        // of the history's last line
    bool markThere_ = false;       // a file named CLOSED, readable or not
    std::set<std::string> told_;   // files of a closed year already named
};

std::string closingLine(const VerifyResult& r) {
    std::string text = "history: " + plural(r.lines, "line", "lines");
    std::size_t problems = 0;
    for (const VerifyFinding& f : r.findings) problems += f.problem;
    if (problems > 0) return text + "; " + plural(problems, "problem", "problems") + " found";
    text += ", chain intact";
    if (r.unchained > 0) text += " after " + std::to_string(r.unchained) + " unchained";
    text += "; VEH.001..VEH.005 agree";
    if (r.adopted > 0) text += ", " + std::to_string(r.adopted) + " adopted";
    if (!r.closedYears.empty()) {
        text += r.closedYears.size() == 1 ? "; closed year " : "; closed years ";
        for (std::size_t i = 0; i < r.closedYears.size(); ++i) text += (i > 0 ? ", " : "") + r.closedYears[i];
        text += " intact";
    }
    if (!r.anchorAt.empty()) text += "; anchor at " + r.anchorAt;
    return text;
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    return text;
}

}  // namespace

bool VerifyResult::hasProblem() const {
    for (const VerifyFinding& f : findings)
        if (f.problem) return true;
    return false;
}

bool isAnchor(const std::string& text) { return text.size() >= 16 && text.size() <= 64 && isHex(lowerCase(text)); }

VerifyResult verifyDataDir(const std::string& dataDir, const std::string& anchor) {
    Search search;
    search.anchor = lowerCase(anchor);
    search.kept = keptChainValue(dataDir);
    if (search.kept && search.kept->empty()) search.kept.reset();
    Verifier top(dataDir, "", dataDir, false, search);
    VerifyResult result = top.run();
    if (!search.anchor.empty() && search.anchorAt.empty())
        result.findings.push_back({true, "anchor " + search.anchor + ": no chain value of the history begins so: the chain "
                                         "was rewritten, or cut short before it (or it is another directory's)"});
    if (search.kept && !search.keptFound)
        result.findings.push_back({true, "the history no longer holds its latest chain value kept in " +
                                             terminalSafe(keptChainFile(dataDir)) + " (" + search.kept->substr(0, 16) +
                                             "): the chain was rewritten, or cut short"});
    result.anchorAt = search.anchorAt;
    return result;
}

bool printVerify(const std::string& dataDir, std::ostream& out, std::ostream& err, const std::string& anchor) {
    if (!usableDirectory(dataDir, err)) return false;
    VerifyResult result;
    try {
        result = verifyDataDir(dataDir, anchor);
    } catch (const DataFileError& e) {
        return report(err, e);
    }
    for (const VerifyFinding& f : result.findings) out << (f.problem ? "" : "warning: ") << f.text << '\n';
    out << closingLine(result) << '\n';
    return !result.hasProblem();
}

}  // namespace core
