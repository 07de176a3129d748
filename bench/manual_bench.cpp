// The manual's lines from a 100 MB file of each shape: opening it (what the
// first page waits for) and counting its lines (what Ctrl+End waits for);
// and a search for the word on its last line, smart case and exact, from
// the top (the count of every match and the way to the last one).
// A manual with no CR is searched whole for one before its first line; one
// in UTF-8 is judged whole when its first non-ASCII line is reached.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/manual/manual_text.h"
#include "forms/manual_search.h"

namespace {

constexpr size_t kBytes = 100 * 1024 * 1024;

// A new file of `kBytes` of lines "<n>. text" ended by `lineEnd`, then `last`.
std::string manualFile(const std::string& lineEnd, const std::string& text, const std::string& last = "") {
    static int made = 0;
    const std::string path = "/tmp/pxm-manual-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++made);
    std::string bytes;
    bytes.reserve(kBytes + 128);
    for (size_t n = 1; bytes.size() < kBytes; ++n) bytes += std::to_string(n) + ". " + text + lineEnd;
    bytes += last;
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

void search(benchmark::State& state, const std::string& path, const std::string& word) {
    for (auto _ : state) {
        const auto text = core::openManualFile(path);
        const forms::ManualSearch found(text, word);
        const auto match = found.atOrAfter({0, 0});
        if (!match || match->at.line + 2 != text->count()) state.SkipWithError("not found on the last line");
    }
    ::unlink(path.c_str());
}

const std::string kProse = "the vehicle mileage expense fuel record business personal total year";

void BM_OpenCrLf(benchmark::State& s) { run(s, manualFile("\r\n", kProse), false); }
void BM_OpenLfOnly(benchmark::State& s) { run(s, manualFile("\n", kProse), false); }
void BM_OpenUtf8(benchmark::State& s) { run(s, manualFile("\r\n", kProse + " caf\xC3\xA9"), false); }
void BM_CountCrLf(benchmark::State& s) { run(s, manualFile("\r\n", kProse), true); }
void BM_SearchLastLine(benchmark::State& s) { search(s, manualFile("\r\n", kProse, "the end: Zanzibar\r\n"), "zanzibar"); }
void BM_SearchLastLineExact(benchmark::State& s) { search(s, manualFile("\r\n", kProse, "the end: Zanzibar\r\n"), "Zanzibar"); }
void BM_SearchLastLineUtf8Tabs(benchmark::State& s) {
    search(s, manualFile("\r\n", "\t" + kProse + " caf\xC3\xA9", "the end:\tZanzibar\r\n"), "zanzibar");
}
BENCHMARK(BM_OpenCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLfOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchLastLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchLastLineExact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchLastLineUtf8Tabs)->Unit(benchmark::kMillisecond);

}  // namespace
