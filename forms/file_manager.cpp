// forms/file_manager.cpp — the file manager: the five vehicle slots, with Load, Add and
// Delete of the vehicle in a slot.
#include <array>
#include <memory>

#include "core/vehicles/data_file.h"
#include "core/vehicles/file_names.h"
#include "core/vehicles/slot_probe.h"
#include "forms/forms.h"
#include "forms/history_record.h"
#include "forms/new_vehicle.h"
#include "forms/vehicle_save.h"

namespace forms {
namespace {

using toolkit::Align;
using toolkit::LineStyle;

// Loads, adds or deletes vehicles in two steps: a key or click sets the mode in the program state,
// then a slot's number or a click on its line goes to pickSlot, which acts by that mode. Add is
// the exception and runs at once. The scan at load fills the empty flags that pickSlot trusts and
// the file stamps that mayDelete compares, so each action must keep flag, stamp and line in step.
// Whenever the current vehicle changes, the entry forms are unloaded.
toolkit::FormLayout layout() {
    return {
        .form = FormId::FileManager,
        .caption = "Load/Add/Delete Vehicle",
        .top = 1,
        .left = 8,
        .height = 23,
        .width = 63,
        .back = 5,
        .fore = 0,
        .border = toolkit::FormBorder::Sizable,
        .controls = {
            {.name = "slotLine", .index = 1, .top = 3, .left = 9, .height = 3, .width = 42, .back = 1, .fore = 15,
             .border = LineStyle::Single},
            {.name = "slotLine", .index = 2, .top = 6, .left = 9, .height = 3, .width = 42, .back = 1, .fore = 15,
             .border = LineStyle::Single, .tabIndex = 1},
            {.name = "slotLine", .index = 3, .top = 9, .left = 9, .height = 3, .width = 42, .back = 1, .fore = 15,
             .border = LineStyle::Single, .tabIndex = 2},
            {.name = "slotLine", .index = 4, .top = 12, .left = 9, .height = 3, .width = 42, .back = 1, .fore = 15,
             .border = LineStyle::Single, .tabIndex = 3},
            {.name = "slotLine", .index = 5, .top = 15, .left = 9, .height = 3, .width = 42, .back = 1, .fore = 15,
             .border = LineStyle::Single, .tabIndex = 4},
            {.name = "vehicleLine", .top = 0, .left = 7, .height = 3, .width = 46, .back = 5, .fore = 11,
             .border = LineStyle::Double, .align = Align::Center, .tabIndex = 5},
            {.name = "loadChoice", .top = 18, .left = 5, .height = 3, .width = 15, .back = 5, .fore = 14,
             .border = LineStyle::Double, .align = Align::Center, .caption = "[L]oad File", .tabIndex = 6},
            {.name = "addChoice", .top = 18, .left = 23, .height = 3, .width = 15, .back = 5, .fore = 14,
             .border = LineStyle::Double, .align = Align::Center, .caption = "[A]dd File", .tabIndex = 7},
            {.name = "deleteChoice", .top = 18, .left = 41, .height = 3, .width = 14, .back = 5, .fore = 14,
             .border = LineStyle::Double, .align = Align::Center, .caption = "[D]elete", .tabIndex = 8},
            {.name = "exitChoice", .top = 10, .left = 52, .height = 3, .width = 8, .back = 7, .fore = 0,
             .border = LineStyle::Double, .caption = "[E]xit", .tabIndex = 9},
        },
    };
}

// Each slot's file as the form last read or wrote it, by slot number.
using SlotStamps = std::array<core::FileStamp, core::kSlotCount + 1>;

// One per loaded instance (each load scans the slots afresh): the slots'
// stamps, and the controls the handlers work on, taken once the form is made.
struct View {
    // One entry more than there are slots, so that slot numbers from 1 index it directly; entry 0
    // is unused.
    SlotStamps seen{};
    std::array<toolkit::Control*, core::kSlotCount + 1> slotLines{};  // by slot number
    toolkit::Control* vehicle = nullptr;

