#pragma once
// One print job as the program hands it to the printer.
#include <string>

namespace printing {

struct PrintJob {
    // What the job is called on the print server ("pxm manual"), in code
    // page 437 like everything the program shows.
    std::string name;
    // The pages as the parallel port takes them: code page 437 bytes, each
    // line ended by CR LF.
    std::string text;
};

}  // namespace printing
