// The manual viewer: its loader, the text it builds from the manual's bytes,
// its File menu, scrolling, and the manual that ships with the program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "core/manual/manual_text.h"
#include "core/vehicles/data_file.h"
#include "forms/manual_viewer.h"
#include "support/forms_harness.h"
#include "support/manual_model.h"
#include "support/viewer_cells.h"

namespace {

using toolkit::FormId;

using namespace std::chrono_literals;
using testing_support::fileExists;
using testing_support::readFile;
using testing_support::writeFile;
using toolkit::InputEvent;
using toolkit::KeyCode;

// The two blanks at the end belong to the text: the message box is compared with this string
// character by character.
constexpr const char* kNotReady = " Printer is not Ready - Check and try again.  ";
constexpr const char* kNoManual = "Cannot find instruct.doc data file!";

// Every form headless, with the viewer's own ways in.
struct Viewer : testing_support::FormsHarness {
    // Opens the manual the way the Info title does, then delivers the script.
    void open() {
        // Input queued before this call is still waiting when run() delivers the script, so a test
        // that expects a message on opening types its answer first and calls open() afterwards.
        forms::openManual(env);
        run();
    }
    std::string shownText() { return text(FormId::ManualViewer, "manualText"); }
    // The reference goes through the loaded form, so fetch it anew after each close and reopen
    // instead of keeping it across them. A form that Exit has hidden still counts as loaded and
    // can be asked.
    const toolkit::TextBuffer& box() { return tk.form(FormId::ManualViewer).control("manualText").buffer(); }
    // The viewer's File menu, then the item with the access key.
    Viewer& fileMenu(char item) {
        // Both keys are only queued here. The caller can add the answer to a message behind them
        // and must then call run() for anything to happen.
        key(InputEvent::altChar('f')).key(InputEvent::character(static_cast<uint8_t>(item)));
        return *this;
    }
};

using namespace viewer_cells;

// Row 0 is the first text row inside the border. The result is the full width of the view, padded
// with blanks, so a row without text equals kTextColumns blanks.
std::string textRow(Viewer& v, int row) { return v.row(kFirstTextRow + row).substr(kTextColumn, kTextColumns); }

// The manual as one text: each of its lines as stored, followed by one CR.
std::string storedText(const core::TextLines& lines) {
    // The last line is left out because the text keeps an empty line after its final line end:
    // "a\r\nb" is held as "a", "b" and "", and comes back as "a\rb\r". Writing i + 1 < count()
    // instead of i < count() - 1 avoids the unsigned wrap at a count of zero.
    std::string text;
    for (size_t i = 0; i + 1 < lines.count(); ++i) text += lines.line(i) + "\r";
    return text;
}

// Runs the same splitting and conversion on bytes in memory, so a table of inputs needs neither a
// file nor a form.
std::string storedText(std::string bytes) { return storedText(core::ManualText(core::bytesInMemory(std::move(bytes)))); }

// One CR anywhere decides how the whole file is split. With a CR present, lines end at CRs, an LF
// right behind a CR is swallowed and other LFs stay as characters; without one, lines end at LFs.
// So "a\n\r\nb" gives "a\n" and "b", while "a\nb" gives "a" and "b".
TEST(ManualText, LinesEndAtCarriageReturns) {
    struct Case {
        const char* name;
        // Some literals below are written in two pieces, such as "\xBF" "a", because a hex escape
        // takes in every hex digit that follows it: "\xBFa" would be read as one oversized
        // character.
        std::string bytes;
        // Expected result in the form storedText() builds, with one CR behind each line. In the
        // last case the broken character on line two keeps the valid \xC3\xA9 on line one as two
        // bytes as well, since the encoding is settled for the file as a whole.
        std::string text;
    } const cases[] = {
        {"three lines with CR LF", "a\r\n\r\nb\r\n", "a\r\rb\r"},
        {"last line without an end", "a\r\n\r\nb", "a\r\rb\r"},
        {"lone LF stays in the line", "a\nb\r\n", "a\nb\r"},
        {"LF alone as the whole file: no CR, so it ends a line", "\n", "\r"},
        {"no CR at all: lines end at LFs", "a\n\nb\n", "a\r\rb\r"},
        {"no CR, last line without an end", "a\nb", "a\rb\r"},
        {"one CR at the very end keeps every LF a character", "a\nb\nc\r", "a\nb\nc\r"},
        {"byte-order mark not shown", "\xEF\xBB\xBF" "a\r\n", "a\r"},
        {"byte-order mark, then LF lines", "\xEF\xBB\xBF" "a\nb", "a\rb\r"},
        {"byte-order mark alone: one empty line", "\xEF\xBB\xBF", ""},
        {"byte-order mark before code page 437 bytes", "\xEF\xBB\xBF" "caf\x82\r\n", "caf\x82\r"},
        {"the mark inside the text is a character without a glyph", "a\xEF\xBB\xBF\r\n", "a?\r"},
        {"tabs stay tabs in the stored line", "a\tb\r\n", "a\tb\r"},
        {"LF before a CR LF", "a\n\r\nb", "a\n\rb\r"},
        {"CR without LF", "a\rb\r", "a\rb\r"},
        {"CR CR LF is two lines", "a\r\r\n", "a\r\r"},
        {"one empty line", "\r\n", "\r"},
        {"LF CR: the LF stays, the CR ends the line", "a\n\rb", "a\n\rb\r"},
        {"cp437 bytes that are not UTF-8", "caf\x82\r\n", "caf\x82\r"},
        {"UTF-8 cut short on its last line: kept as bytes", "\xC3\xA9\r\n\xE2\x94\r\n", "\xC3\xA9\r\xE2\x94\r"},
    };
    for (const Case& c : cases) {
        // A new viewer for each case, because message boxes pile up in the harness and the check
        // for none would otherwise see those of earlier cases.
        Viewer v;
        writeFile("instruct.doc", c.bytes);
        v.open();
        EXPECT_EQ(storedText(*v.box().sharedLines()), c.text) << c.name;
        // storedText() drops the last line without looking at it and gives "" for one empty line
        // as well as for none. The line count, taken from a separate model, covers both.
        EXPECT_EQ(v.box().lineCount(), manual_model::lines(c.bytes).size()) << c.name;
        EXPECT_EQ(readFile("instruct.doc"), c.bytes) << c.name << ": the loader only reads the manual";
        EXPECT_TRUE(v.boxes().empty()) << c.name;
    }
}

// Conversion is all or nothing: only text that is valid UTF-8 from end to end is turned into code
// page 437. A single bad byte means the text is taken to be code page 437 already, and every byte
// stays, including sequences that would be valid by themselves.
TEST(ManualText, Utf8BecomesCodePage437) {
    struct Case {
        const char* name;
        std::string bytes;
        // The eighth note and the inverse circle have their glyphs at 0x0D and 0x0A in code page
        // 437, the codes of CR and LF, so they become '?' like characters with no glyph. The long
        // cases place a character over a block edge (63 letters put its two bytes at offsets 63
        // and 64) and a fault behind 200 good bytes, after which the first character must still be
        // unconverted.
        std::string cp437;
    } const cases[] = {
        {"accented letter", "caf\xC3\xA9", "caf\x82"},
        {"line drawing and shade", "\xE2\x94\x80\xE2\x96\x92", "\xC4\xB1"},
        {"Greek and maths", "\xCE\xB1\xE2\x89\xA4", "\xE0\xF3"},
        {"no glyph in the code page", "5 \xE2\x82\xAC", "5 ?"},
        {"four-byte character", "\xF0\x9F\x9A\x97!", "?!"},
        {"glyphs on CR and LF would split lines", "a\xE2\x99\xAA\xE2\x97\x99" "b", "a??b"},
        {"control bytes stay", "\t\x01\xC3\xBC\x1b", "\t\x01\x81\x1b"},
        {"plain ASCII", "plain", "plain"},
        {"lone high byte: already cp437", "\x82t\xC3", "\x82t\xC3"},
        {"overlong form: not UTF-8", "\xC0\xAF\xC3\xA9", "\xC0\xAF\xC3\xA9"},
        {"surrogate: not UTF-8", "\xED\xA0\x80", "\xED\xA0\x80"},
        {"cut short: not UTF-8", "\xC3\xA9\xE2\x94", "\xC3\xA9\xE2\x94"},
        {"character across an 8-byte boundary", std::string(63, 'a') + "\xC3\xA9" "b", std::string(63, 'a') + "\x82" "b"},
        {"long ASCII run between characters", "\xC3\xA9" + std::string(130, 'x') + "\xC3\xBC",
         "\x82" + std::string(130, 'x') + "\x81"},
        {"fault after a long valid stretch", "\xC3\xA9" + std::string(200, 'a') + "\xC3",
         "\xC3\xA9" + std::string(200, 'a') + "\xC3"},
    };
    // None of these inputs holds a CR or LF, so each is a single line and gains exactly one CR.
    for (const Case& c : cases) EXPECT_EQ(storedText(c.bytes), c.cp437 + "\r") << c.name;

    // The same conversion once more through the file and the form. Screen cells hold code page 437
    // bytes, so the row is compared with \x82 and \xC4 rather than with UTF-8.
    Viewer v;
    writeFile("instruct.doc", "Caf\xC3\xA9 \xE2\x94\x80\r\n\xC3\xBC\r\n");
    v.open();
    EXPECT_EQ(storedText(*v.box().sharedLines()), "Caf\x82 \xC4\r\x81\r");
    EXPECT_EQ(textRow(v, 0).substr(0, 6), "Caf\x82 \xC4");
}

// A tab reaches the next multiple of 8 columns: in the rows shown, in the
// caret's End, and in how far the view scrolls to the right.
TEST(ManualText, TabsReachTheNextMultipleOfEight) {
    struct Case {
        const char* name;
        // For "a\tb" the letter takes column 0, the tab fills columns 1 to 7 and b lands in column
        // 8, so the row shows nine cells for three stored bytes. A tab that starts exactly on a
        // stop, as after "12345678", still moves on by a full eight columns.
        std::string line, shown;
    } const cases[] = {
        {"tab after one letter", "a\tb", "a       b"},
        {"tab at a stop", "12345678\tx", "12345678        x"},
        {"tab after seven", "1234567\tx", "1234567 x"},
        {"two tabs", "\t\tx", std::string(16, ' ') + "x"},
        {"after a UTF-8 character, one column wide", "\xC3\xA9\tx", "\x82       x"},
    };
    for (const Case& c : cases) {
        Viewer v;
        writeFile("instruct.doc", c.line + "\r\n");
        v.open();
        // The extra blank in the comparison shows that the row really ends there and has nothing
        // behind the expected text.
        EXPECT_EQ(textRow(v, 0).substr(0, c.shown.size() + 1), c.shown + " ") << c.name;
        v.key(InputEvent::named(KeyCode::End)).run();
        // The caret column counts cells and not bytes: at the end of "a\tb" it is 9, not 3.
        EXPECT_EQ(v.box().caretColumn(), c.shown.size()) << c.name;
        EXPECT_EQ(v.box().longestLineHint(), c.shown.size()) << c.name;
    }

    Viewer v;  // ten tabs: 80 columns, five past the view
    writeFile("instruct.doc", std::string(10, '\t') + "\r\nend\r\n");
    v.open();
    // The click hits the right arrow of the horizontal scroll bar, one row below the text and
    // under its last column. A hundred clicks are more than the 80 columns there are to go, so the
    // view stops at its limit and not for want of clicks.
    for (int click = 0; click < 100; ++click) v.click(kFirstTextRow + kTextRows, kTextColumn + kTextColumns - 1);
    v.run();
    EXPECT_EQ(v.box().leftColumn(), 80u) << "the right arrow stops at the widest line's width";
}

TEST(ManualLoader, EmptyOrMissingManualIsReportedAndLeavesNoFile) {
    for (bool missing : {false, true}) {
        Viewer v;
        if (!missing) writeFile("instruct.doc", "");
        // The second attempt starts from what the first one left. An empty manual is removed on
        // the first attempt, so from then on both variants open a file that does not exist and
        // must give the same message.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // The Enter that answers the message has to be queued before open(), which runs the
            // script to its end.
            v.type("\r");
            v.open();
            ASSERT_EQ(v.boxes().size(), static_cast<size_t>(attempt + 1)) << missing;
            EXPECT_EQ(v.boxes().back(), testing_support::okBox(kNoManual));
            EXPECT_FALSE(fileExists("instruct.doc")) << missing << " attempt " << attempt;
            EXPECT_FALSE(v.tk.isLoaded(FormId::ManualViewer));
        }
        // Looks at the whole directory, so a leftover under some other name would be noticed too.
        EXPECT_TRUE(std::filesystem::is_empty(v.dir.path()));
    }
}

