// The viewer's search on 300 MB manuals, beside grep -c of the same text in
// the same file: the worst text for a scan that compares each start anew
// (38 a in lines of 79 a: every start is a match or nearly one; 37 a and
// a b: every start nearly one), and a plain word on the last line of prose. The search counts every match of
// the manual, as Enter in the Search box does, then finds the first; it
// runs in a child process of its own, so that its peak memory is its own.
// Medians over the runs.
//
//     pxm_bench_search [--runs N] [--megabytes N]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/manual/manual_text.h"
#include "forms/manual_search.h"

namespace {

struct Run {
    double ms = 0;
    long peakKb = 0;
    unsigned long long matches = 0;
};

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A file of at least `bytes` of `line` ended by CR LF, then `last`.
std::string manualFile(const std::string& name, size_t bytes, const std::string& line, const std::string& last) {
    const std::string path = "/tmp/pxm-search-bench-" + std::to_string(::getpid()) + "-" + name;
    std::ofstream out(path, std::ios::binary);
    std::string block;
    while (block.size() < (1 << 20)) block += line + "\r\n";
    for (size_t written = 0; written < bytes; written += block.size())
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    out << last;
    return path;
}

// Runs `work` in a child whose standard output is a pipe (grep takes
// /dev/null for -q and stops at the first match); its wall time, peak
// memory and the count it prints.
template <class Work>
Run inChild(Work work) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) std::exit(1);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], 1);
        ::close(pipeEnds[0]);
        work();
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    Run run;
    char text[64] = {};
    for (size_t got = 0; got + 1 < sizeof text;) {
        const ssize_t n = ::read(pipeEnds[0], text + got, sizeof text - 1 - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    run.matches = std::strtoull(text, nullptr, 10);
    ::close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    run.ms = since(start);
    run.peakKb = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) std::exit(1);  // grep: 1 when no line matched
    return run;
}

Run viewerSearch(const std::string& path, const std::string& text) {
    return inChild([&] {
        const auto manual = core::openManualFile(path);
        const forms::ManualSearch search(manual, text);
        if (search.total() > 0 && !search.atOrAfter({0, 0})) ::_exit(2);
        std::printf("%llu\n", static_cast<unsigned long long>(search.total()));
        std::fflush(stdout);
        ::_exit(0);
    });
}

Run grepCount(const std::string& path, const std::string& text, bool ignoreCase) {
    return inChild([&] {
        const char* args[] = {"grep", "-c", ignoreCase ? "-i" : "-F", "-F", "--", text.c_str(), path.c_str(), nullptr};
        ::execvp("grep", const_cast<char* const*>(args));
    });
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Row {
    const char* name;
    std::vector<Run> runs;
    double ms() const {
        std::vector<double> v;
        for (const Run& r : runs) v.push_back(r.ms);
        return median(v);
    }
    double peak() const {
        std::vector<double> v;
        for (const Run& r : runs) v.push_back(static_cast<double>(r.peakKb));
        return median(v);
    }
};

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    size_t megabytes = 300;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--megabytes") == 0) megabytes = static_cast<size_t>(std::atol(argv[i + 1]));
    }
    const std::string worstText(38, 'a');
    const std::string worst = manualFile("worst", megabytes << 20, std::string(79, 'a'), "");
    const std::string prose = manualFile("prose", megabytes << 20,
                                         "the vehicle mileage expense fuel record business personal total year",
                                         "the end: Zanzibar\r\n");
    const std::string nearText = std::string(37, 'a') + "b";
    Row rows[] = {{"viewer: 38 a in lines of 79 a", {}},
                  {"grep -c -F: the same", {}},
                  {"viewer: 37 a and b in the same (none)", {}},
                  {"grep -c -F: the same", {}},
                  {"viewer: zanzibar (smart case), last line", {}},
                  {"grep -c -i: the same", {}}};
    grepCount(worst, worstText, false);  // both files in the page cache for every run alike
    grepCount(prose, "zanzibar", true);
    for (int r = 0; r < runs; ++r) {
        rows[0].runs.push_back(viewerSearch(worst, worstText));
        rows[1].runs.push_back(grepCount(worst, worstText, false));
        rows[2].runs.push_back(viewerSearch(worst, nearText));
        rows[3].runs.push_back(grepCount(worst, nearText, false));
        rows[4].runs.push_back(viewerSearch(prose, "zanzibar"));
        rows[5].runs.push_back(grepCount(prose, "zanzibar", true));
    }
    ::unlink(worst.c_str());
    ::unlink(prose.c_str());

    std::printf("manuals of %zu MB, %d runs\n\n", megabytes, runs);
    std::printf("| measure (median)                          |  wall (ms) | peak (kB) | matches, lines |\n");
    std::printf("|-------------------------------------------|------------|-----------|----------------|\n");
    for (const Row& row : rows)
        std::printf("| %-41s | %10.1f | %9.0f | %14llu |\n", row.name, row.ms(), row.peak(), row.runs.front().matches);
    std::printf("\nTargets (none is a test):\n");
    for (int i : {0, 2, 4})
        std::printf("- [%s] %s: %.1f ms <= 500 ms\n", rows[i].ms() <= 500 ? "met" : "MISSED", rows[i].name, rows[i].ms());
    return 0;
}
