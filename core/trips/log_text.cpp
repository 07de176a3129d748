/*
 * Turns trip lines and log entries into short texts for display. Each public function joins the
 * parts that apply with separators and returns an empty text when there are none; field contents
 * pass through terminalSafe() on the way.
 */
#include "core/trips/log_text.h"

#include <cstdint>
#include <utility>

#include "core/text/terminal_text.h"

namespace core {
namespace {

std::string quotedField(const std::string& text) {
    std::string quoted = "'";
    quoted += terminalSafe(text);
    quoted += '\'';
    return quoted;
}

}  // namespace

std::string tripDetails(const CsvRecord& f) {
    std::string text;
    // The order here is the order shown, independent of the columns' order in the file.
    const std::pair<TripColumn, const char*> parts[] = {{kTripTo, "to "},           {kTripFrom, "from "},
                                                        {kTripPurpose, "purpose: "}, {kTripParty, "visited: "},
                                                        {kTripDriver, "driver: "},   {kTripNote, "note: "}};
    for (const auto& [column, label] : parts) {
        if (f[column].empty()) continue;
        if (!text.empty()) text += "; ";
        text += label + terminalSafe(f[column]);
    }
    return text;
}

std::string entryMarks(const LogEntry& e) {
    std::string text;
    if (e.late) text = "entered late";
    if (e.unusual) {
        const double usual = e.usual;
        // The fraction is cut off and any remainder shown as .5, the one fraction a median of
        // whole miles can have: 42.5 gives "unusual (usual 42.5)".
        const auto whole = static_cast<int64_t>(usual);
        text += (text.empty() ? "" : ", ") + std::string("unusual (usual ") + std::to_string(whole) +
                (usual > static_cast<double>(whole) ? ".5" : "") + ")";
    }
    return text;
}

// A field that was empty shows as ''. The gap before the trip and the reason are not compared
// here; tripBlock() adds them to the text itself.
std::string correctionChanges(const CsvRecord& was, const CsvRecord& now) {
    const std::pair<TripColumn, const char*> fields[] = {
        {kTripDate, "date"},        {kTripStart, "start"},       {kTripEnd, "end"},        {kTripKind, "kind"},
        {kTripFrom, "from"},        {kTripTo, "to"},             {kTripPurpose, "purpose"}, {kTripParty, "visited"},
        {kTripDriver, "driver"},    {kTripNote, "note"}};
    std::string text;
    for (const auto& [column, name] : fields) {
        if (was[column] == now[column]) continue;
        if (!text.empty()) text += ", ";
        text += std::string(name) + " " + quotedField(was[column]) + " to " + quotedField(now[column]);
    }
    return text;
}

}  // namespace core