TEST(ManualLoader, ReadsALargeManualWhole) {
    std::string bytes, text;
    // Each line is nine bytes in the file and seven in the expected text: the two-byte letter
    // shrinks to one and CR LF to CR. That makes 180,000 bytes read and 140,000 compared.
    for (int i = 0; i < 20000; ++i) {
        bytes += "line \xC3\xA9\r\n";
        text += "line \x82\r";
    }
    Viewer v;
    writeFile("instruct.doc", bytes);
    v.open();
    EXPECT_EQ(storedText(*v.box().sharedLines()), text);
    EXPECT_EQ(v.shownText(), text);
}

// A manual the viewer cannot take, or a file that is no manual, is refused
// at once: the program goes on, the file stays, the viewer is not shown.
TEST(ManualLoader, RefusesWhatItCannotHold) {
    {
        Viewer v;  // sparse: takes no disk space
        { std::ofstream("instruct.doc") << "x"; }
        // One byte above the limit, the smallest size that must be refused. The stream above sits
        // in its own block so that it is closed, and its byte written, before the file is resized.
        std::filesystem::resize_file("instruct.doc", core::kLargestManual + 1);
        v.type("\r");
        v.open();
        ASSERT_EQ(v.boxes().size(), 1u);
        EXPECT_EQ(v.boxes()[0], testing_support::okBox("Cannot show instruct.doc: it is larger than 1 GB."));
        EXPECT_FALSE(v.tk.isLoaded(FormId::ManualViewer));
        EXPECT_EQ(std::filesystem::file_size("instruct.doc"), core::kLargestManual + 1);
    }
    {
        testing_support::ScopedTempDir dir;  // exactly the limit is taken
        { std::ofstream("instruct.doc") << "first line\r\n"; }
        // The limit itself is still accepted. Growing the file fills it with zero bytes, so the
        // only line end is the one behind "first line".
        std::filesystem::resize_file("instruct.doc", core::kLargestManual);
        const auto text = core::openManualFile("instruct.doc");
        ASSERT_TRUE(text);
        EXPECT_EQ(text->line(0), "first line");
    }
}

