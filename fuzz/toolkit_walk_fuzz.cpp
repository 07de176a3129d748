// Any bytes as a walk through the whole program: keys, Alt letters, the
// close command and clicks that open, fill, save and close forms, the
// program started again whenever it quits. Nothing may crash, every save
// must keep the totals honest, and afterwards every data file reads back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "support/forms_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    walk::enterWorkDirectory("fuzz-walk");
    walk::seedFiles();
    walk::SaveWatch saves;
    size_t at = 0;
    const walk::ByteSource bytes = [&]() -> std::optional<uint8_t> {
        if (at == size) return std::nullopt;
        return data[at++];
    };
    while (at < size) {
        const size_t start = at;
        walk::Program program(bytes, saves.ops());
        if (program.run() == walk::Program::End::InputUsedUp || at == start) break;
    }
    std::vector<std::string> problems = walk::dataFileProblems();
    problems.insert(problems.end(), saves.violations.begin(), saves.violations.end());
    for (const std::string& p : problems) std::fprintf(stderr, "walk: %s\n", p.c_str());
    if (!problems.empty()) std::abort();
    return 0;
}
