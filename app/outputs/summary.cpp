// --summary[=N]: the printed summary of slot N (1).
#include <iostream>

#include "app/outputs/circumstances.h"
#include "app/outputs/outputs.h"
#include "core/history/summary.h"

namespace app::outputs {

bool summary(const Options& o) { return core::printSummary("", o.slot.value_or(1), today(), std::cout, std::cerr); }

}  // namespace app::outputs