// The lines are read from the file while they are shown: one cut short
// meanwhile reads as blanks where its bytes went, and nothing breaks.
TEST(ManualLoader, AManualCutShortWhileShownReadsAsBlanks) {
    testing_support::ScopedTempDir dir;
    std::string bytes;
    // At no more than 13 bytes a line, three megabytes give well over 200,000 lines. That puts the
    // end of the text far from the part read at opening, and makes lines - 300 below safe from
    // wrapping under zero.
    for (int i = 0; bytes.size() < 3 * 1024 * 1024; ++i) bytes += "line " + std::to_string(i) + "\r\n";
    writeFile("instruct.doc", bytes);
    const auto text = core::openManualFile("instruct.doc");
    ASSERT_TRUE(text);
    std::filesystem::resize_file("instruct.doc", 10);
    EXPECT_EQ(text->line(0), "line 0");  // read when it was opened
    // The count was fixed at opening and does not shrink with the file: the line index outlives
    // the bytes it points to.
    const size_t lines = text->count();
    EXPECT_GT(lines, 2u);
    std::string scratch;
    for (size_t i = lines - 300; i < lines; ++i) {
        // The cells are copied into a string at once because the same scratch buffer is handed to
        // the next call.
        const std::string shown(text->cells(i, 0, 75, scratch));
        EXPECT_EQ(shown, std::string(shown.size(), ' ')) << "line " << i;
        // Widths come from what was recorded at opening, so a lost line still has its old length
        // and reads as that many blanks.
        EXPECT_EQ(text->line(i), std::string(text->width(i), ' ')) << "line " << i;
    }
}

