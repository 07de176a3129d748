// --verify [--anchor=HEX]: the history, the record of completions and the
// trip log, each checked whole, and told one after the other.
#include <iostream>

#include "app/outputs/outputs.h"
#include "core/history/verify.h"
#include "core/reminders/services_verify.h"
#include "core/trips/trips_verify.h"

namespace app::outputs {

bool verify(const Options& o) {
    const bool history = core::printVerify("", std::cout, std::cerr, o.anchor);
    const bool services = core::printServicesCheck("", std::cout);
    return core::printTripsVerify("", std::cout) && services && history;
}

}  // namespace app::outputs
