/*
 * Fixture code for tests that print through a running test server. SetUp takes the server's
 * details from the environment and derives a prefix for the test, from which addQueue names its
 * queues and their capture files. Queues are recorded as they are added, so TearDown can delete
 * them with their captures. Jobs are found again by queue and title.
 */
#include "support/cups_server.h"

#include <cups/cups.h>

#include <cctype>
#include <thread>

namespace testing_support {

namespace fs = std::filesystem;

void CupsPrinter::SetUp() {
    const char* queue = std::getenv("PXM_TEST_QUEUE");
    const char* dir = std::getenv("PXM_TEST_CUPS_DIR");
    const char* ppd = std::getenv("PXM_TEST_PDF_PPD");
    // The skip returns from SetUp and the test body does not run. TearDown still does, with no
    // queues to delete.
    if (!queue || !dir || !ppd || !std::getenv("CUPS_SERVER"))
        GTEST_SKIP() << "no test print server: run `eval \"$(scripts/cups-test-server.sh start DIR)\"` "
                        "first (sets CUPS_SERVER, PXM_TEST_QUEUE, PXM_TEST_CUPS_DIR, PXM_TEST_PDF_PPD)";
    defaultQueue_ = queue;
    serverDir_ = dir;
    pdfPpd_ = ppd;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    // A parameterized test has a slash in its name, which a queue name cannot hold and which would
    // split the capture path.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    // The process id keeps test programs running at the same time off each other's queues.
    ownPrefix_ = "t" + std::to_string(getpid()) + "-" + name;
}

void CupsPrinter::TearDown() {
    for (const std::string& queue : ownQueues_) EXPECT_TRUE(run("lpadmin -x " + queue));
    for (const std::string& queue : ownQueues_) fs::remove(serverDir_ + "/" + queue + ".out");
}

std::string CupsPrinter::capture(const std::string& suffix) const {
    return serverDir_ + "/" + ownPrefix_ + "-" + suffix + ".out";
}

std::string CupsPrinter::addQueue(const std::string& suffix, const std::string& ppd) {
    const std::string queue = ownPrefix_ + "-" + suffix;
    fs::remove(capture(suffix));
    // Placed after -p, the -E enables the queue and makes it accept jobs; before it, the option
    // would ask for encryption.
    std::string command = "lpadmin -p " + queue + " -v pxmcapture:" + capture(suffix) + " -E";
    // The printer description's paper is pinned: the page counts depend on
    // it. A job whose filters fail is aborted, not left pending.
    if (!ppd.empty()) command += " -P " + ppd + " -o PageSize=Letter -o printer-error-policy=abort-job 2>/dev/null";
    EXPECT_TRUE(run(command)) << command;
    ownQueues_.push_back(queue);
    return queue;
}

std::vector<ServerJob> CupsPrinter::jobsOnQueue(const std::string& queue) {
    cups_job_t* jobs = nullptr;
    // Asks for jobs of all users, finished ones included. A failed request returns -1, which gives
    // an empty list just like a queue without jobs.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<ServerJob> out;
    for (int i = 0; i < count; ++i) out.push_back({jobs[i].id, jobs[i].title, jobs[i].state});
    cupsFreeJobs(count, jobs);
    return out;
}

std::optional<ServerJob> CupsPrinter::awaitFinished(const std::string& queue, const std::string& title) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        // Job states are ordered, with canceled, aborted and completed at the top, so a failed job
        // is returned as well and callers must check its state.
        for (const ServerJob& j : jobsOnQueue(queue))
            if (j.title == title && j.state >= IPP_JSTATE_CANCELED) return j;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

}  // namespace testing_support
