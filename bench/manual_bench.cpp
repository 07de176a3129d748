// The manual's lines from a 100 MB file of each shape: opening it (what the
// first page waits for) and counting its lines (what Ctrl+End waits for).
// A manual with no CR is searched whole for one before its first line; one
// in UTF-8 is judged whole when its first non-ASCII line is reached.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/manual/manual_text.h"

namespace {

constexpr size_t kBytes = 100 * 1024 * 1024;

// A new file of `kBytes` of lines "<n>. text" ended by `lineEnd`.
std::string manualFile(const std::string& lineEnd, const std::string& text) {
    static int made = 0;
    const std::string path = "/tmp/pxm-manual-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++made);
    std::string bytes;
    bytes.reserve(kBytes + 128);
    for (size_t n = 1; bytes.size() < kBytes; ++n) bytes += std::to_string(n) + ". " + text + lineEnd;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

void run(benchmark::State& state, const std::string& path, bool count) {
    for (auto _ : state) {
        const auto text = core::openManualFile(path);
        std::string scratch;
        benchmark::DoNotOptimize(text->cells(0, 0, 75, scratch).data());
        if (count) benchmark::DoNotOptimize(text->count());
    }
    ::unlink(path.c_str());
}

const std::string kProse = "the vehicle mileage expense fuel record business personal total year";

void BM_OpenCrLf(benchmark::State& s) { run(s, manualFile("\r\n", kProse), false); }
void BM_OpenLfOnly(benchmark::State& s) { run(s, manualFile("\n", kProse), false); }
void BM_OpenUtf8(benchmark::State& s) { run(s, manualFile("\r\n", kProse + " caf\xC3\xA9"), false); }
void BM_CountCrLf(benchmark::State& s) { run(s, manualFile("\r\n", kProse), true); }
BENCHMARK(BM_OpenCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLfOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountCrLf)->Unit(benchmark::kMillisecond);

}  // namespace