// Opening a FIFO for reading would wait for a writer: the manual is opened
// without waiting and refused unless it is a regular file.
TEST(ManualLoader, OnlyARegularFileIsOpened) {
    testing_support::ScopedTempDir dir;
    // An assertion and not an expectation: without the FIFO the first case would fail with "File
    // not found" and say nothing about how a FIFO is treated.
    ASSERT_EQ(::mkfifo("fifo.doc", 0644), 0);
    std::filesystem::create_directory("folder.doc");
    for (const char* file : {"fifo.doc", "folder.doc", "/dev/zero"}) {
        try {
            core::openManualFile(file);
            // Reached only if the open succeeds. It records a failure and lets the loop go on to
            // the next file.
            ADD_FAILURE() << file << ": no failure";
        } catch (const core::DataFileError& e) {
            EXPECT_EQ(e.failure(), "Path/File access error") << file;
        }
    }
    try {
        core::openManualFile("missing.doc");
        ADD_FAILURE() << "no failure";
    } catch (const core::DataFileError& e) {
        EXPECT_EQ(e.failure(), "File not found");
    }
}

// Exit hides the form and leaves it loaded, whereas Esc and the close command unload it. Reopening
// after Exit therefore meets a form that still holds the old manual and must replace it.
TEST(ManualViewer, ExitAndReopenShowOneFreshCopy) {
    Viewer v;
    writeFile("VEH.001", "\"Blue van\",1234,56,789,4500,1200,35200,5700\r\n");
    v.tk.show(FormId::MainMenu);
    writeFile("instruct.doc", "First manual\r\n");
    v.open();
    EXPECT_EQ(v.tk.zOrder().back(), FormId::ManualViewer);
    EXPECT_EQ(textRow(v, 0).substr(0, 12), "First manual");

    v.fileMenu('x').run();
    EXPECT_TRUE(v.tk.isLoaded(FormId::ManualViewer));
    EXPECT_FALSE(v.tk.isVisible(FormId::ManualViewer));
    EXPECT_EQ(v.tk.zOrder().back(), FormId::MainMenu);

    // A weak pointer, so that the test itself does not keep the first manual alive. With a shared
    // one, expired() below could never be true.
    const std::weak_ptr<const core::TextLines> first = v.box().sharedLines();
    writeFile("instruct.doc", "Second\r\nmanual\r\n");
    v.open();
    EXPECT_EQ(v.shownText(), "Second\rmanual\r");
    EXPECT_TRUE(first.expired()) << "the first manual is gone: the box holds the second alone";
    // The seventh character matters: had the row not been cleared, the m of "First manual" would
    // still stand there.
    EXPECT_EQ(textRow(v, 0).substr(0, 7), "Second ");
    EXPECT_EQ(textRow(v, 1).substr(0, 7), "manual ");
    EXPECT_EQ(textRow(v, 2), std::string(kTextColumns, ' '));
    EXPECT_TRUE(v.boxes().empty());
}

