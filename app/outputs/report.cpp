// --report[=N]: each month's costs and miles, a table and a chart on a
// terminal unless --csv, its bars of block characters in a UTF-8 locale.
#include <langinfo.h>

#include <cstring>
#include <iostream>

#include "app/outputs/circumstances.h"
#include "app/outputs/outputs.h"
#include "core/history/report.h"

namespace app::outputs {

bool report(const Options& o) {
    core::ReportStyle style;
    style.layout = listingLayout(o.csv);
    style.unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    return core::printReport("", o.slot, style, today(), std::cout, std::cerr);
}

}  // namespace app::outputs
