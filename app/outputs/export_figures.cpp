// --export: every vehicle's figures as CSV.
#include <iostream>

#include "app/outputs/outputs.h"
#include "core/history/export.h"

namespace app::outputs {

bool exportFigures(const Options&) { return core::printExport("", std::cout, std::cerr); }

}  // namespace app::outputs
