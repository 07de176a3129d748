#pragma once
// The failure name a data-file operation reports, for tables of faults.
#include <string>

#include "core/vehicles/data_file.h"

namespace testing_support {

// The failure's name thrown by `action`, or "" when it succeeds.
template <typename Action>
std::string failureOf(Action&& action) {
    try {
        action();
    } catch (const core::DataFileError& e) {
        return e.failure();
    }
    return "";
}

}  // namespace testing_support
