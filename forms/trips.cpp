// forms/trips.cpp — the trip log of the current vehicle: its latest trips with their marks,
// corrections and gaps, an entry area for a new trip or a correction, the
// destinations typed before offered again, and the year's log printed.
#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include "core/text/cp437.h"
#include "core/trips/known_destinations.h"
#include "core/trips/mileage_log.h"
#include "core/trips/trips_file.h"
#include "core/trips/trip_save.h"
#include "core/vehicles/data_dir_files.h"
#include "core/vehicles/file_names.h"
#include "forms/forms.h"
#include "forms/money_and_miles.h"
#include "forms/printer_notice.h"
#include "forms/trips_entry.h"
#include "forms/trips_list.h"
#include "forms/vehicle_save.h"
#include "toolkit/label_text.h"

namespace forms {
namespace {

using toolkit::Align;
using toolkit::ControlLayout;
using toolkit::Kind;
using toolkit::LineStyle;

constexpr int kEnter = 13;
constexpr int kBackspace = 8;

ControlLayout label(const char* name, int top, int left, int width, const char* caption) {
    return {.name = name, .top = top, .left = left, .height = 1, .width = width, .back = 5, .fore = 14,
            .caption = caption};
}

// A box of one line; `longest` characters may be typed into it.
ControlLayout box(const char* name, int top, int left, int width, int tabIndex, size_t longest = core::kLongestTripText) {
    return {.name = name, .kind = Kind::TextBox, .top = top, .left = left, .height = 1, .width = width, .back = 1,
            .fore = 15, .maxLength = longest, .tabIndex = tabIndex};
}

ControlLayout button(const char* name, int top, int left, int width, const char* caption, int tabIndex) {
    return {.name = name, .kind = Kind::Button, .top = top, .left = left, .height = 1, .width = width, .back = 7,
            .fore = 0, .caption = caption, .tabIndex = tabIndex};
}

// The vehicle, and its trips above the entry area.
std::vector<ControlLayout> listControls() {
    return {
        {.name = "vehicleLine", .top = 0, .left = 1, .height = 1, .width = 76, .back = 5, .fore = 11,
         .align = Align::Center},
        label("listHeads", 1, 1, 76, kTripListHeads),
        {.name = "tripList", .kind = Kind::TextBox, .top = 2, .left = 0, .height = 10, .width = 78, .back = 1,
         .fore = 15, .border = LineStyle::Single, .multiLine = true, .tabIndex = 15, .readOnly = true},
    };
}

// A trip's fields, in the order Tab visits them.
std::vector<ControlLayout> entryControls() {
    return {
        label("dateLabel", 12, 1, 5, "Date:"),        box("tripDate", 12, 7, 11, 0, 10),
        label("startLabel", 12, 20, 6, "Start:"),     box("startOdometer", 12, 27, 14, 1, 13),
        label("endLabel", 12, 43, 4, "End:"),         box("endOdometer", 12, 48, 14, 2, 13),
        label("kindLabel", 13, 1, 5, "Kind:"),
        button("businessKind", 13, 7, 14, "", 3),     button("commuteKind", 13, 23, 14, "", 4),
        button("personalKind", 13, 39, 14, "", 5),
        label("fromLabel", 14, 1, 5, "From:"),        box("fromPlace", 14, 7, 30, 6),
        label("toLabel", 14, 39, 3, "To:"),           box("toPlace", 14, 43, 34, 7),
        label("purposeLabel", 15, 1, 8, "Purpose:"),  box("purpose", 15, 10, 35, 8),
        label("partyLabel", 15, 47, 6, "Party:"),     box("party", 15, 54, 23, 9),
        label("noteLabel", 16, 1, 5, "Note:"),        box("note", 16, 7, 70, 10),
    };
}

// The offer of an earlier destination, the commands and the keys' hint.
std::vector<ControlLayout> commandControls() {
    ControlLayout offer = label("destinationOffer", 17, 1, 62, "");
    offer.fore = 11;
    ControlLayout use = button("useOffer", 17, 65, 12, "&Use it", 0);
    use.tabStop = false;
    ControlLayout exit = button("exitButton", 18, 44, 12, "&Exit", 14);
    exit.isCancel = true;
    ControlLayout hint = label("keysHint", 19, 1, 76,
                               "Tab, Enter: next box   Alt+U: take the offer   Alt+F: print   F1: help");
    hint.fore = 7;
    return {offer, use, button("saveButton", 18, 1, 12, "&Save", 11), button("correctButton", 18, 15, 13, "Co&rrect", 12),
            button("newButton", 18, 30, 12, "&New", 13), exit, hint};
}

toolkit::FormLayout layout() {
    toolkit::FormLayout form{
        .form = FormId::Trips,
        .caption = "Trips",
        .top = 1,
        .left = 0,
        .height = 23,
        .width = 80,
        .back = 5,
        .fore = 0,
        .border = toolkit::FormBorder::Sizable,
        .menu = {{.name = "fileMenu",
                  .caption = "&File",
                  .items = {{.name = "printItem", .caption = "&Print"}, {.name = "exitItem", .caption = "E&xit"}}}},
    };
    for (auto part : {listControls, entryControls, commandControls})
        for (ControlLayout& c : part()) form.controls.push_back(std::move(c));
    return form;
}

// The controls the handlers work on, taken once when the form is made, and
// what the form holds for a visit: the log as read at load and after each
// save, its lines in the list, the destinations known (worked out when a
// destination is first typed), and the entry.
struct View {
    toolkit::Form* form = nullptr;
    toolkit::Control* vehicle = nullptr;
    toolkit::Control* list = nullptr;
    toolkit::Control* date = nullptr;
    toolkit::Control* start = nullptr;
    toolkit::Control* end = nullptr;
    toolkit::Control* kinds[3] = {};  // business, commute, personal, in the order of core::TripKind
    toolkit::Control* from = nullptr;
    toolkit::Control* to = nullptr;
    toolkit::Control* purpose = nullptr;
    toolkit::Control* party = nullptr;
    toolkit::Control* note = nullptr;
    toolkit::Control* offer = nullptr;

