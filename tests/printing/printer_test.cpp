// Readiness and the choice of printer: the parallel port, the CUPS queue
// chosen or the server's default, and every way a server can fail.
#include "printing/printer.h"
#include "printing/parallel.h"
#include "support/cups_server.h"
#include "support/temp_dir.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// ---- the parallel port -------------------------------------------------------

TEST(ParallelStatus, OnlyTheReadyByteCounts) {
    EXPECT_TRUE(printing::parallelStatusReady(223));
    for (int status : {222, 95, 255, 0})
        EXPECT_FALSE(printing::parallelStatusReady(status)) << status;
}

using namespace testing_support;

TEST(ParallelPrinter, WritesEverythingToTheDevice) {
    ScopedTempDir dir;
    const std::string device = dir.path() + "/lp";
    testing_support::writeFile(device, "");
    printing::ParallelPrinter printer(device);
    // Code page 437 bytes and CR LF, as they are.
    const std::string data = std::string(100000, 'x') + "\r\nCaf\x82 \xB0\xDB\r\n";
    EXPECT_TRUE(printer.print(job("pxm manual", data)));
    EXPECT_EQ(readFile(device), data);
    // A plain file has no printer status.
    EXPECT_FALSE(printer.ready());
}

TEST(ParallelPrinter, MissingDeviceIsNeitherReadyNorPrinted) {
    printing::ParallelPrinter printer("/nonexistent/lp0");
    EXPECT_FALSE(printer.ready());
    EXPECT_FALSE(printer.print(job("pxm manual", "x\r\n")));
}

// ---- CUPS ----------------------------------------------------------------------

const char* const kServerScript = PXM_SOURCE_DIR "/scripts/cups-test-server.sh";

// A plain file standing in for the parallel port: it takes jobs but has no
// printer status, so it is never ready.
struct FakePort {
    FakePort() { writeFile(path, ""); }
    ~FakePort() { std::filesystem::remove(path); }
    std::string path = std::filesystem::temp_directory_path() / ("pxm-port-" + std::to_string(getpid()));
};

// The jobs titled `title` that any of `queues` holds, as "queue" strings.
std::vector<std::string> queuesHolding(const std::vector<std::string>& queues, const std::string& title) {
    std::vector<std::string> found;
    for (const std::string& queue : queues)
        for (const ServerJob& j : CupsPrinter::jobsOnQueue(queue))
            if (j.title == title) found.push_back(queue);
    return found;
}

TEST_F(CupsPrinter, DefaultQueueIsReady) {
    // The server's default, and the same queue named through PRINTER / LPDEST.
    EXPECT_TRUE(printing::makeSystemPrinter()->ready());
    printer_.set(defaultQueue_.c_str());
    EXPECT_TRUE(printing::makeSystemPrinter()->ready());
    printer_.set(nullptr);
    lpdest_.set(defaultQueue_.c_str());
    EXPECT_TRUE(printing::makeSystemPrinter()->ready());
}

// LPDEST, then PRINTER, then the lpoptions default. (The server's default
// is left to a second server below: jobs on the shared default queue would
// land amid the end-to-end journeys' own.)
TEST_F(CupsPrinter, JobGoesToTheChosenQueue) {
    const std::string byLpdest = addQueue("lpdest"), byPrinter = addQueue("printer"),
                      byOptions = addQueue("options");
    const std::vector<std::string> all = {byLpdest, byPrinter, byOptions, defaultQueue_};
    struct Case {
        const char* label;
        const char* lpdest;
        const char* printer;
        bool lpoptions;  // the system's lpoptions names byOptions as the default
        const std::string& expected;
    } const cases[] = {
        {"all three", byLpdest.c_str(), byPrinter.c_str(), true, byLpdest},
        {"PRINTER and lpoptions", nullptr, byPrinter.c_str(), true, byPrinter},
        {"PRINTER=lp and lpoptions", nullptr, "lp", true, byOptions},
        {"lpoptions", nullptr, nullptr, true, byOptions},
    };
    FakePort port;
    for (const Case& c : cases) {
        lpdest_.set(c.lpdest);
        printer_.set(c.printer);
        std::filesystem::remove(home_.path() + "/lpoptions");
        if (c.lpoptions) writeFile(home_.path() + "/lpoptions", "Default " + byOptions + "\n");
        const std::string title = ownPrefix_ + " " + c.label;
        auto printer = printing::makeSystemPrinter(port.path);
        EXPECT_TRUE(printer->ready()) << c.label;
        ASSERT_TRUE(printer->print(job(title, "chosen\r\n"))) << c.label;
        EXPECT_EQ(queuesHolding(all, title), std::vector<std::string>{c.expected}) << c.label;
    }
    EXPECT_EQ(readFile(port.path), "");
}