// One version of the manual: changed on disk while the viewer shows it, the
// viewer says so once, at the next key or click, and shows nothing of the
// new text, only what it still holds of the old (all of it, where the old
// file lives on under a new one) or blank rows. Print refuses it too.
TEST(ManualViewer, AManualChangedWhileShownIsToldOnceAndNeverMixed) {
    const std::string changed = "instruct.doc has changed: close and reopen the viewer to see the new text";
    auto manual = [](const char* word) {
        std::string text;
        // Both words have three letters, so every line is 32 bytes and the two texts are equally
        // long. The rewrite in place can then be recognised by its modification time alone, not by
        // its size.
        for (int i = 0; text.size() < 5 * 1024 * 1024; ++i) {
            char line[48];
            std::snprintf(line, sizeof line, "%s line %07d of the manual\r\n", word, i);
            text += line;
        }
        return text;
    };
    const std::string before = manual("old"), after = manual("NEW");
    struct Change {
        const char* what;
        std::function<void()> make;
        bool oldTextStays;  // all of the old version can still be read
    };
    const Change changes[] = {
        {"cut short", [] { std::filesystem::resize_file("instruct.doc", 1000); }, false},
        {"rewritten in place, the same size",
         [&] {
             // Opening for both reading and writing does not truncate the file, so the same file
             // is overwritten from the start and keeps its size throughout.
             std::fstream file("instruct.doc", std::ios::in | std::ios::out | std::ios::binary);
             file.write(after.data(), static_cast<std::streamsize>(after.size()));
         },
         false},
        {"replaced by a new file", [&] {
             // The new text is written under another name and then renamed over the old one. The
             // old file loses its name but can be read for as long as it is held open.
             writeFile("instruct.new", after);
             std::filesystem::rename("instruct.new", "instruct.doc");
         },
         true},
    };
    for (const Change& change : changes) {
        Viewer v;
        writeFile("instruct.doc", before);
        // Written long ago: a change now has another modification time.
        std::filesystem::last_write_time("instruct.doc", std::filesystem::file_time_type::clock::now() - 24h);
        v.open();
        std::vector<std::string> mixed;
        // Collects each row that is neither old text nor wholly blank. It runs from within the
        // script, between keys, so it sees the screens in passing and not just the last one.
        auto look = [&] {
            for (int r = 0; r < kTextRows; ++r) {
                const std::string row = textRow(v, r);
                if (!row.starts_with("old line") && row != std::string(kTextColumns, ' ')) mixed.push_back(row);
            }
        };
        // act() puts the change into the script at this place, so it happens once the viewer is up
        // and before the keys queued behind it.
        v.act(change.make);
        v.key(InputEvent::named(KeyCode::End, true)).type("\r").act(look);  // the message, answered
        // Typing, moving and clicking after the message has been answered must neither bring it up
        // again nor show any new text.
        for (const InputEvent& key : {InputEvent::character('x'), InputEvent::named(KeyCode::Home, true),
                                      InputEvent::named(KeyCode::PageDown), InputEvent::character('y'),
                                      InputEvent::named(KeyCode::End, true)})
            v.key(key).act(look);
        v.click(kFirstTextRow + 2, kTextColumn + 2).act(look);
        v.run();
        EXPECT_EQ(v.boxes(), std::vector{testing_support::okBox(changed)}) << change.what;
        // mixed.front() is evaluated only when the expectation fails, and then the list has at
        // least one row.
        EXPECT_TRUE(mixed.empty()) << change.what << ": " << mixed.front();
        if (change.oldTextStays) {
            const size_t last = before.rfind("old line");
            // The last key was Ctrl+End, which leaves the empty line after the last CR on the
            // bottom row and the last real line one row above it. That line has 30 characters
            // without its CR LF.
            EXPECT_EQ(textRow(v, kTextRows - 2).substr(0, 30), before.substr(last, 30)) << change.what;
        }

        // Print gives the message again although it has been told before, so the list grows from
        // one box to two and no job is sent.
        v.fileMenu('p').type("\r").run();
        EXPECT_EQ(v.boxes(), std::vector(2, testing_support::okBox(changed))) << change.what << ": and for Print";
        EXPECT_TRUE(v.printer.jobs.empty()) << change.what;
    }
}

