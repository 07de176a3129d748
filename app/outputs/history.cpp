// --history[=N]: the history of saves, a table on a terminal unless --csv.
#include <iostream>

#include "app/outputs/circumstances.h"
#include "app/outputs/outputs.h"
#include "core/history/history_listing.h"

namespace app::outputs {

bool history(const Options& o) {
    return core::printHistory("", o.slot, listingLayout(o.csv), std::cout, std::cerr);
}

}  // namespace app::outputs
