/*
 * Checks the two printer back ends by what a caller can see: whether ready() and print() say yes,
 * and which bytes arrive. The parallel port is played by a plain file; the CUPS tests need a
 * private server named in the environment and are skipped without one. The CUPS fixture clears
 * LPDEST and PRINTER before each test and puts the queue back afterwards, so a test may stop it or
 * make it refuse jobs. Dead and silent servers are reached by pointing CUPS_SERVER elsewhere for
 * one scope, and there the calls are also timed.
 */
#include "ui/printer.h"
#include "ui/printer_parallel.h"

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
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Far above the two seconds a stuck server may cost, far below libcups' minute.
constexpr auto kNoHang = std::chrono::seconds(5);

// ---- the parallel port -------------------------------------------------------

TEST(ParallelStatus, OnlyTheReadyByteCounts) {
    EXPECT_TRUE(ui::parallelStatusReady(223));
    // The near misses rule out looser tests: 222 differs from 223 only in the lowest bit and 95
    // only in the highest, while 255 has every bit of 223 set and would pass a mask check.
    for (int status : {222, 95, 255, 0, 0x5F, 0xDE})
        EXPECT_FALSE(ui::parallelStatusReady(status)) << status;
}

class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X's in place, so it needs a writable string that ends in them.
        std::string name = (fs::temp_directory_path() / "pxm-printer-XXXXXX").string();
        if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
        path_ = name;
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Binary and unconverted, so CR LF and high bytes compare exactly. A file that cannot be opened
// reads as an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ParallelPrinter, WritesEverythingToTheDevice) {
    TempDir dir;
    const fs::path device = dir.path() / "lp";
    std::ofstream(device).close();
    ui::ParallelPrinter printer(device.string());
    // 100,007 bytes; the short last line shows up a write that stops early.
    const std::string data = std::string(100000, 'x') + "\r\nend\r\n";
    EXPECT_TRUE(printer.print(data));
    EXPECT_EQ(readFile(device), data);
    // A plain file has no printer status.
    EXPECT_FALSE(printer.ready());
}

TEST(ParallelPrinter, MissingDeviceIsNeitherReadyNorPrinted) {
    // The directory is missing too, so even an open that creates files would fail.
    ui::ParallelPrinter printer("/nonexistent/lp0");
    EXPECT_FALSE(printer.ready());
    EXPECT_FALSE(printer.print("x\r\n"));
}

// ---- CUPS ----------------------------------------------------------------------

// Sets or clears one environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied because setenv may invalidate getenv's pointer. An empty
        // optional means the variable was unset, which is not the same as set to an empty string.
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~ScopedEnv() { set(old_ ? old_->c_str() : nullptr); }
    // A copy would restore the variable a second time, perhaps after a later change.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const char* value) {
        if (value) setenv(name_, value, 1);
        else unsetenv(name_);
        // libcups keeps the server it read from CUPS_SERVER until told to read it again.
        cupsSetServer(nullptr);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

// The command goes through the shell, so callers may use && and redirection; true means exit
// status 0.
bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Returns the result by value with the time taken, for the caller to unpack as a pair.
template <class F>
auto timed(F&& f) {
    const auto start = Clock::now();
    auto result = f();
    return std::make_pair(result, Clock::now() - start);
}

const char* const kServerScript = PXM_SOURCE_DIR "/scripts/cups-test-server.sh";

// Runs against the private server of scripts/cups-test-server.sh, whose
// default queue captures every job's bytes.
class CupsPrinter : public testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves queue_ empty. The test body is then not run but TearDown still is,
        // which is why that checks queue_ first.
        const char* queue = std::getenv("PXM_TEST_QUEUE");
        const char* capture = std::getenv("PXM_TEST_CAPTURE");
        if (!queue || !capture || !std::getenv("CUPS_SERVER"))
            GTEST_SKIP() << "no test print server: run `eval \"$(scripts/cups-test-server.sh start "
                            "DIR)\"` first (sets CUPS_SERVER, PXM_TEST_QUEUE, PXM_TEST_CAPTURE)";
        queue_ = queue;
        capture_ = capture;
    }

    // Puts the queue back as the server script leaves it.
    void TearDown() override {
        if (!queue_.empty()) {
            EXPECT_TRUE(run("cupsenable " + queue_ + " && cupsaccept " + queue_));
        }
    }

    // Waits for the capture file to grow by `size` bytes from `from` and returns them.
    std::string awaitCapture(std::uintmax_t from, std::size_t size) const {
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < until) {
            std::error_code ec;
            if (fs::file_size(capture_, ec) >= from + size) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // The capture file holds earlier jobs as well, so the first `from` bytes are dropped.
        // After a time-out the comparison in the caller fails and shows what did arrive.
        return readFile(capture_).substr(from);
    }

    std::string queue_;
    fs::path capture_;
    // Members, so both variables are cleared before SetUp and restored after TearDown. A PRINTER
    // set in the developer's shell would otherwise name some other queue.
    ScopedEnv lpdest_{"LPDEST", nullptr};
    ScopedEnv printer_{"PRINTER", nullptr};
};

TEST_F(CupsPrinter, DefaultQueueIsReady) {
    // The server's default, and the same queue named through PRINTER / LPDEST.
    EXPECT_TRUE(ui::makeSystemPrinter()->ready());
    printer_.set(queue_.c_str());
    EXPECT_TRUE(ui::makeSystemPrinter()->ready());
    // Cleared first, so that LPDEST alone names the queue in the last check.
    printer_.set(nullptr);
    lpdest_.set(queue_.c_str());
    EXPECT_TRUE(ui::makeSystemPrinter()->ready());
}

