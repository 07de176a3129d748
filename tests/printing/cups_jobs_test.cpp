// What the server receives: the text in UTF-8 under the job's name, as sent
// on a raw queue, and as a PDF of the right number of pages on a queue with
// the generic PDF printer description.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "printing/printer.h"
#include "support/cups_server.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

// 47 lines shaped like a summary's (the whole report, built by the
// program, is printed by the end-to-end journeys): the vehicle "Café" with
// its é stored as 0x82 in code page 437, and the same in UTF-8.
std::string summaryLines(const std::string& name) {
    std::string s;
    for (int line = 1; line <= 47; ++line) {
        if (line == 7) s += std::string(35, ' ') + name;
        else if (line == 16 || line == 34) s.append(14, ' ').append(59, '_');
        else if (line == 18) s += std::string(23, ' ') + "Current Fuel total  =   $1234.00";
        s += "\r\n";
    }
    return s;
}
const std::string kSummary = summaryLines("Caf\x82");
const std::string kSummaryUtf8 = summaryLines("Caf\xC3\xA9");

// The shipped manual as the viewer prints it: its own CR LF lines.
std::string shippedManual() { return readFile(PXM_SOURCE_DIR "/instruct.doc"); }

int lineCount(const std::string& text) {
    int lines = 0;
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    return lines;
}

// The PDF printer description prints on US Letter with 10 inches of
// printable height; the text filter sets 6 lines an inch.
constexpr int kLinesPerPage = 60;

// One line of `pdfinfo` about `pdf`, after "Field:" and its blanks.
std::optional<std::string> pdfInfo(const std::string& pdf, const std::string& field) {
    ScopedTempDir dir;
    writeFile("job.pdf", pdf);
    FILE* out = popen("pdfinfo job.pdf 2>&1", "r");
    if (!out) return std::nullopt;
    std::string text = "\n";
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
    pclose(out);
    const std::size_t at = text.find("\n" + field + ":");
    const std::size_t start = at == std::string::npos ? std::string::npos
                                                      : text.find_first_not_of(' ', at + field.size() + 2);
    if (start == std::string::npos) {
        ADD_FAILURE() << "pdfinfo tells no " << field << ":\n" << text;
        return std::nullopt;
    }
    return text.substr(start, text.find('\n', start) - start);
}

// A job and what the server should hold of it.
struct Case {
    std::string name, title;  // the job's name in code page 437, and in UTF-8
    std::string text, utf8;
};

TEST_F(CupsPrinter, RawQueueGetsTheTextInUtf8UnderTheJobsName) {
    const std::string queue = addQueue("raw");
    printer_.set(queue.c_str());
    std::string large, largeUtf8;
    for (char c = 'A'; large.size() < 300000; c = c == 'Z' ? 'A' : c + 1) {
        large += std::string(76, c) + "\xB3\xDB\r\n";
        largeUtf8 += std::string(76, c) + "\xE2\x94\x82\xE2\x96\x88\r\n";
    }
    const Case cases[] = {
        {"pxm summary: Caf\x82", "pxm summary: Caf\xC3\xA9", kSummary, kSummaryUtf8},
        {"pxm manual", "pxm manual", shippedManual(), shippedManual()},  // plain ASCII already
        {"one line end", "one line end", "\r\n", "\r\n"},
        {"large", "large", large, largeUtf8},
    };
    auto printer = printing::makeSystemPrinter();
    for (const Case& c : cases) {
        ASSERT_TRUE(printer->print(job(c.name, c.text))) << c.title;
        const std::optional<ServerJob> done = awaitFinished(queue, c.title);
        ASSERT_TRUE(done) << "no finished job titled " << c.title;
        EXPECT_EQ(done->state, IPP_JSTATE_COMPLETED) << c.title;
        const std::string captured = readFile(capture("raw"));
        EXPECT_TRUE(captured == c.utf8)
            << c.title << ": captured " << captured.size() << " bytes, expected " << c.utf8.size();
        std::filesystem::remove(capture("raw"));
    }
}