// Whatever moves the view after the manual changed on disk brings the
// notice with it, before the rows read after the change show as blanks:
// the keys that move the caret and the view, the wheel, the scroll bars.
TEST(ManualViewer, AChangeIsToldByTheFirstKeyOrNotchThatMovesTheView) {
    const std::string changed = "instruct.doc has changed: close and reopen the viewer to see the new text";
    std::string manual = std::string(200, 'w') + "\r\n";  // wider than the view
    for (int i = 0; manual.size() < 3 * 1024 * 1024; ++i) {
        char line[48];
        std::snprintf(line, sizeof line, "line %07d of the manual\r\n", i);
        manual += line;
    }
    const InputEvent wheelDown = InputEvent::wheel(kFirstTextRow + 3, kTextColumn + 3, 1);
    const struct {
        const char* name;
        // These keys put the caret where the next one must scroll. Seventeen Downs take it from
        // the first to the last of the 18 rows, so one more moves the view; a PgDn leaves it on
        // the top row with text above, so Up does.
        std::vector<InputEvent> before;  // from the top, ahead of the change
        InputEvent key;
    } cases[] = {
        {"PgDn", {}, InputEvent::named(KeyCode::PageDown)},
        {"Ctrl+End", {}, InputEvent::named(KeyCode::End, true)},
        {"End on a line wider than the view", {}, InputEvent::named(KeyCode::End)},
        {"Down on the bottom row", std::vector(kTextRows - 1, InputEvent::named(KeyCode::Down)),
         InputEvent::named(KeyCode::Down)},
        {"Up on the top row", {InputEvent::named(KeyCode::PageDown)},
         InputEvent::named(KeyCode::Up)},
        {"a wheel notch", {}, wheelDown},
        {"the scroll bar's down arrow", {},
         InputEvent::click(kFirstTextRow + kTextRows - 1, kTextColumn + kTextColumns)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Viewer v;
        writeFile("instruct.doc", manual);
        std::filesystem::last_write_time("instruct.doc", std::filesystem::file_time_type::clock::now() - 24h);
        v.open();
        for (const InputEvent& e : c.before) v.key(e);
        v.run();
        // The view moved on its own so far: no notice yet, the old text shown.
        EXPECT_TRUE(v.boxes().empty());
        const std::string top = textRow(v, 0);
        std::filesystem::resize_file("instruct.doc", 1000);
        v.key(c.key);
        // Stops while the message is still open, which proves that this one key brought it up and
        // not a later one.
        EXPECT_EQ(v.runToWaitingBox(), changed);
        // After the answer, two more moves must pass without a second message. They also carry the
        // view away from the remembered top row, which the last check relies on.
        v.type("\r").key(InputEvent::named(KeyCode::PageDown)).key(wheelDown).run();
        EXPECT_EQ(v.boxes(), std::vector{testing_support::okBox(changed)}) << "told once";
        EXPECT_NE(textRow(v, 0), top);
    }
}

TEST(ManualViewer, LayoutFillsTheScreenBelowTheBanner) {
    Viewer v;
    writeFile("instruct.doc", "Hello\r\n");
    v.open();
    EXPECT_NE(v.row(1).find(" Information "), std::string::npos);
    EXPECT_EQ(v.row(2).substr(1, 6), " File ");
    EXPECT_EQ(v.screen.at(1, 0).ch, 0xDA);   // the form's corners: rows 1-24, columns 0-79
    EXPECT_EQ(v.screen.at(24, 79).ch, 0xD9);
    EXPECT_EQ(v.screen.at(3, 1).ch, 0xDA);   // the text box's border around the whole client area
    EXPECT_EQ(v.screen.at(23, 78).ch, 0xD9);
    EXPECT_EQ(v.screen.at(kFirstTextRow, kTextColumn).ch, 'H');
    EXPECT_EQ(v.screen.at(kFirstTextRow, kTextColumn).fg, 0);
    EXPECT_EQ(v.screen.at(kFirstTextRow, kTextColumn).bg, 15);
    // 0x18 and 0x1B are the up and left arrows of code page 437. The vertical bar stands in the
    // column right of the text and the horizontal one in the row below it, so neither covers text.
    EXPECT_EQ(v.screen.at(kFirstTextRow, kTextColumn + kTextColumns).ch, 0x18);  // vertical scroll bar
    EXPECT_EQ(v.screen.at(kFirstTextRow + kTextRows, kTextColumn).ch, 0x1B);     // horizontal scroll bar
    EXPECT_EQ(v.tk.activeForm()->focused()->name(), "manualText");
}

std::string numberedManual(int lines) {
    std::string manual;
    for (int i = 1; i <= lines; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "Line %03d\r\n", i);
        manual += line;
    }
    return manual;
}