TEST_F(CupsPrinter, JobArrivesByteForByte) {
    std::string report;
    // Every fifth line is blank, and the others carry a tab and two bytes that are not valid
    // UTF-8, so any filtering or conversion on the way would show.
    for (int line = 1; line <= 47; ++line)
        report += (line % 5 ? "Line " + std::to_string(line) + "\t$1234.00 \xB0\xDB" : "") + "\r\n";
    // Rows of 80 bytes, 3750 of them to make exactly 300,000. The letter moves by two each row (80
    // % 26 is 2): A, C, E and so on, so a lost or swapped row is noticed.
    std::string large;
    while (large.size() < 300000) large += std::string(78, static_cast<char>('A' + large.size() % 26)) + "\r\n";

    auto printer = ui::makeSystemPrinter();
    for (const std::string& data : {report, std::string("\r\n"), large}) {
        // Taken before printing, as it marks where this job's bytes begin.
        const std::uintmax_t before = fs::exists(capture_) ? fs::file_size(capture_) : 0;
        ASSERT_TRUE(printer->print(data));
        EXPECT_EQ(awaitCapture(before, data.size()), data) << "job of " << data.size() << " bytes";
    }
}

TEST_F(CupsPrinter, StoppedQueueIsNotReady) {
    // A disabled queue still accepts jobs, so readiness has to depend on the queue's state and not
    // just on whether it takes work.
    ASSERT_TRUE(run("cupsdisable " + queue_));
    const auto [ready, took] = timed([] { return ui::makeSystemPrinter()->ready(); });
    EXPECT_FALSE(ready);
    EXPECT_LT(took, kNoHang);
}

TEST_F(CupsPrinter, RejectingQueueIsNotReadyAndTakesNoJob) {
    // The reverse of a disabled queue: printing goes on, but new jobs are refused.
    ASSERT_TRUE(run("cupsreject " + queue_));
    auto printer = ui::makeSystemPrinter();
    EXPECT_FALSE(printer->ready());
    const std::uintmax_t before = fs::file_size(capture_);
    EXPECT_FALSE(printer->print("refused\r\n"));
    EXPECT_EQ(fs::file_size(capture_), before);
}

TEST_F(CupsPrinter, MissingQueueIsNotReady) {
    printer_.set("pxm-no-such-queue");
    auto printer = ui::makeSystemPrinter();
    EXPECT_FALSE(printer->ready());
    EXPECT_FALSE(printer->print("nowhere\r\n"));
}

// A second private server, stopped while the program would use it.
TEST_F(CupsPrinter, StoppedServerIsNotReady) {
    TempDir dir;
    const std::string start = std::string(kServerScript) + " start " + dir.path().string();
    const std::string stop = std::string(kServerScript) + " stop " + dir.path().string();
    ASSERT_TRUE(run(start + " >/dev/null")) << start;
    // Declared after dir and gone before TearDown, whose cupsenable and cupsaccept must reach the
    // first server again.
    ScopedEnv server("CUPS_SERVER", (dir.path() / "cups.sock").c_str());
    auto printer = ui::makeSystemPrinter();
    // Proves the second server worked, so the refusals below come from stopping it. The same
    // printer object is used throughout, so an answer remembered from here would fail the test.
    EXPECT_TRUE(printer->ready());
    ASSERT_TRUE(run(stop)) << stop;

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

    SilentServer(Transport transport, const fs::path& dir) {
        if (transport == Transport::Unix) {
            fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            address_ = (dir / "silent.sock").string();
            // The address starts zeroed and its last byte is never written, so the path stays
            // terminated.
            address_.copy(addr.sun_path, sizeof addr.sun_path - 1);
            if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
                throw std::runtime_error("bind failed");
        } else {
            fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // The port was left at 0, so the kernel picks a free one and getsockname reads it back
            // for address_.
            socklen_t len = sizeof addr;
            if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
                getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
                throw std::runtime_error("bind failed");
            address_ = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
        }
        if (listen(fd_, 8) != 0) throw std::runtime_error("listen failed");
        // Started last, once the socket is listening, so clients can connect as soon as the
        // constructor returns. The 50 ms poll limit lets the loop notice stop_ even when nobody
        // connects.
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
        // Joining comes before closing: until then the thread may still use fd_ and add to
        // accepted_, which has no lock of its own.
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

// Inherits the fixture's skip as well, so these cases also need the private server, if only for
// its queue name.
class CupsSilentServer : public CupsPrinter, public testing::WithParamInterface<SilentCase> {};

TEST_P(CupsSilentServer, IsNotReadyAndTakesNoJob) {
    TempDir dir;
    SilentServer silent(GetParam().transport, dir.path());
    // Destroyed before silent and dir, so CUPS_SERVER no longer names the silent server when its
    // socket goes away.
    ScopedEnv server("CUPS_SERVER", silent.address().c_str());
    if (GetParam().namedQueue) printer_.set(queue_.c_str());
    auto printer = ui::makeSystemPrinter();
    const auto [ready, readyTook] = timed([&] { return printer->ready(); });
    EXPECT_FALSE(ready);
    EXPECT_LT(readyTook, kNoHang);
    const auto [printed, printTook] = timed([&] { return printer->print("stuck\r\n"); });
    EXPECT_FALSE(printed);
    EXPECT_LT(printTook, kNoHang);
}

// The labels become the last part of the test names, so they must be unique and purely
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Transports, CupsSilentServer,
    testing::Values(SilentCase{"Unix", SilentServer::Transport::Unix, false},
                    SilentCase{"UnixNamedQueue", SilentServer::Transport::Unix, true},
                    SilentCase{"Tcp", SilentServer::Transport::Tcp, false}),
    [](const testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.label); });

}  // namespace