    std::unique_ptr<core::TripLog> log;
    std::shared_ptr<const TripList> trips;
    std::unique_ptr<core::KnownDestinations> destinations;
    core::TripKind kind = core::TripKind::Business;
    TripFields shown;         // what the entry was filled with: anything else is typed
    uint32_t correcting = 0;  // the trip the entry corrects; 0 for a new trip

    void take(toolkit::Form& f) {
        form = &f;
        vehicle = &f.control("vehicleLine");
        list = &f.control("tripList");
        date = &f.control("tripDate");
        start = &f.control("startOdometer");
        end = &f.control("endOdometer");
        kinds[0] = &f.control("businessKind");
        kinds[1] = &f.control("commuteKind");
        kinds[2] = &f.control("personalKind");
        from = &f.control("fromPlace");
        to = &f.control("toPlace");
        purpose = &f.control("purpose");
        party = &f.control("party");
        note = &f.control("note");
        offer = &f.control("destinationOffer");
    }

    toolkit::Control& boxOf(TripField field) {
        toolkit::Control* const boxes[] = {date, start, end, kinds[static_cast<int>(kind)], from, to, purpose, party, note};
        return *boxes[static_cast<int>(field)];
    }

    // The destination `typed` begins, of the log's trips; null for none.
    const core::KnownDestination* known(const std::string& typed) {
        if (typed.find_first_not_of(' ') == std::string::npos) return nullptr;
        if (!destinations) destinations = std::make_unique<core::KnownDestinations>(*log);
        return destinations->offer(core::cp437::toUtf8(typed));
    }

