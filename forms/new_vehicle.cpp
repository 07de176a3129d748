#include "forms/new_vehicle.h"

#include <array>

#include "core/vehicles/data_file.h"
#include "core/vehicles/file_names.h"
#include "core/vehicles/slot_probe.h"
#include "forms/history_record.h"
#include "forms/money_and_miles.h"
#include "forms/reminders_record.h"
#include "forms/vehicle_save.h"

namespace forms {
namespace {

constexpr const char* kTitle = "New Entry";
constexpr size_t kMaxNameLength = 15;

// A number answer: its parsed value and the single-precision value that is
// held (rounded) and written.
struct Answer {
    double value = 0;
    float single = 0;
};

struct Mileages {
    Answer business, personal, vehicle;
    float total = 0;  // personal + business in single precision
};

constexpr const char* kNoEmptySlot = "No empty files available, delete a vehicle first";

// The first slot flagged empty, or 0 when every slot holds a vehicle.
int firstEmptySlot(core::ProgramState& s) {
    for (int slot = 1; slot <= core::kSlotCount; ++slot)
        if (s.emptyFlag(slot)) return slot;
    return 0;
}

// The first slot flagged empty whose file is still empty on disk; a slot
// another program has filled since the scan is flagged as holding data.
int stillEmptySlot(core::ProgramState& s) {
    for (int slot; (slot = firstEmptySlot(s)) != 0; s.emptyFlag(slot) = false) {
        if (!core::holdsData(core::slotFileName(slot))) return slot;
    }
    return 0;
}

// Asks until the name has 1 to 15 characters and no double quote, which
// would end the name early in the data file.
std::string askName(Env& env) {
    for (;;) {
        std::string name = env.tk.inputBox("Enter Vehicle Name, up to 15 characters...", kTitle);
        if (name.empty() || name.size() > kMaxNameLength) {
            env.bell.beep();
        } else if (name.find('"') != std::string::npos) {
            env.bell.beep();
            env.tk.msgBox("A vehicle name cannot contain a double quote (\").", 0, "");
        } else {
            return name;
        }
    }
}

bool fitsInt32(float value) { return core::toInt32(value).has_value(); }

void refuse(Env& env) {
    env.bell.beep();
    refuseTooLarge(env.tk);
}

// Asks until the rounded value fits the int32 record field.
Answer askNumber(Env& env, const char* prompt) {
    for (;;) {
        const double value = core::parseTypedNumber(env.tk.inputBox(prompt, kTitle), env.separators);
        const float single = core::toSingle(value);
        if (fitsInt32(single)) return {value, single};
        refuse(env);
    }
}

// Asks the three mileages until business plus personal stays within the
// vehicle's mileage and their total fits int32.
Mileages askMileages(Env& env) {
    for (;;) {
        Mileages m;
        m.business = askNumber(env, "Enter Year to Date business mileage...");
        m.personal = askNumber(env, "Enter Year to Date personal mileage...");
        m.vehicle = askNumber(env, "Enter Total Current Mileage on Vehicle...");
        if (m.business.value + m.personal.value > m.vehicle.value) {
            env.bell.beep();
            env.tk.msgBox("Vehicle mileage must be at least equal \r to personal + business mileages.", 0, "");
            continue;
        }
        m.total = m.personal.single + m.business.single;
        if (fitsInt32(m.total)) return m;
        refuse(env);
    }
}

int32_t held(float value) { return *core::toInt32(value); }

}  // namespace

std::optional<int> newVehicleEntry(Env& env) {
    if (refusedInClosedYear(env)) return std::nullopt;
    core::ProgramState& s = env.state;
    s.fileManagerMode = core::FileManagerMode::Add;
    if (firstEmptySlot(s) == 0) {
        env.tk.msgBox(kNoEmptySlot, 0, "");
        return std::nullopt;
    }
    const std::string name = askName(env);
    const Answer fuel = askNumber(env, "Enter total year fuel expense to date...");
    const Answer maint = askNumber(env, "Enter total year Maintenance expense...");
    const Answer misc = askNumber(env, "Enter total year to date Misc. (insurance, etc.) expense...");
    const Mileages miles = askMileages(env);
    if (env.tk.msgBox("Save This Vehicle Data?", 1, "Save") != 1) return std::nullopt;
    const int slot = stillEmptySlot(s);
    if (slot == 0) {
        env.tk.msgBox(kNoEmptySlot, 0, "");
        return std::nullopt;
    }
    if (!leftoverRemindersCleared(env, slot)) return std::nullopt;

    s.vehicle = {name,
                 held(fuel.single),
                 held(maint.single),
                 held(misc.single),
                 held(miles.business.single),
                 held(miles.personal.single),
                 held(miles.vehicle.single),
                 held(miles.total)};
    s.clearMileageRun();
    const std::string file = core::slotFileName(slot);
    s.dataFileStamp = core::writeTyped(file, name,
                     {fuel.single, maint.single, misc.single, miles.business.single, miles.personal.single,
                      miles.vehicle.single, miles.total},
                     env.files);
    recordAdded(env, file, s.vehicle);
    s.dataFile = file;
    s.emptyFlag(slot) = false;
    return slot;
}

}  // namespace forms
