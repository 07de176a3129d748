// Checking the chain of history.csv and the vehicle files against it.
#include "core/history/verify.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "core/files/paths.h"
#include "core/history/close_journal.h"
#include "core/history/history.h"
#include "core/history/history_chain.h"
#include "core/history/history_lines.h"
#include "core/text/cp437.h"
#include "core/text/terminal_text.h"
#include "core/vehicles/data_dir_files.h"
#include "core/vehicles/file_names.h"

namespace core {
namespace {

std::string lineOfSlot(std::size_t number, const std::string& slot) {
    return "line " + std::to_string(number) + ", slot " + slot;
}

// The slot a torn line names, when it got that far; 0 when it did not.
int slotOfTornLine(const std::string& text) {
    const auto comma = text.find(',');
    if (comma == std::string::npos || comma + 2 >= text.size() || text[comma + 2] != ',') return 0;
    const char slot = text[comma + 1];
    return slot >= '1' && slot <= '0' + kSlotCount ? slot - '0' : 0;
}

// The first of the vehicle's fields that differs from `row`, as
// "fuel 1259 here, 1234 there"; empty when all agree. The name is compared
// as a data file can hold it, with apostrophes for double quotes.
std::string firstDifference(const VehicleRecord& v, const CsvRecord& row) {
    std::string named = row[kVehicle];
    std::replace(named.begin(), named.end(), '"', '\'');
    const std::pair<std::string, const char*> fields[] = {
        {cp437::toUtf8(v.vehname), "name"},
        {std::to_string(v.fueltotal), "fuel"},
        {std::to_string(v.mainttotal), "maintenance"},
        {std::to_string(v.misctotal), "misc"},
        {std::to_string(v.busmiles), "business miles"},
        {std::to_string(v.persmiles), "personal miles"},
        {std::to_string(v.vehmileage), "odometer"},
        {std::to_string(v.totmiles), "total miles"},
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

class Verifier {
public:
    explicit Verifier(const std::string& dataDir) : dataDir_(dataDir) {}

    VerifyResult run() {
        if (const std::optional<CloseJournal> journal = readCloseJournal(dataDir_))
            problem("the close of " + std::to_string(journal->year) +
                    " is incomplete: the next pxm to start here with the files writable mends it");
        forEachHistoryLine(inDirectory(dataDir_, kHistoryFileName), [this](const HistoryLine& line) { take(line); });
        for (int slot = 1; slot <= kSlotCount; ++slot) compareVehicle(slot);
        return std::move(result_);
    }

private:
    void problem(std::string text) { result_.findings.push_back({true, std::move(text)}); }
    void warning(std::string text) { result_.findings.push_back({false, std::move(text)}); }

    void take(const HistoryLine& line) {
        if (line.header && line.number == 1) return;
        if (!line.record) {
            if (!line.ended) {
                tornSlot_ = slotOfTornLine(line.text);
                torn_ = true;
                warning("line " + std::to_string(line.number) + ": torn last line (a crash during the append), skipped");
            } else {
                warning("line " + std::to_string(line.number) + ": not a history line (cut short by a crash?), skipped");
            }
            return;
        }
        const CsvRecord& row = *line.record;
        ++result_.lines;
        last_[row[kSlot][0] - '1'] = Last{line.number, row};
        const std::string stored = chainOf(row);
        if (stored.empty()) {
            if (chained_) problem(lineOfSlot(line.number, row[kSlot]) + ": no chain value after chained lines: "
                                  "added or changed outside pxm");
            else ++result_.unchained;
            return;
        }
        const CsvRecord fields(row.begin(), row.end() - 1);
        if (fields.size() == kOpenedColumns) checkLink(line.number, fields);
        if (previous_.empty() && fields.size() == kOpenedColumns) previous_ = fields[kContinuesChain];
        if (chainValue(previous_, fields) != stored)
            problem(lineOfSlot(line.number, row[kSlot]) + ": the chain breaks here: this line or the one before it "
                    "was changed, removed or added outside pxm");
        previous_ = stored;
        chained_ = true;
    }

    // An opened line's closed year, where it is there too, must end in the
    // chain value the line carries.
    void checkLink(std::size_t number, const CsvRecord& fields) {
        const std::string& archive = fields[kContinues];
        if (archive.empty() || archive.find('/') != std::string::npos || archive.starts_with('.')) return;
        auto found = archiveChains_.find(archive);
        if (found == archiveChains_.end()) found = archiveChains_.emplace(archive, archiveChain(archive)).first;
        if (found->second && *found->second != fields[kContinuesChain])
            problem(lineOfSlot(number, fields[kSlot]) + ": does not continue " + terminalSafe(archive) +
                    "/history.csv, whose last chain value differs");
    }

    std::optional<std::string> archiveChain(const std::string& archive) {
        std::optional<std::string> chain;
        forEachHistoryLine(inDirectory(inDirectory(dataDir_, archive), kHistoryFileName), [&](const HistoryLine& line) {
            if (line.record) chain = chainOf(*line.record);
        });
        return chain;
    }

    void compareVehicle(int slot) {
        const std::string name = slotFileName(slot);
        std::optional<VehicleRecord> vehicle;
        try {
            vehicle = storedVehicle(inDirectory(dataDir_, name));
        } catch (const DataFileError& e) {
            problem(name + ": " + e.failure());
            return;
        }
        const std::optional<Last>& last = last_[slot - 1];
        if (!last) {
            if (vehicle) {
                ++result_.unverified;
                warning(name + ": no history line, unverified");
            }
            return;
        }
        const std::string where = "line " + std::to_string(last->number) + ", the last history line of slot " +
                                  std::to_string(slot);
        std::string mismatch;
        if (last->row[kEvent] == "deleted") {
            if (vehicle) mismatch = name + ": holds a vehicle, but " + where + ", deleted it";
        } else if (!vehicle) {
            mismatch = name + ": missing, but " + where + ", holds a vehicle";
        } else if (const std::string difference = firstDifference(*vehicle, last->row); !difference.empty()) {
            mismatch = name + ": does not agree with " + where + " (" + difference + ")";
        }
        if (mismatch.empty()) return;
        // The save whose line was torn went through: its file is one save ahead.
        if (torn_ && (tornSlot_ == slot || tornSlot_ == 0)) {
            torn_ = false;
            warning(name + ": one save ahead of " + where + ": the torn last line explains it");
            return;
        }
        problem(mismatch);
    }

    struct Last {
        std::size_t number;
        CsvRecord row;
    };
    const std::string& dataDir_;
    VerifyResult result_;
    std::string previous_;
    bool chained_ = false;
    bool torn_ = false;
    int tornSlot_ = 0;
    std::array<std::optional<Last>, kSlotCount> last_;
    std::map<std::string, std::optional<std::string>> archiveChains_;
};

std::string closingLine(const VerifyResult& r) {
    std::string text = "history: " + std::to_string(r.lines) + (r.lines == 1 ? " line" : " lines");
    std::size_t problems = 0;
    for (const VerifyFinding& f : r.findings) problems += f.problem;
    if (problems > 0) return text + "; " + std::to_string(problems) + (problems == 1 ? " problem" : " problems") + " found";
    if (r.unchained == 0) text += ", chain intact";
    else if (r.unchained == r.lines) text += ", none chained (written before the chain)";
    else text += ", chain intact after " + std::to_string(r.unchained) + " unchained";
    text += "; VEH.001..VEH.005 agree";
    if (r.unverified > 0) text += ", " + std::to_string(r.unverified) + " unverified";
    return text;
}

}  // namespace

bool VerifyResult::hasProblem() const {
    for (const VerifyFinding& f : findings)
        if (f.problem) return true;
    return false;
}

VerifyResult verifyDataDir(const std::string& dataDir) { return Verifier(dataDir).run(); }

bool printVerify(const std::string& dataDir, std::ostream& out, std::ostream& err) {
    if (!usableDirectory(dataDir, err)) return false;
    VerifyResult result;
    try {
        result = verifyDataDir(dataDir);
    } catch (const DataFileError& e) {
        return report(err, e);
    }
    for (const VerifyFinding& f : result.findings) out << (f.problem ? "" : "warning: ") << f.text << '\n';
    out << closingLine(result) << '\n';
    return !result.hasProblem();
}

}  // namespace core