    TripFields typed() const {
        return {date->text(), start->text(), end->text(), kind,           from->text(),
                to->text(),   purpose->text(), party->text(), note->text()};
    }
};

int slotOf(const Env& env) { return core::slotOfFile(env.state.dataFile); }

// A text of the trip rules (UTF-8, perhaps with a user's text in it) as a
// message box says it.
std::string sentence(const std::string& utf8) { return toolkit::asSentence(core::cp437::fromUtf8(utf8)); }

// A box's text, the caret at its end.
void setBox(toolkit::Control& box, const std::string& text) {
    box.setText(text);
    const toolkit::TextView view = toolkit::textViewOf(box.layout());
    toolkit::TextBuffer& b = box.buffer();
    b.textEnd();
    b.follow(static_cast<size_t>(view.height), static_cast<size_t>(view.width));
}

void showKind(View& v, core::TripKind kind) {
    static const char* const names[] = {"&Business", "Co&mmute", "&Personal"};
    v.kind = kind;
    for (int k = 0; k < 3; ++k) v.kinds[k]->setCaption((k == static_cast<int>(kind) ? "(*) " : "( ) ") + std::string(names[k]));
}

void showVehicle(Env& env, View& v) {
    const core::VehicleRecord& r = env.state.vehicle;
    v.vehicle->setCaption("Current Vehicle: " + toolkit::escapeAccessKeys(r.name) +
                          "    Odometer: " + milesText(r.odometer, env.separators));
}

// What the destination typed so far offers: its trips' latest purpose and
// party, and their usual distance.
void showOffer(View& v, const std::string& typed) {
    const core::KnownDestination* known = v.known(typed);
    if (!known) {
        v.offer->setCaption("");
        return;
    }
    std::string text = core::cp437::fromUtf8(known->to);
    if (!known->purpose.empty()) text += ": " + core::cp437::fromUtf8(known->purpose);
    if (!known->party.empty()) text += "; " + core::cp437::fromUtf8(known->party);
    text += "; usually " + std::to_string(std::lround(known->usual)) + " miles";
    v.offer->setCaption(toolkit::escapeAccessKeys(text));
}

void fill(View& v, const TripFields& f) {
    toolkit::Control* const boxes[] = {v.date, v.start, v.end, v.from, v.to, v.purpose, v.party, v.note};
    const std::string* const texts[] = {&f.date, &f.start, &f.end, &f.from, &f.to, &f.purpose, &f.party, &f.note};
    for (size_t i = 0; i < std::size(boxes); ++i) setBox(*boxes[i], *texts[i]);
    showKind(v, f.kind);
    v.shown = f;
    showOffer(v, f.to);
}

// The log read again, its entries listed, the caret on trip `number`'s
// line (the latest entry's without one).
void readLog(Env& env, View& v, uint32_t number = 0) {
    v.log = std::make_unique<core::TripLog>(core::kTripsFileName);
    v.trips = std::make_shared<const TripList>(listTrips(*v.log, core::kHistoryFileName, slotOf(env)));
    v.destinations.reset();
    v.list->setText(v.trips->text);
    v.list->setMarks(std::make_shared<ChosenEntryMarks>(*v.list, v.trips));
    const size_t line = v.trips->lineOfTrip(number);
    const toolkit::TextView view = toolkit::textViewOf(v.list->layout());
    toolkit::TextBuffer& b = v.list->buffer();
    b.textEnd();  // the latest entries in view, the chosen one at the bottom where it can be
    b.follow(static_cast<size_t>(view.height), static_cast<size_t>(view.width));
    b.placeCaret(line, 0);
    b.follow(static_cast<size_t>(view.height), static_cast<size_t>(view.width));
}

void newTrip(Env& env, View& v) {
    v.correcting = 0;
    fill(v, newTripFields(core::localDate(env.clock()), env.state.vehicle.odometer, v.kind));
    v.form->setFooter("");
}

void load(Env& env, View& v) {
    showVehicle(env, v);
    readLog(env, v);
    newTrip(env, v);
    v.form->setFocus(*v.end);
}

// True when nothing typed would be lost, or the user agrees to lose it.
bool mayDrop(Env& env, View& v, const char* question) {
    if (v.typed() == v.shown) return true;
    const std::string what = v.correcting ? "The correction typed here has not been saved.\r"
                                          : "The trip typed here has not been saved.\r";
    return env.tk.msgBox(what + question, 1, "Trips") == 1;
}

void leave(Env& env, View& v) {
    if (!mayDrop(env, v, "Leave without saving it?")) return;
    env.tk.unload(*v.form);
    env.tk.show(FormId::MainMenu);
}

void tell(Env& env, View& v, const EntryProblem& problem) {
    env.tk.msgBox(toolkit::escapeAccessKeys(problem.message), 0, "");
    v.form->setFocus(v.boxOf(problem.field));
}

// The plan told: a refusal; a vague purpose, saved only when the user
// agrees; then the warnings with `question`.
bool confirmed(Env& env, View& v, const core::TripPlan& plan, const std::string& question) {
    if (plan.refused()) {
        env.tk.msgBox(sentence(plan.refusal), 0, "");
        return false;
    }
    std::string warnings;
    for (const std::string& w : plan.warnings) {
        if (plan.vaguePurpose && w.rfind("the purpose ", 0) == 0) {
            if (env.tk.msgBox(sentence(w) + "\rSave it all the same?", 1, "Save") == 1) continue;
            v.form->setFocus(*v.purpose);
            return false;
        }
        warnings += sentence(w) + "\r";
    }
    return env.tk.msgBox(warnings + question, 1, "Save") == 1;
}

// After a trip or a correction is recorded: the vehicle as its file now
// holds it for every form, the list with the new line chosen, a new trip.
void recorded(Env& env, View& v, const core::TripResult& result, const std::vector<std::string>& told) {
    if (!result.done()) {
        env.tk.msgBox(sentence(result.refusal), 0, "");
        return;
    }
    // What the recording said besides the plan's warnings (an earlier trip booked first).
    for (const std::string& w : result.warnings)
        if (std::find(told.begin(), told.end(), w) == told.end()) env.tk.msgBox(sentence(w), 0, "");
    const uint32_t corrected = v.correcting;
    rereadVehicle(env);
    showVehicle(env, v);
    readLog(env, v, corrected ? corrected : result.number);
    newTrip(env, v);
    v.form->setFooter(corrected ? "Trip " + std::to_string(corrected) + " corrected (line " +
                                      std::to_string(result.number) + ")"
                                : "Trip " + std::to_string(result.number) + " saved");
    v.form->setFocus(*v.end);
}

// The vehicle as its file holds it: the trip is booked onto that.
std::optional<core::VehicleRecord> vehicleOnDisk(Env& env) {
    std::optional<core::VehicleRecord> stored = core::storedVehicle(env.state.dataFile);
    if (!stored) env.tk.msgBox(env.state.dataFile + " holds no vehicle any more: load one in the file manager.", 0, "");
    return stored;
}

void saveCorrection(Env& env, View& v) {
    const uint32_t number = v.correcting;
    const auto read = tripChangesOf(v.typed(), v.shown, env.separators);
    if (const EntryProblem* problem = std::get_if<EntryProblem>(&read)) return tell(env, v, *problem);
    core::TripChanges changes = std::get<core::TripChanges>(read);
    const std::string trip = "trip " + std::to_string(number);
    if (v.typed() == v.shown) {
        env.tk.msgBox("Nothing of " + trip + " has changed: change what is wrong, then save.", 0, "");
        return;
    }
    const std::string reason = env.tk.inputBox("Why is " + trip + " corrected?", "Correct " + trip);
    if (reason.find_first_not_of(' ') == std::string::npos) return;
    changes.reason = core::cp437::toUtf8(reason);
    const core::TripLine* line = v.log->numbered(number);
    const std::optional<core::VehicleRecord> stored = vehicleOnDisk(env);
    if (!line || !stored) return;
    const std::time_t now = env.clock();
    const core::TripPlan plan = core::planCorrection(*v.log, *stored, *line, changes, now);
    if (!confirmed(env, v, plan, "Save this correction of " + trip + "?")) return;
    recorded(env, v, core::correctTrip("", number, changes, now, env.files), plan.warnings);
}

void save(Env& env, View& v) {
    if (refusedInClosedYear(env)) return;
    if (v.correcting) return saveCorrection(env, v);
    const auto read = tripEntryOf(v.typed(), slotOf(env), env.separators);
    if (const EntryProblem* problem = std::get_if<EntryProblem>(&read)) return tell(env, v, *problem);
    const core::TripEntry& entry = std::get<core::TripEntry>(read);
    const std::optional<core::VehicleRecord> stored = vehicleOnDisk(env);
    if (!stored) return;
    const std::time_t now = env.clock();
    const core::TripPlan plan = core::planTrip(*v.log, *stored, entry, now);
    if (!confirmed(env, v, plan, "Save this trip?")) return;
    const core::TripResult result = core::addTrip("", entry, now, env.files);
    // The miles of the latest booking, as the statistics show a mileage visit's.
    if (result.done()) {
        env.state.newBusinessMiles = plan.after.businessMiles - plan.before.businessMiles;
        env.state.newPersonalMiles = plan.after.personalMiles - plan.before.personalMiles;
    }
    recorded(env, v, result, plan.warnings);
}

// The trip the list's caret is on, into the entry for its correction.
void takeForCorrection(Env& env, View& v) {
    const core::LogEntry* chosen = v.trips->entryAt(v.list->buffer().caretLine());
    if (v.trips->entries.empty()) {
        env.tk.msgBox("No trip of this vehicle is recorded yet: there is nothing to correct.", 0, "");
        return;
    }
    if (!chosen || !chosen->trip) {
        env.tk.msgBox("Choose a trip in the list first: miles recorded as totals are no trip to correct.", 0, "");
        v.form->setFocus(*v.list);
        return;
    }
    if (!mayDrop(env, v, "Drop it?")) return;
    const uint32_t number = chosen->trip->figures.number;
    fill(v, fieldsOfTrip(core::tripContent(*v.log, *chosen->counting)));
    v.correcting = number;
    v.form->setFooter("Correcting trip " + std::to_string(number) + ": change what is wrong, then Save");
    v.form->setFocus(*v.date);
}

// Correct: a trip taken from the list; while one is taken, its correction saved.
void correct(Env& env, View& v) {
    if (v.correcting) save(env, v);
    else takeForCorrection(env, v);
}

void startAgain(Env& env, View& v) {
    if (!mayDrop(env, v, "Drop it?")) return;
    newTrip(env, v);
    v.form->setFocus(*v.end);
}

// The offer taken: the destination as written before, and into the boxes
// still empty its purpose and party, and the end at the start plus its
// usual distance. What is typed stays.
void takeOffer(Env& env, View& v) {
    const core::KnownDestination* known = v.known(v.to->text());
    if (!known) {
        env.bell.beep();
        return;
    }
    auto offered = [](toolkit::Control& box, const std::string& text) {
        if (box.text().empty()) setBox(box, text);
    };
    setBox(*v.to, core::cp437::fromUtf8(known->to));
    offered(*v.purpose, core::cp437::fromUtf8(known->purpose));
    offered(*v.party, core::cp437::fromUtf8(known->party));
    if (const std::optional<int32_t> start = odometerReading(v.start->text(), env.separators))
        if (const std::optional<int32_t> end = fitInt32(int64_t{*start} + std::lround(known->usual)))
            offered(*v.end, std::to_string(*end));
    showOffer(v, v.to->text());
}

// Enter goes on to the next box, as Tab does.
void entryKey(View& v, toolkit::EventArgs& a) {
    if (a.key != kEnter) return;
    a.key = 0;
    v.form->moveFocus(1);
}

// The destination box as the key will leave it: its offer follows it.
void destinationKey(View& v, toolkit::EventArgs& a) {
    std::string text = v.to->text();
    const size_t caret = std::min(v.to->buffer().caretColumn(), text.size());
    if (a.key == kBackspace && caret > 0) text.erase(caret - 1, 1);
    else if (a.key >= ' ') text.insert(caret, 1, static_cast<char>(a.key));
    showOffer(v, text);
    entryKey(v, a);
}

// The year's log of the vehicle, as --mileage-log prints it, through the
// printer: code page 437, lines ended by CR LF, a form feed between pages.
void printLog(Env& env, View&) {
    if (!env.printer.ready()) return printerNotReady(env);
    std::ostringstream pages, failure;
    if (!core::printMileageLog(".", slotOf(env), core::localDate(env.clock()), pages, failure)) {
        std::string why = failure.str();
        if (why.rfind("pxm: ", 0) == 0) why.erase(0, 5);
        while (!why.empty() && why.back() == '\n') why.pop_back();
        env.tk.msgBox(sentence(why), 0, "");
        return;
    }
    std::string job;
    std::string line;
    for (const char c : pages.str()) {
        if (c != '\n' && c != '\f') {
            line += c;
            continue;
        }
        job += core::cp437::fromUtf8(line);
        job += c == '\n' ? "\r\n" : "\f";
        line.clear();
    }
    job += core::cp437::fromUtf8(line);
    if (!env.printer.print({"pxm mileage log: " + env.state.vehicle.name, job})) printerNotReady(env);
}

}  // namespace

toolkit::FormDefinition tripsForm(Env& env) {
    auto v = std::make_shared<View>();
    auto on = [&env, v](auto handler) { return [&env, v, handler](toolkit::EventArgs& a) { handler(env, *v, a); }; };
    auto command = [&on](void (*handler)(Env&, View&)) { return on([handler](Env& e, View& v, auto&) { handler(e, v); }); };
    auto kind = [&on](core::TripKind k) { return on([k](Env&, View& v, auto&) { showKind(v, k); }); };
    auto next = on([](Env&, View& v, toolkit::EventArgs& a) { entryKey(v, a); });
    std::vector<toolkit::Binding> bindings = {
        {"", toolkit::Event::Load, command(load)},
        {"", toolkit::Event::CloseCommand, command(leave)},
        {"exitButton", toolkit::Event::Click, command(leave)},
        {"exitItem", toolkit::Event::Click, command(leave)},
        {"saveButton", toolkit::Event::Click, command(save)},
        {"correctButton", toolkit::Event::Click, command(correct)},
        {"newButton", toolkit::Event::Click, command(startAgain)},
        {"useOffer", toolkit::Event::Click, command(takeOffer)},
        {"printItem", toolkit::Event::Click, command(printLog)},
        {"businessKind", toolkit::Event::Click, kind(core::TripKind::Business)},
        {"commuteKind", toolkit::Event::Click, kind(core::TripKind::Commute)},
        {"personalKind", toolkit::Event::Click, kind(core::TripKind::Personal)},
        {"toPlace", toolkit::Event::KeyPress, on([](Env&, View& v, toolkit::EventArgs& a) { destinationKey(v, a); })},
        {"tripList", toolkit::Event::KeyPress, on([](Env& e, View& v, toolkit::EventArgs& a) {
             if (a.key != kEnter) return;
             a.key = 0;
             takeForCorrection(e, v);
         })},
    };
    for (const char* name : {"tripDate", "startOdometer", "endOdometer", "fromPlace", "purpose", "party", "note"})
        bindings.push_back({name, toolkit::Event::KeyPress, next});
    return {.layout = layout(), .bindings = std::move(bindings), .bind = [v](toolkit::Form& f) { v->take(f); }};
}

}  // namespace forms
