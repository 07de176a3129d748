// A long random walk through every form (fixed seed): keys and clicks that
// open, fill, save and close forms, the program started again whenever it
// quits. Nothing may crash or fail, every data file reads back throughout,
// no save lets a total wrap around, and memory stays flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <string>

#include "support/forms_walk.h"
#include "support/sanitizers.h"
#include "support/temp_dir.h"

namespace {

using toolkit::FormId;

using testing_support::kAddressSanitizer;

// The sanitizers make each event many times slower.
constexpr size_t kEvents = kAddressSanitizer ? 40'000 : 100'000;
constexpr size_t kWarmUpEvents = 1'000;
constexpr long kMemoryMarginKb = 2 * 1024;

// Resident memory of this process in kB, from /proc/self/status.
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

TEST(Soak, RandomKeysAndClicksThroughEveryForm) {
    if (kAddressSanitizer)
        std::printf("note: AddressSanitizer build: %zu events instead of 100000, and memory is not compared "
                    "(its quarantine keeps freed memory)\n",
                    kEvents);
    testing_support::ScopedTempDir dir;
    walk::seedFiles();
    walk::SaveWatch saves;

    std::mt19937 random(20260307);
    std::uniform_int_distribution<int> byte(0, 255);
    size_t before = 0;  // events of the runs that have ended
    walk::Program* current = nullptr;
    long warmKb = 0;
    std::set<FormId> reached;  // forms that had the focus (a box: none)
    const walk::ByteSource bytes = [&]() -> std::optional<uint8_t> {
        if (const toolkit::Form* f = current->tk.activeForm()) reached.insert(f->id());
        const size_t done = before + current->source.delivered();
        if (done >= kWarmUpEvents && warmKb == 0) warmKb = residentKb();
        if (done >= kEvents) return std::nullopt;
        return static_cast<uint8_t>(byte(random));
    };

    int runs = 0, failures = 0;
    while (before < kEvents) {
        walk::Program program(bytes, saves.ops());
        current = &program;
        if (program.run() == walk::Program::End::DataFileError) ++failures;
        before += program.source.delivered();
        current = nullptr;
        ++runs;
        const auto problems = walk::dataFileProblems();
        ASSERT_TRUE(problems.empty()) << "after run " << runs << ", event " << before << ": " << problems.front();
    }
    const long endKb = residentKb();
    std::printf("%zu events in %d runs, %d saves; resident memory %ld kB after %zu events, %ld kB at the end\n",
                before, runs, saves.saves, warmKb, kWarmUpEvents, endKb);

    EXPECT_EQ(failures, 0) << "a data-file failure ended a run";
    for (const std::string& v : saves.violations) ADD_FAILURE() << v;
    EXPECT_GT(saves.saves, static_cast<int>(kEvents / 1000)) << "the walk hardly ever saved";
    const std::set<FormId> everyForm = {FormId::MainMenu,   FormId::Expenses,     FormId::Mileage, FormId::Statistics, FormId::FileManager,
                                        FormId::Calculator, FormId::ManualViewer, FormId::About,   FormId::Trips,
                                        FormId::Reminders,  FormId::ReminderEntry, FormId{}};
    EXPECT_TRUE(std::includes(reached.begin(), reached.end(), everyForm.begin(), everyForm.end()))
        << ::testing::PrintToString(reached);
    if (!kAddressSanitizer) {
        EXPECT_LE(endKb - warmKb, kMemoryMarginKb);
    }
}

}  // namespace