TEST(ManualViewer, KeysAndScrollBarMoveTheView) {
    Viewer v;
    writeFile("instruct.doc", numberedManual(100));
    v.open();
    auto top = [&] { return textRow(v, 0).substr(0, 8); };
    EXPECT_EQ(top(), "Line 001");

    v.key(InputEvent::named(KeyCode::PageDown)).run();
    EXPECT_EQ(top(), "Line 019") << "one page is the view's 18 rows";
    v.key(InputEvent::named(KeyCode::End, true)).run();
    EXPECT_EQ(textRow(v, kTextRows - 2).substr(0, 8), "Line 100");
    EXPECT_EQ(textRow(v, kTextRows - 1), std::string(kTextColumns, ' ')) << "the empty line after the last CR";
    v.key(InputEvent::named(KeyCode::Home, true)).run();
    EXPECT_EQ(top(), "Line 001");
    v.click(kFirstTextRow + kTextRows - 1, kTextColumn + kTextColumns).run();  // the bar's down arrow
    EXPECT_EQ(top(), "Line 002");
}

TEST(ManualViewer, WheelScrollsThreeLinesANotch) {
    Viewer v;
    writeFile("instruct.doc", numberedManual(100));
    v.open();
    auto top = [&] { return textRow(v, 0).substr(0, 8); };
    const int row = kFirstTextRow + 5, col = kTextColumn + 20;
    v.key(InputEvent::wheel(row, col, 1)).run();
    EXPECT_EQ(top(), "Line 004");
    v.key(InputEvent::wheel(row, col, 1)).key(InputEvent::wheel(row, col, 1)).key(InputEvent::wheel(row, col, -1)).run();
    EXPECT_EQ(top(), "Line 007");
    // The pointer is over the menu bar, outside the text box, so this notch must leave the text
    // where it is.
    v.key(InputEvent::wheel(2, 10, 1)).run();  // the menu bar
    EXPECT_EQ(top(), "Line 007");
}

