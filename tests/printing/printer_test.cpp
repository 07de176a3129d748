#include "printing/printer.h"
#include "printing/parallel.h"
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

// Far above the two seconds a stuck server may cost, far below libcups' minute.
constexpr auto kNoHang = std::chrono::seconds(5);

// ---- the parallel port -------------------------------------------------------

TEST(ParallelStatus, OnlyTheReadyByteCounts) {
    EXPECT_TRUE(printing::parallelStatusReady(223));
    for (int status : {222, 95, 255, 0})
        EXPECT_FALSE(printing::parallelStatusReady(status)) << status;
}

using testing_support::readFile;
using testing_support::ScopedTempDir;

TEST(ParallelPrinter, WritesEverythingToTheDevice) {
    ScopedTempDir dir;
    const std::string device = dir.path() + "/lp";
    testing_support::writeFile(device, "");
    printing::ParallelPrinter printer(device);
    const std::string data = std::string(100000, 'x') + "\r\nend\r\n";
    EXPECT_TRUE(printer.print(data));
    EXPECT_EQ(readFile(device), data);
    // A plain file has no printer status.
    EXPECT_FALSE(printer.ready());
}

TEST(ParallelPrinter, MissingDeviceIsNeitherReadyNorPrinted) {
    printing::ParallelPrinter printer("/nonexistent/lp0");
    EXPECT_FALSE(printer.ready());
    EXPECT_FALSE(printer.print("x\r\n"));
}

// ---- CUPS ----------------------------------------------------------------------

// Sets or clears one environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~ScopedEnv() { set(old_ ? old_->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const char* value) {
        if (value) setenv(name_, value, 1);
        else unsetenv(name_);
        // libcups keeps the server it read from CUPS_SERVER until told to read it again.
        cupsSetServer(nullptr);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

template <class F>
auto timed(F&& f) {
    const auto start = Clock::now();
    auto result = f();
    return std::make_pair(result, Clock::now() - start);
}

const char* const kServerScript = PXM_SOURCE_DIR "/scripts/cups-test-server.sh";

// Runs against the private server of scripts/cups-test-server.sh, whose
// default queue's device captures every job's bytes.
class CupsPrinter : public testing::Test {
protected:
    void SetUp() override {
        const char* queue = std::getenv("PXM_TEST_QUEUE");
        const char* dir = std::getenv("PXM_TEST_CUPS_DIR");
        if (!queue || !dir || !std::getenv("CUPS_SERVER"))
            GTEST_SKIP() << "no test print server: run `eval \"$(scripts/cups-test-server.sh start "
                            "DIR)\"` first (sets CUPS_SERVER, PXM_TEST_QUEUE, PXM_TEST_CUPS_DIR)";
        defaultQueue_ = queue;
        serverDir_ = dir;
    }

    void TearDown() override {
        if (ownQueue_.empty()) return;
        EXPECT_TRUE(run("lpadmin -x " + ownQueue_));
        fs::remove(capture_);
    }

    // Adds a queue of this test's own, with its own capture file, and names
    // it in PRINTER: tests that stop a queue or read captured bytes then
    // leave the default queue alone and may run side by side.
    bool addOwnQueue() {
        ownQueue_ = defaultQueue_ + "-" + std::to_string(getpid());
        capture_ = serverDir_ + "/" + ownQueue_ + ".out";
        fs::remove(capture_);
        printer_.set(ownQueue_.c_str());
        return run("lpadmin -p " + ownQueue_ + " -v pxmcapture:" + capture_ + " -E");
    }

    // What the own queue's device received once it holds `size` bytes, or
    // what it holds after ten seconds.
    std::string awaitCapture(std::uintmax_t size) const {
        const auto until = Clock::now() + std::chrono::seconds(10);
        std::error_code ec;
        while (Clock::now() < until && !(fs::file_size(capture_, ec) >= size && !ec))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return readFile(capture_);
    }

    std::string defaultQueue_;
    std::string serverDir_;
    std::string ownQueue_;
    std::string capture_;
    ScopedEnv lpdest_{"LPDEST", nullptr};
    ScopedEnv printer_{"PRINTER", nullptr};
};

