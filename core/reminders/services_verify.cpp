/*
 * Checks the record of services against its own chain and against the last completions in the
 * reminders, and prints what it finds. Checker::run first passes each line to take, which
 * recomputes the chain and files valid lines by chain value; compareReminders then looks up each
 * reminder's lastChain there, so it has to come second. Findings gather in one result as problems
 * or warnings, and only problems make the outcome false.
 */
#include "core/reminders/services_verify.h"

#include <map>

#include "core/files/data_path.h"
#include "core/files/file_failure.h"
#include "core/files/paths.h"
#include "core/history/history_chain.h"
#include "core/reminders/dates.h"
#include "core/reminders/reminder_book.h"
#include "core/reminders/reminders_file.h"
#include "core/reminders/services_file.h"
#include "core/text/terminal_text.h"
#include "core/vehicles/data_dir_files.h"

namespace core {
namespace {

std::string lineOf(const ServiceLine& line) {
    std::string text = "services.csv line " + std::to_string(line.number);
    // Other lines may have no fields at all, so the number is read from valid ones only.
    if (line.valid) text += " (reminder " + terminalSafe(line.fields[kServiceNumber]) + ")";
    return text;
}

class Checker {
public:
    explicit Checker(const std::string& dataDir) : dataDir_(dataDir) {}

    ServicesCheck run() {
        const std::string services = inDirectory(dataDir_, kServicesFileName);
        const std::string reminders = inDirectory(dataDir_, kRemindersFileName);
        try {
            result_.present = resolveDataPath(services).exists || resolveDataPath(reminders).exists;
            if (!result_.present) return std::move(result_);
            const std::vector<ServiceLine> lines = readServiceLines(services);
            // The last line is told by its address; with no lines the body does not run, so back
            // is not called on an empty vector.
            for (const ServiceLine& line : lines) take(line, &line == &lines.back());
            compareReminders();
        } catch (const DataFileError& e) {
            // A finding like the others: the record cannot be checked.
            result_.present = true;
            problem(terminalSafe(fileNameOf(e.file())) + ": " + unreadableReason(e));
        }
        return std::move(result_);
    }

private:
    void problem(std::string text) { result_.findings.push_back({true, std::move(text)}); }
    void warning(std::string text) { result_.findings.push_back({false, std::move(text)}); }

    void take(const ServiceLine& line, bool last) {
        if (line.header && line.number == 1) return;
        if (!line.valid) {
            if (last && !line.ended) warning(lineOf(line) + ": torn last line (a crash during the append), skipped");
            else problem(lineOf(line) + ": not a line of the record: changed or added outside pxm");
            return;
        }
        ++result_.lines;
        if (chainValue(previous_, line.fields) != line.chain)
            problem(lineOf(line) + ": the chain breaks here: this line or the one before it was changed, removed "
                    "or added outside pxm");
        previous_ = line.chain;
        byChain_.emplace(line.chain, line);
    }

    // Each reminder's last completion is the record's line it names.
    void compareReminders() {
        std::vector<Reminder> reminders;
        try {
            reminders = readReminderBook(dataDir_);
        } catch (const ReminderFileError& e) {
            // Unreadable content ends the comparison here, while the findings from the chain stay
            // in the result.
            problem(e.what());
            return;
        }
        for (const Reminder& r : reminders) {
            if (!r.last) continue;
            const std::string which = "reminder " + std::to_string(r.number) + " (" + terminalSafe(r.title) + ")";
            const auto found = byChain_.find(r.lastChain);
            if (found == byChain_.end()) {
                problem(which + ": its last completion, on " + isoDate(r.last->date) +
                        ", is not in services.csv: removed or changed outside pxm");
                continue;
            }
            const ServiceLine& line = found->second;
            // The expected texts are made the way completionRow writes them, so a plain string
            // comparison works; kNames follows the same order.
            const std::pair<std::string, std::size_t> fields[] = {
                {std::to_string(r.number), kServiceNumber},
                {isoDate(r.last->date), kServiceDate},
                {std::to_string(r.last->odometer), kServiceOdometer},
                {r.last->note, kServiceNote},
            };
            static constexpr const char* kNames[] = {"number", "date", "odometer", "note"};
            for (std::size_t i = 0; i < std::size(fields); ++i) {
                const std::string& there = line.fields[fields[i].second];
                // A deletion line never matches, even with equal fields.
                if (line.fields[kServiceEvent] == "done" && fields[i].first == there) continue;
                problem(which + ": its last completion does not agree with " + lineOf(line) + " (" + kNames[i] + " " +
                        terminalSafe(fields[i].first) + " here, " + terminalSafe(there) + " there)");
                // One finding per reminder: the first field that fails ends its comparison.
                break;
            }
        }
    }

    const std::string& dataDir_;
    ServicesCheck result_;
    std::string previous_;
    std::map<std::string, ServiceLine> byChain_;
};

std::string closingLine(const ServicesCheck& c) {
    std::string text = "services: " + std::to_string(c.lines) + (c.lines == 1 ? " line" : " lines");
    std::size_t problems = 0;
    // Adds 1 for a problem and 0 for a warning, so a torn last line alone still closes with "chain
    // intact".
    for (const ServicesFinding& f : c.findings) problems += f.problem;
    if (problems > 0) return text + "; " + std::to_string(problems) + (problems == 1 ? " problem" : " problems") + " found";
    return text + ", chain intact; reminders.csv agrees";
}

}  // namespace

bool ServicesCheck::hasProblem() const {
    for (const ServicesFinding& f : findings)
        if (f.problem) return true;
    return false;
}

ServicesCheck checkServices(const std::string& dataDir) { return Checker(dataDir).run(); }

bool printServicesCheck(const std::string& dataDir, std::ostream& out) {
    const ServicesCheck check = checkServices(dataDir);
    // A directory with neither file passes without a word.
    if (!check.present) return true;
    for (const ServicesFinding& f : check.findings) out << (f.problem ? "" : "warning: ") << f.text << '\n';
    out << closingLine(check) << '\n';
    return !check.hasProblem();
}

}  // namespace core
