// The table from form to heading, and the heading's line in the manual.
#include "forms/help_sections.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace forms {

namespace {

struct Section {
    FormId form;
    std::string_view heading;
};

constexpr Section kSections[] = {
    {FormId::MainMenu, "THE MAIN MENU"},
    {FormId::FileManager, "THE FILE MANAGER: LOAD, ADD AND DELETE VEHICLES"},
    {FormId::Expenses, "ENTERING EXPENSES"},
    {FormId::Mileage, "THE MILEAGE CALCULATOR"},
    {FormId::Statistics, "THE STATISTICS"},
    {FormId::Calculator, "THE CALCULATOR"},
    {FormId::ManualViewer, "THIS MANUAL VIEWER"},
    {FormId::About, "THE ABOUT BOX"},
    {FormId::Reminders, "SERVICE REMINDERS"},
    {FormId::ReminderEntry, "SERVICE REMINDERS"},
    {FormId::ReminderDone, "SERVICE REMINDERS"},
    {FormId::Trips, "THE TRIP LOG"},
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a line beginning with `cells` heads the section; `whole`: the
// line ends there.
bool heads(std::string_view cells, std::string_view heading, bool whole) {
    size_t i = cells.find_first_not_of(' ');
    if (i == std::string_view::npos) return false;
    if (isDigit(cells[i])) {
        while (i < cells.size() && (isDigit(cells[i]) || cells[i] == '.')) ++i;
        if (i == cells.size() || cells[i] != ' ') return false;
        i = cells.find_first_not_of(' ', i);
        if (i == std::string_view::npos) return false;
    }
    if (cells.substr(i, heading.size()) != heading) return false;
    const size_t after = i + heading.size();
    return after == cells.size() ? whole : cells[after] == ' ';
}

}  // namespace

std::string_view sectionHeading(FormId form) {
    for (const Section& s : kSections)
        if (s.form == form) return s.heading;
    return {};
}

size_t sectionLine(const core::TextLines& manual, std::string_view heading) {
    if (heading.empty()) return 0;
    // Enough of a line's start for blanks, a number and the heading; one
    // cell more tells whether the heading ends there.
    const size_t enough = heading.size() + 64;
    std::string start;
    size_t line = SIZE_MAX;
    bool judged = true;
    std::optional<size_t> found;
    const auto judge = [&](bool whole) {
        judged = true;
        if (heads(start, heading, whole)) found = line;
        return !found;
    };
    manual.forEachRun(0, SIZE_MAX, [&](const core::CellRun& run) {
        if (run.line != line) {
            if (!judged && !judge(true)) return false;
            line = run.line;
            start.clear();
            judged = false;
        }
        if (judged) return true;
        start.append(run.cells.substr(0, enough + 1 - start.size()));
        return start.size() <= enough || judge(false);
    });
    if (!judged) judge(true);
    return found.value_or(0);
}

}  // namespace forms