TEST_F(CupsPrinter, DefaultQueueIsReady) {
    // The server's default, and the same queue named through PRINTER / LPDEST.
    EXPECT_TRUE(printing::makeSystemPrinter()->ready());
    printer_.set(defaultQueue_.c_str());
    EXPECT_TRUE(printing::makeSystemPrinter()->ready());
    printer_.set(nullptr);
    lpdest_.set(defaultQueue_.c_str());
    EXPECT_TRUE(printing::makeSystemPrinter()->ready());
}

TEST_F(CupsPrinter, JobsArriveByteForByte) {
    ASSERT_TRUE(addOwnQueue());
    std::string report;
    for (int line = 1; line <= 47; ++line)
        report += (line % 5 ? "Line " + std::to_string(line) + "\t$1234.00 \xB0\xDB" : "") + "\r\n";
    std::string large;
    for (char c = 'A'; large.size() < 300000; c = c == 'Z' ? 'A' : c + 1)
        large += std::string(78, c) + "\r\n";

    auto printer = printing::makeSystemPrinter();
    std::string sent;
    for (const std::string& data : {report, std::string("\r\n"), large}) {
        ASSERT_TRUE(printer->print(data));
        sent += data;
        const std::string captured = awaitCapture(sent.size());
        EXPECT_TRUE(captured == sent)
            << "captured " << captured.size() << " bytes, sent " << sent.size();
    }
}

TEST_F(CupsPrinter, StoppedQueueIsNotReady) {
    ASSERT_TRUE(addOwnQueue());
    auto printer = printing::makeSystemPrinter();
    EXPECT_TRUE(printer->ready());
    ASSERT_TRUE(run("cupsdisable " + ownQueue_));
    const auto [ready, took] = timed([&] { return printer->ready(); });
    EXPECT_FALSE(ready);
    EXPECT_LT(took, kNoHang);
}

TEST_F(CupsPrinter, RejectingQueueIsNotReadyAndTakesNoJob) {
    ASSERT_TRUE(addOwnQueue());
    ASSERT_TRUE(run("cupsreject " + ownQueue_));
    auto printer = printing::makeSystemPrinter();
    EXPECT_FALSE(printer->ready());
    EXPECT_FALSE(printer->print("refused\r\n"));
}

TEST_F(CupsPrinter, MissingQueueIsNotReady) {
    printer_.set("pxm-no-such-queue");
    auto printer = printing::makeSystemPrinter();
    EXPECT_FALSE(printer->ready());
    EXPECT_FALSE(printer->print("nowhere\r\n"));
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

// A second private server, stopped while the program would use it.
TEST_F(CupsPrinter, StoppedServerIsNotReady) {
    ScopedTempDir dir;
    ServerGuard second(dir.path());
    ASSERT_TRUE(second.start());
    ScopedEnv server("CUPS_SERVER", (dir.path() + "/cups.sock").c_str());
    auto printer = printing::makeSystemPrinter();
    EXPECT_TRUE(printer->ready());
    ASSERT_TRUE(second.stop());

    const auto [ready, readyTook] = timed([&] { return printer->ready(); });
    EXPECT_FALSE(ready);
    EXPECT_LT(readyTook, kNoHang);
    const auto [printed, printTook] = timed([&] { return printer->print("lost\r\n"); });
    EXPECT_FALSE(printed);
    EXPECT_LT(printTook, kNoHang);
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

TEST_P(CupsSilentServer, IsNotReadyAndTakesNoJob) {
    ScopedTempDir dir;
    SilentServer silent(GetParam().transport, dir.path());
    ScopedEnv server("CUPS_SERVER", silent.address().c_str());
    if (GetParam().namedQueue) printer_.set(defaultQueue_.c_str());
    auto printer = printing::makeSystemPrinter();
    const auto [ready, readyTook] = timed([&] { return printer->ready(); });
    EXPECT_FALSE(ready);
    EXPECT_LT(readyTook, kNoHang);
    const auto [printed, printTook] = timed([&] { return printer->print("stuck\r\n"); });
    EXPECT_FALSE(printed);
    EXPECT_LT(printTook, kNoHang);
}

INSTANTIATE_TEST_SUITE_P(
    Transports, CupsSilentServer,
    testing::Values(SilentCase{"Unix", SilentServer::Transport::Unix, false},
                    SilentCase{"UnixNamedQueue", SilentServer::Transport::Unix, true},
                    SilentCase{"Tcp", SilentServer::Transport::Tcp, false}),
    [](const testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.label); });

}  // namespace
