// --verify, --report and --close-year on a history of ten years' size:
// 22,000 lines of five vehicles, 2017 to 2026, every line chained.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/history/close_year.h"
#include "core/history/history.h"
#include "core/history/history_chain.h"
#include "core/history/report.h"
#include "core/history/verify.h"
#include "core/vehicles/data_file.h"
#include "core/vehicles/file_names.h"

namespace {

// The five Added rows are part of this count: the mileage and expenses loop starts at 5, so 5 +
// 21,995 rows make 22,000. The header line comes on top.
constexpr int kLines = 22000;
constexpr std::time_t kStart = 1483272000;  // 2017-01-01 12:00 UTC
// Integer division gives 14,334 seconds, a little under four hours. After 21,995 steps the last
// line falls on 29 December 2026, so no row slips into 2027.
constexpr std::time_t kStep = 10 * 365 * 86400 / kLines;

// A data directory with the ten years' history and the five vehicles as
// its last lines leave them.
struct TenYears {
    std::string path;
    std::size_t bytes = 0;
    TenYears() {
        // An array and not a pointer to the literal, because mkdtemp writes the name it made over
        // the X's.
        char name[] = "/tmp/pxm-bench-history-XXXXXX";
        if (!::mkdtemp(name)) std::abort();
        path = name;
        ::setenv("TZ", "UTC0", 1);
        core::VehicleRecord vehicles[5];
        std::string text = core::csvLine(core::chainedHistoryHeader());
        std::string chain;
        std::time_t when = kStart;
        for (int slot = 1; slot <= 5; ++slot) {
            vehicles[slot - 1] = {"Vehicle " + std::to_string(slot), 100, 20, 300, 1000, 500, 20000, 1500};
            text += core::chainedLine(chain, core::vehicleRow(core::HistoryEvent::Added, core::slotFileName(slot),
                                                              vehicles[slot - 1], when));
        }
        // i = 5 goes to slot 1 as mileage and i = 10 to slot 1 again as expenses. Five is odd, so
        // each vehicle also alternates between the two kinds of row.
        for (int i = 5; i < kLines; ++i) {
            const int slot = i % 5 + 1;
            core::VehicleRecord& v = vehicles[slot - 1];
            const core::VehicleRecord before = v;
            const bool expenses = i % 2 == 0;
            if (expenses) {
                // Fuel and misc grow even when i % 7 is 0, so before and after differ on each
                // expenses row and changeRow has a change to describe.
                v.fuelTotal += 45, v.maintenanceTotal += i % 7, v.miscTotal += 3;
            } else {
                // 120 + 30 = 150: the total and the odometer move by the business and personal
                // miles together.
                v.businessMiles += 120, v.personalMiles += 30, v.totalMiles += 150, v.odometer += 150;
            }
            when += kStep;
            text += core::chainedLine(chain, *core::changeRow(expenses ? core::HistoryEvent::Expenses
                                                                       : core::HistoryEvent::Mileage,
                                                              core::slotFileName(slot), before, v, when));
        }
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a benchmark opens it.
        std::ofstream(path + "/history.csv", std::ios::binary) << text;
        bytes = text.size();
        for (int slot = 1; slot <= 5; ++slot) core::writeRecord(path + "/" + core::slotFileName(slot), vehicles[slot - 1]);
    }
    ~TenYears() { std::filesystem::remove_all(path); }
};

// Built on the first call and shared by the three benchmarks, each of which asks for it before its
// timed loop. The directory goes when the static is destroyed at exit.
const TenYears& tenYears() {
    static const TenYears data;
    return data;
}

void BM_Verify(benchmark::State& state) {
    const TenYears& data = tenYears();
    for (auto _ : state) {
        std::ostringstream out, err;
        if (!core::printVerify(data.path, out, err)) state.SkipWithError(out.str().c_str());
    }
    state.counters["lines"] = kLines;
    state.counters["MB"] = static_cast<double>(data.bytes) / 1e6;
}
BENCHMARK(BM_Verify)->Unit(benchmark::kMillisecond);

void BM_Report(benchmark::State& state) {
    const TenYears& data = tenYears();
    const core::ReportStyle style{core::ListingLayout::Table, true};
    for (auto _ : state) {
        std::ostringstream out, err;
        core::printReport(data.path, std::nullopt, style, {2026, 12, 31}, out, err);
        benchmark::DoNotOptimize(out.str());
    }
}
BENCHMARK(BM_Report)->Unit(benchmark::kMillisecond);

// Each close on a fresh copy of the ten years; the copy is not timed. The
// first year is closed late: its end is read from the history, and the nine
// years after it are counted again from there.
void BM_CloseYear(benchmark::State& state) {
    const TenYears& data = tenYears();
    // Beside the original and not inside it, so the copy never takes in itself and the shared
    // history stays unchanged.
    const std::string copy = data.path + "-close";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(copy);
        std::filesystem::copy(data.path, copy);
        state.ResumeTiming();
        std::ostringstream out, err;
        // This moment is 83,670 seconds after the last history line, so the close is later than
        // every row it reads.
        if (!core::closeYear(copy, 2017, {2027, 1, 3}, kStart + 10 * 365 * 86400L, out, err))
            state.SkipWithError(err.str().c_str());
    }
    // Deleting the entries of a directory needs write permission on it, so the owner's rights are
    // set before the removal.
    std::filesystem::permissions(copy + "/2017", std::filesystem::perms::owner_all);
    std::filesystem::remove_all(copy);
}
BENCHMARK(BM_CloseYear)->Unit(benchmark::kMillisecond);

}  // namespace