    // Must run before the handlers, which use these pointers unchecked. The slot lines share one
    // name and are told apart by index, so the layout needs a slotLine for each number up to
    // kSlotCount.
    void take(toolkit::Form& f) {
        for (int slot = 1; slot <= core::kSlotCount; ++slot) slotLines[slot] = &f.control("slotLine", slot);
        vehicle = &f.control("vehicleLine");
    }
};

// "  3. VEH.003: " followed by the name, or by "Empty".
void showSlot(View& v, int slot, const std::string& name) {
    // The name is the user's text: unescaped, an "&" in it would be taken for an access key mark,
    // as in a caption like "&Exit".
    v.slotLines[slot]->setCaption("  " + std::to_string(slot) + ". " + core::slotFileName(slot) + ": " +
                                  toolkit::escapeAccessKeys(name));
}

void showEmptySlot(View& v, int slot) { showSlot(v, slot, "Empty"); }

// The slot's line with the name its file holds now.
void showStoredSlot(View& v, int slot) { showSlot(v, slot, core::readName(core::slotFileName(slot), &v.seen[slot])); }

void showCurrentVehicle(Env& env, View& v) {
    v.vehicle->setCaption("Current Vehicle : " + toolkit::escapeAccessKeys(env.state.vehicle.name));
}

// Another vehicle has become current: the entry forms' running values
// belong to the one before, so those forms go.
void dropEntryForms(Env& env) {
    // Unloaded, not hidden: the expense form, for one, sets its pending totals from the current
    // record only in its Load handler.
    for (FormId form : {FormId::Expenses, FormId::Mileage, FormId::Statistics}) env.tk.unload(form);
}

void scanSlots(Env& env, View& v) {
    showCurrentVehicle(env, v);
    for (int slot = 1; slot <= core::kSlotCount; ++slot) {
        // The probe comes first, so a name is read only from a slot that holds data.
        if (core::probeSlot(core::slotFileName(slot))) {
            showStoredSlot(v, slot);
            env.state.emptyFlag(slot) = false;
        } else {
            showEmptySlot(v, slot);
            env.state.emptyFlag(slot) = true;
        }
    }
}

// Expects a slot that holds data; pickSlot turns empty ones away beforehand.
void loadSlot(Env& env, View& v, int slot) {
    auto& s = env.state;
    const std::string file = core::slotFileName(slot);
    // Must be worked out before dataFile is overwritten. Loading the current file again leaves the
    // entry forms loaded.
    const bool otherVehicle = s.dataFile != file;
    s.dataFile = file;
    // One stamp goes to two places: dataFileStamp stands for the current vehicle's file, seen for
    // the slot, and mayDelete accepts a match with either.
    s.dataFileStamp = v.seen[slot] = core::readRecord(file, s.vehicle);
    s.clearMileageRun();
    if (otherVehicle) dropEntryForms(env);
    env.tk.msgBox(toolkit::escapeAccessKeys(s.vehicle.name) + " Now loaded", 0, "");
    showCurrentVehicle(env, v);
}

// True when the slot's file is as pxm last read or wrote it (or gone, which
// the delete reports), or when the user agrees to delete what another
// program has made of it.
bool mayDelete(Env& env, const SlotStamps& seen, int slot) {
    const std::string file = core::slotFileName(slot);
    const core::FileStamp now = core::stampOf(file);
    // The current vehicle's file has a second stamp to match. If slot 2 is current and its file
    // was saved after the scan, seen[2] is out of date but dataFileStamp still matches, and no
    // question is asked.
    if (!now.exists || now == seen[slot] || (file == env.state.dataFile && now == env.state.dataFileStamp)) return true;
    return env.tk.msgBox(file + " has been changed by another program since pxm read it.\r"
                         "Delete it all the same?",
                         1, "Delete") == 1;
}

void deleteSlot(Env& env, View& v, int slot) {
    auto& s = env.state;
    // Asked before anything else, so a closed year is refused without a confirmation first.
    if (refusedInClosedYear(env)) return;
    if (env.tk.msgBox("Selected File will be deleted...", 1, "Delete") != 1) return;
    if (!mayDelete(env, v.seen, slot)) {
        // The user kept the other program's change: the line now shows the name in the file, and
        // the slot's stamp is taken anew for the next delete.
        showStoredSlot(v, slot);
        return;
    }
    const std::string file = core::slotFileName(slot);
    // Deleting the current vehicle's file leaves no vehicle current, so the name must change
    // before the label is redrawn below.
    if (s.dataFile == file) {
        s.vehicle.name = "None";
        dropEntryForms(env);
    }
    showCurrentVehicle(env, v);
    deleteRecorded(env, file);
    // From here pickSlot refuses to load or delete this slot until the flag is cleared again.
    s.emptyFlag(slot) = true;
    showEmptySlot(v, slot);
}

void pickSlot(Env& env, View& v, int slot) {
    auto& s = env.state;
    using Mode = core::FileManagerMode;
    // The mode is not reset after an action: after [L], the keys 2 and 3 load slot 2 and then slot
    // 3.
    if (s.fileManagerMode == Mode::None) {
        env.tk.msgBox("Press [L]oad, [A]dd, or [D]elete first...", 0, "");
        return;
    }
    if (s.fileManagerMode == Mode::Add) return;  // the Add ran when the mode was chosen
    // Goes by the flag, not by a fresh look at the disk.
    if (s.emptyFlag(slot)) {
        env.tk.msgBox("No data in selected file, please re-choose", 0, "");
        return;
    }
    // Whatever is not Load ends in a delete, so a new mode needs its own branch before this line.
    if (s.fileManagerMode == Mode::Load) loadSlot(env, v, slot);
    else deleteSlot(env, v, slot);
}

void addVehicle(Env& env, View& v) {
    // Taken before the entry, so that the loop below can tell which flags it cleared.
    const auto wasEmpty = env.state.slotEmpty;
    const auto slot = newVehicleEntry(env);
    // Slots the entry found filled by another program show their vehicles.
    for (int other = 1; other <= core::kSlotCount; ++other) {
        // The array counts from 0 and emptyFlag from 1: slot 3 is wasEmpty[2]. The slot just added
        // is left out, as it gets its line below. The loop runs before the return, so an entry
        // that added nothing still updates the other lines.
        if (wasEmpty[static_cast<size_t>(other - 1)] && !env.state.emptyFlag(other) && other != slot)
            showStoredSlot(v, other);
    }
    if (!slot) return;
    // Without this stamp, mayDelete would compare the new file with what the slot held before,
    // once another vehicle is current.
    v.seen[*slot] = env.state.dataFileStamp;
    dropEntryForms(env);
    showSlot(v, *slot, env.state.vehicle.name);
    showCurrentVehicle(env, v);
}

void exitFileManager(Env& env) {
    env.state.fileManagerMode = core::FileManagerMode::None;
    // The file manager unloads itself here too, so nothing after this loop may use its View.
    for (FormId form : {FormId::Expenses, FormId::Mileage, FormId::Statistics, FormId::FileManager, FormId::MainMenu})
        env.tk.unload(form);
    env.tk.show(FormId::MainMenu);
}

}  // namespace

toolkit::FormDefinition fileManagerForm(Env& env) {
    auto v = std::make_shared<View>();
    // Fits an action on the state and the View to the handler's signature. Each handler holds its
    // own share of the View, which therefore lasts as long as they do.
    auto run = [&env, v](void (*action)(Env&, View&)) {
        return [&env, v, action](toolkit::EventArgs&) { action(env, *v); };
    };
    auto setMode = [&env](core::FileManagerMode mode) {
        return [&env, mode](toolkit::EventArgs&) { env.state.fileManagerMode = mode; };
    };
    auto leave = [&env](toolkit::EventArgs&) { exitFileManager(env); };
    return {.layout = layout(), .bindings = {
        {"", toolkit::Event::Load, run(scanSlots)},
        {"", toolkit::Event::KeyPress, [&env, v](toolkit::EventArgs& a) {
             switch (a.key) {
                 // Turns the digit's character into the slot number: '3' is 51 and '0' is 48,
                 // which gives 3. The digits are spelled out, so a change of kSlotCount needs a
                 // change here and in the layout.
                 case '1': case '2': case '3': case '4': case '5': pickSlot(env, *v, a.key - '0'); break;
                 case 'L': case 'l': env.state.fileManagerMode = core::FileManagerMode::Load; break;
                 case 'A': case 'a': addVehicle(env, *v); break;
                 case 'D': case 'd': env.state.fileManagerMode = core::FileManagerMode::Delete; break;
                 case 'E': case 'e': exitFileManager(env); break;
             }
         }},
        {"", toolkit::Event::CloseCommand, leave},
        {"slotLine", toolkit::Event::Click, [&env, v](toolkit::EventArgs& a) { pickSlot(env, *v, a.index); }},
        {"loadChoice", toolkit::Event::Click, setMode(core::FileManagerMode::Load)},
        {"addChoice", toolkit::Event::Click, run(addVehicle)},
        {"deleteChoice", toolkit::Event::Click, setMode(core::FileManagerMode::Delete)},
        {"exitChoice", toolkit::Event::Click, leave},
    }, .bind = [v](toolkit::Form& f) { v->take(f); }};
}

}  // namespace forms
