#pragma once
// What --add-reminder and --done share: a refusal told, a closed year
// refused, the vehicle a reminder is for. Both work in the data directory
// now current.
#include <iostream>

#include "core/files/file_failure.h"
#include "core/reminders/reminder_book.h"
#include "core/reminders/reminders_file.h"
#include "core/vehicles/data_dir_files.h"
#include "core/vehicles/state.h"

namespace app::outputs {

// Runs `work`, telling what it throws on standard error as a refusal.
template <typename Work>
bool told(Work&& work) {
    try {
        return work();
    } catch (const core::DataFileError& e) {
        return core::report(std::cerr, e);
    } catch (const core::ReminderFileError& e) {
        std::cerr << "pxm: " << e.what() << '\n';
    } catch (const core::ReminderRefused& e) {
        std::cerr << "pxm: " << e.what() << '\n';
    }
    return false;
}

// True, told, when the data directory is a closed year, where nothing changes.
bool refusedInClosedYear();

// The vehicle of `slot`; a refusal when the slot holds none.
core::VehicleRecord vehicleOf(int slot);

}  // namespace app::outputs
