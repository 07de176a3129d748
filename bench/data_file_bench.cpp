// Reading and saving vehicle data files: the record of an ordinary file, a
// huge sparse file that holds no record, and a save on each of its two ways.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/vehicles/data_file.h"

namespace {

const core::VehicleRecord kBlueVan{"Blue van", 1234, 56, 789, 4500, 1200, 35200, 5700};

// A fresh directory to work in for the lifetime of the object.
struct WorkDir {
    std::string path;
    WorkDir() {
        char name[] = "/tmp/pxm-bench-files-XXXXXX";
        if (!::mkdtemp(name)) std::abort();
        path = name;
    }
    ~WorkDir() { std::filesystem::remove_all(path); }
    std::string file(const char* name) const { return path + "/" + name; }
};

void BM_ReadRecord(benchmark::State& state) {
    const WorkDir dir;
    const std::string file = dir.file("VEH.001");
    core::writeRecord(file, kBlueVan);
    core::VehicleRecord record;
    for (auto _ : state) benchmark::DoNotOptimize(core::readRecord(file, record));
}
BENCHMARK(BM_ReadRecord);

// 2 GB of holes: the reader gives up at its limit instead of at the end.
void BM_ReadHugeSparseFile(benchmark::State& state) {
    const WorkDir dir;
    const std::string file = dir.file("VEH.001");
    std::fclose(std::fopen(file.c_str(), "wb"));
    std::filesystem::resize_file(file, std::uintmax_t{2} << 30);
    core::VehicleRecord record;
    for (auto _ : state) {
        try {
            core::readRecord(file, record);
        } catch (const core::DataFileError&) {
        }
    }
}
BENCHMARK(BM_ReadHugeSparseFile)->Unit(benchmark::kMillisecond);

void BM_SaveReplacing(benchmark::State& state) {
    const WorkDir dir;
    const std::string file = dir.file("VEH.001");
    for (auto _ : state) core::writeRecord(file, kBlueVan);
}
BENCHMARK(BM_SaveReplacing)->Unit(benchmark::kMicrosecond);

// A second hard link makes every save a rewrite in place.
void BM_SaveInPlace(benchmark::State& state) {
    const WorkDir dir;
    const std::string file = dir.file("VEH.001");
    core::writeRecord(file, kBlueVan);
    std::filesystem::create_hard_link(file, dir.file("link"));
    for (auto _ : state) core::writeRecord(file, kBlueVan);
}
BENCHMARK(BM_SaveInPlace)->Unit(benchmark::kMicrosecond);

}  // namespace