TEST_F(CupsPrinter, StoppedQueueIsNotReady) {
    printer_.set(addQueue("stopped").c_str());
    auto printer = printing::makeSystemPrinter();
    EXPECT_TRUE(printer->ready());
    ASSERT_TRUE(run("cupsdisable " + ownQueues_.back()));
    const auto [ready, took] = timed([&] { return printer->ready(); });
    EXPECT_FALSE(ready);
    EXPECT_LT(took, kNoHang);
}

TEST_F(CupsPrinter, RejectingQueueIsNotReadyAndTakesNoJob) {
    printer_.set(addQueue("rejecting").c_str());
    ASSERT_TRUE(run("cupsreject " + ownQueues_.back()));
    auto printer = printing::makeSystemPrinter();
    EXPECT_FALSE(printer->ready());
    EXPECT_FALSE(printer->print(job("refused", "refused\r\n")));
    EXPECT_TRUE(jobsOnQueue(ownQueues_.back()).empty());
}

// A chosen queue that does not exist: nothing prints, neither on the
// server's default queue nor on the parallel port.
TEST_F(CupsPrinter, MissingChosenQueueIsNotReadyAndPrintsNowhere) {
    FakePort port;
    for (ScopedEnv* chooser : {&lpdest_, &printer_}) {
        chooser->set("pxm-no-such-queue");
        auto printer = printing::makeSystemPrinter(port.path);
        EXPECT_FALSE(printer->ready());
        const std::string title = ownPrefix_ + " nowhere";
        EXPECT_FALSE(printer->print(job(title, "nowhere\r\n")));
        EXPECT_TRUE(queuesHolding({defaultQueue_}, title).empty());
        chooser->set(nullptr);
    }
    writeFile(home_.path() + "/lpoptions", "Default pxm-no-such-queue\n");
    EXPECT_FALSE(printing::makeSystemPrinter(port.path)->print(job("nowhere", "nowhere\r\n")));
    EXPECT_EQ(readFile(port.path), "");
}

// Stops the private server in `dir` when it goes out of scope.
class ServerGuard {
public:
    explicit ServerGuard(std::string dir) : dir_(std::move(dir)) {}
    ~ServerGuard() { stop(); }
    bool start() const { return run(script("start") + " >/dev/null"); }
    bool stop() const { return run(script("stop")); }

private:
    std::string script(const char* command) const {
        return std::string(kServerScript) + " " + command + " " + dir_;
    }

    std::string dir_;
};