TEST_F(CupsPrinter, PdfQueuePrintsPagesUnderTheJobsName) {
    const std::string queue = addQueue("pdf", pdfPpd_);
    printer_.set(queue.c_str());
    const std::string manual = shippedManual();
    const int manualPages = (lineCount(manual) + kLinesPerPage - 1) / kLinesPerPage;
    ASSERT_GT(manualPages, 1);
    std::string sixtyOne;
    for (int line = 1; line <= kLinesPerPage + 1; ++line) sixtyOne += "line " + std::to_string(line) + "\r\n";
    struct PdfCase {
        std::string name, title, text;
        int pages;
    } const cases[] = {
        {"pxm summary: Caf\x82", "pxm summary: Caf\xC3\xA9", kSummary, 1},
        {"pxm manual", "pxm manual", manual, manualPages},
        {"one line over a page", "one line over a page", sixtyOne, 2},
    };
    auto printer = printing::makeSystemPrinter();
    for (const PdfCase& c : cases) {
        ASSERT_TRUE(printer->print(job(c.name, c.text))) << c.title;
        const std::optional<ServerJob> done = awaitFinished(queue, c.title);
        ASSERT_TRUE(done) << "no finished job titled " << c.title;
        EXPECT_EQ(done->state, IPP_JSTATE_COMPLETED)
            << c.title << ": see " << serverDir_ << "/log/error_log (filters run as lp: can it reach "
            << serverDir_ << "?)";
        const std::string captured = readFile(capture("pdf"));
        std::filesystem::remove(capture("pdf"));
        // The printer description may put a PJL header before the PDF.
        const std::size_t pdf = captured.find("%PDF-");
        ASSERT_NE(pdf, std::string::npos) << c.title << ": no PDF in " << captured.size() << " bytes";
        if (pdf > 0) {
            EXPECT_EQ(captured.rfind("\x1B%-12345X", 0), 0u) << c.title << ": neither PDF nor PJL first";
        }
        EXPECT_EQ(pdfInfo(captured.substr(pdf), "Pages"), std::to_string(c.pages)) << c.title;
        // The filters carry the name into the PJL header and the PDF's title
        // as bytes: PJL shows each byte above 127 as "?", and the PDF title
        // reads UTF-8 as single-byte characters. Only an ASCII name comes
        // through both unchanged; the server's own record of it is checked
        // above for every name.
        if (c.name == c.title) {
            if (pdf > 0) {
                EXPECT_NE(captured.find("JOB NAME = \"" + c.title + "\""), std::string::npos) << c.title;
            }
            EXPECT_EQ(pdfInfo(captured.substr(pdf), "Title"), c.title);
        }
    }
}

// A queue whose printer takes only bitmaps: no filter turns text into them.
TEST_F(CupsPrinter, JobRefusedAtSubmissionIsNotPrinted) {
    std::string ppd = readFile(pdfPpd_);
    const std::string filter = "*cupsFilter: \"application/vnd.cups-pdf 0 -\"";
    const std::size_t at = ppd.find(filter);
    ASSERT_NE(at, std::string::npos) << "the PDF printer description names no PDF filter";
    ppd.replace(at, filter.size(), "*cupsFilter: \"image/x-bitmap 0 -\"");
    ScopedTempDir dir;
    writeFile("bitmap.ppd", ppd);
    const std::string queue = addQueue("bitmap", dir.path() + "/bitmap.ppd");
    printer_.set(queue.c_str());

    auto printer = printing::makeSystemPrinter();
    EXPECT_TRUE(printer->ready());  // the queue itself is idle and accepting
    const auto [printed, took] = timed([&] { return printer->print(job("refused", kSummary)); });
    EXPECT_FALSE(printed);
    EXPECT_LT(took, kNoHang);
    EXPECT_TRUE(jobsOnQueue(queue).empty());
}

}  // namespace
