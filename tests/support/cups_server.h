#pragma once
// Tests against the private server of scripts/cups-test-server.sh: its
// default queue "pxmtest" (no printer description, so CUPS hands the job
// to the device as sent) and the PDF printer description its second queue
// uses. Each test adds the queues it prints to, each with a capture file of
// its own, so tests may run side by side.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "printing/print_job.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace testing_support {

// Far above the two seconds a stuck server may cost, far below libcups' minute.
inline constexpr auto kNoHang = std::chrono::seconds(5);

inline bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

template <class F>
auto timed(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    auto result = f();
    return std::make_pair(result, std::chrono::steady_clock::now() - start);
}

inline printing::PrintJob job(std::string name, std::string text) {
    return {std::move(name), std::move(text)};
}

// A job as the server lists it.
struct ServerJob {
    int id;
    std::string title;
    ipp_jstate_t state;
};

class CupsPrinter : public testing::Test {
public:
    // The jobs the server knows on `queue`, finished ones included.
    static std::vector<ServerJob> jobsOnQueue(const std::string& queue);
    // The job titled `title` on `queue` once it has finished (completed,
    // aborted or cancelled), within 30 seconds.
    static std::optional<ServerJob> awaitFinished(const std::string& queue, const std::string& title);

protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a queue named after this test and `suffix` whose device appends
    // to capture(suffix); `ppd` gives it that printer description, else it
    // is raw. Returns the queue's name.
    std::string addQueue(const std::string& suffix, const std::string& ppd = "");
    std::string capture(const std::string& suffix) const;

    std::string defaultQueue_;
    std::string serverDir_;
    std::string pdfPpd_;
    std::string ownPrefix_;
    std::vector<std::string> ownQueues_;
    ScopedTempDir home_;  // HOME and CUPS_SERVERROOT: no lpoptions default of the machine's counts
    ScopedEnv homeEnv_{"HOME", home_.path().c_str()};
    ScopedEnv rootEnv_{"CUPS_SERVERROOT", home_.path().c_str()};
    ScopedEnv lpdest_{"LPDEST", nullptr};
    ScopedEnv printer_{"PRINTER", nullptr};
};

}  // namespace testing_support