// A second private server: with nothing chosen the job goes to its default
// queue; without a default queue, to the parallel port; once it is stopped,
// the server CUPS_SERVER names is not ready and the port is not used.
TEST_F(CupsPrinter, ServersDefaultThenThePortAndStoppedServerIsNotReady) {
    ScopedTempDir dir;
    ServerGuard second(dir.path());
    ASSERT_TRUE(second.start());
    const std::string socket = dir.path() + "/cups.sock";
    ScopedEnv server("CUPS_SERVER", socket.c_str());
    FakePort port;
    auto printer = printing::makeSystemPrinter(port.path);
    EXPECT_TRUE(printer->ready());
    ASSERT_TRUE(printer->print(job("by default", "Caf\x82\r\n")));
    const std::optional<ServerJob> done = awaitFinished(defaultQueue_, "by default");
    ASSERT_TRUE(done);
    EXPECT_EQ(done->state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(readFile(dir.path() + "/capture.out"), "Caf\xC3\xA9\r\n");

    ASSERT_TRUE(run("lpadmin -h " + socket + " -x " + defaultQueue_));
    EXPECT_FALSE(printer->ready());  // the port's stand-in has no printer status
    ASSERT_TRUE(printer->print(job("pxm summary: Caf\x82", "Caf\x82\r\n")));
    EXPECT_EQ(readFile(port.path), "Caf\x82\r\n");

    ASSERT_TRUE(second.stop());
    writeFile(port.path, "");
    const auto [ready, readyTook] = timed([&] { return printer->ready(); });
    EXPECT_FALSE(ready);
    EXPECT_LT(readyTook, kNoHang);
    const auto [printed, printTook] = timed([&] { return printer->print(job("lost", "lost\r\n")); });
    EXPECT_FALSE(printed);
    EXPECT_LT(printTook, kNoHang);
    EXPECT_EQ(readFile(port.path), "");
}

// With no CUPS_SERVER and nothing listening where the system's server would
// be, CUPS has no say: the parallel port prints.
TEST_F(CupsPrinter, NoServerRunningUsesThePort) {
    ScopedEnv server("CUPS_SERVER", nullptr);
    cupsSetServer((home_.path() + "/nobody-listens.sock").c_str());
    FakePort port;
    auto printer = printing::makeSystemPrinter(port.path);
    EXPECT_FALSE(printer->ready());
    EXPECT_TRUE(printer->print(job("pxm manual", "manual\r\n")));
    EXPECT_EQ(readFile(port.path), "manual\r\n");
    cupsSetServer(nullptr);
}

// Accepts connections on a unix socket or a loopback TCP port and never
// answers, like a print server that hangs.
class SilentServer {
public:
    enum class Transport { Unix, Tcp };

    SilentServer(Transport transport, const std::string& dir) {
        if (transport == Transport::Unix) {
            fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            address_ = dir + "/silent.sock";
            address_.copy(addr.sun_path, sizeof addr.sun_path - 1);
            if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
                throw std::runtime_error("bind failed");
        } else {
            fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t len = sizeof addr;
            if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
                getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
                throw std::runtime_error("bind failed");
            address_ = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
        }
        if (listen(fd_, 8) != 0) throw std::runtime_error("listen failed");
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd p{fd_, POLLIN, 0};
                if (poll(&p, 1, 50) == 1) {
                    const int fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
                    if (fd >= 0) accepted_.push_back(fd);
                }
            }
        });
    }

    ~SilentServer() {
        stop_ = true;
        thread_.join();
        for (int fd : accepted_) close(fd);
        close(fd_);
    }

    // The server's address as CUPS_SERVER names it.
    const std::string& address() const { return address_; }

private:
    int fd_ = -1;
    std::string address_;
    std::vector<int> accepted_;  // held open, never read or written
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

struct SilentCase {
    const char* label;
    SilentServer::Transport transport;
    bool namedQueue;  // PRINTER names the queue, else the server is asked for its default
};

void PrintTo(const SilentCase& c, std::ostream* out) { *out << c.label; }

class CupsSilentServer : public CupsPrinter, public testing::WithParamInterface<SilentCase> {};

// Not ready, and the port is not used either: a server is there, it only
// does not answer.
TEST_P(CupsSilentServer, IsNotReadyAndTakesNoJob) {
    ScopedTempDir dir;
    SilentServer silent(GetParam().transport, dir.path());
    ScopedEnv server("CUPS_SERVER", silent.address().c_str());
    if (GetParam().namedQueue) printer_.set(defaultQueue_.c_str());
    FakePort port;
    auto printer = printing::makeSystemPrinter(port.path);
    const auto [ready, readyTook] = timed([&] { return printer->ready(); });
    EXPECT_FALSE(ready);
    EXPECT_LT(readyTook, kNoHang);
    const auto [printed, printTook] = timed([&] { return printer->print(job("stuck", "stuck\r\n")); });
    EXPECT_FALSE(printed);
    EXPECT_LT(printTook, kNoHang);
    EXPECT_EQ(readFile(port.path), "");
}

INSTANTIATE_TEST_SUITE_P(
    Transports, CupsSilentServer,
    testing::Values(SilentCase{"Unix", SilentServer::Transport::Unix, false},
                    SilentCase{"UnixNamedQueue", SilentServer::Transport::Unix, true},
                    SilentCase{"Tcp", SilentServer::Transport::Tcp, false}),
    [](const testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.label); });

}  // namespace