TEST(ManualViewer, EscClosesItAsTheCloseCommandDoes) {
    for (InputEvent close : {InputEvent::named(KeyCode::F4, true), InputEvent::named(KeyCode::Escape)}) {
        Viewer v;
        writeFile("VEH.001", "\"Blue van\",1234,56,789,4500,1200,35200,5700\r\n");
        v.tk.show(FormId::MainMenu);
        writeFile("instruct.doc", "The manual\r\n");
        v.open();
        v.key(close).run();
        // Closing unloads the form, unlike Exit in the File menu, so the open() below has to build
        // it again from nothing.
        EXPECT_FALSE(v.tk.isLoaded(FormId::ManualViewer)) << toolkit::describe(close);
        EXPECT_EQ(v.tk.zOrder().back(), FormId::MainMenu) << toolkit::describe(close);
        EXPECT_TRUE(v.boxes().empty()) << toolkit::describe(close);
        v.open();
        EXPECT_EQ(v.shownText(), "The manual\r") << toolkit::describe(close);
    }
    // With the File menu open, Esc closes the menu alone.
    Viewer v;
    writeFile("instruct.doc", "The manual\r\n");
    v.open();
    v.key(InputEvent::altChar('f')).key(InputEvent::named(KeyCode::Escape)).run();
    EXPECT_TRUE(v.tk.isVisible(FormId::ManualViewer));
    EXPECT_EQ(v.tk.menuState(), nullptr);
}

TEST(ManualViewer, PrintSendsTheWholeManualOrSaysThePrinterIsNotReady) {
    struct Case {
        const char* name;
        bool ready, accepts;
    } const cases[] = {{"ready", true, true}, {"not ready", false, true}, {"job refused", true, false}};
    for (const Case& c : cases) {
        Viewer v;
        // The last line has no line end, yet the job expected below finishes with CR LF: what is
        // printed is put together from the stored lines and is not a copy of the file.
        writeFile("instruct.doc", "a\r\n\r\nb");
        v.printer.isReady = c.ready;
        v.printer.acceptsJobs = c.accepts;
        forms::openManual(v.env);
        v.fileMenu('p');
        // Enter is queued only where a message is due. In the successful case nothing would take
        // it and it would go to the viewer itself.
        if (!(c.ready && c.accepts)) v.type("\r");  // the message's OK
        v.run();
        EXPECT_EQ(v.printer.readyCalls, 1) << c.name;
        if (c.ready && c.accepts) {
            ASSERT_EQ(v.printer.jobs.size(), 1u) << c.name;
            EXPECT_EQ(v.printer.jobs[0].text, "a\r\n\r\nb\r\n");
            EXPECT_EQ(v.printer.jobs[0].name, "pxm manual");
            EXPECT_EQ(v.bell.count, 0);
            EXPECT_TRUE(v.boxes().empty());
        } else {
            EXPECT_TRUE(v.printer.jobs.empty()) << c.name;
            // A printer that is not ready and one that refuses the job look the same to the user:
            // three beeps and one message, with the viewer still in front.
            EXPECT_EQ(v.bell.count, 3) << c.name;
            ASSERT_EQ(v.boxes().size(), 1u) << c.name;
            EXPECT_EQ(v.boxes()[0], testing_support::okBox(kNotReady));
        }
        EXPECT_TRUE(v.tk.isVisible(FormId::ManualViewer)) << c.name;
        EXPECT_EQ(v.tk.zOrder().back(), FormId::ManualViewer) << c.name;
    }
}

TEST(ShippedManual, IsPlainAsciiWithCrLfLinesThatFitTheViewer) {
    std::ifstream in(std::string(PXM_SOURCE_DIR) + "/instruct.doc", std::ios::binary);
    ASSERT_TRUE(in) << "instruct.doc at the top of the source tree";
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string manual = bytes.str();
    // Has to come before the next check, where size() - 2 would wrap around on a shorter text.
    ASSERT_GT(manual.size(), 1000u);
    ASSERT_EQ(manual.substr(manual.size() - 2), "\r\n");
    int lineNumber = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < manual.size(); ++i) {
        const char c = manual[i];
        if (c == '\r') {
            // Reading one byte ahead stays in range because the text is known to end in CR LF, so
            // a CR is never its last byte.
            ASSERT_EQ(manual[i + 1], '\n') << "line " << lineNumber;
            EXPECT_LE(i - lineStart, static_cast<size_t>(kTextColumns)) << "line " << lineNumber << " is wider than the viewer";
            // Steps over the LF, which would otherwise fail the check for printable characters.
            // lineStart is then set to the byte behind it.
            ++i;
            ++lineNumber;
            lineStart = i + 1;
        } else {
            // Tabs are refused too, and this is what lets the width check count bytes as columns.
            ASSERT_TRUE(c >= 0x20 && c <= 0x7E) << "line " << lineNumber << " holds byte " << int(static_cast<unsigned char>(c));
        }
    }
}

}  // namespace
