// F1 from any form: the manual opens at the section on that form, and
// leaving it leads back to that form; inside a message or input box F1
// does nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/forms_harness.h"
#include "support/sample_data.h"
#include "support/viewer_cells.h"

namespace {

using toolkit::FormId;

using testing_support::kBlueVanLine;
using testing_support::writeFile;
using toolkit::InputEvent;
using toolkit::KeyCode;

const InputEvent kF1 = InputEvent::named(KeyCode::F1);

std::string shippedManual() {
    std::ifstream in(std::string(PXM_SOURCE_DIR) + "/instruct.doc", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct Program : testing_support::FormsHarness {
    explicit Program(const std::string& manual = shippedManual()) {
        writeFile("VEH.001", kBlueVanLine);
        writeFile("instruct.doc", manual);
        startMainMenu();
    }
    // The viewer's first row of text.
    std::string firstLine() {
        return row(viewer_cells::kFirstTextRow).substr(viewer_cells::kTextColumn, viewer_cells::kTextColumns);
    }
    FormId active() { return tk.activeForm() ? tk.activeForm()->id() : FormId{}; }
};

// The keys that reach each form from the main menu.
struct Way {
    FormId form;
    std::vector<InputEvent> keys;
};
const Way kWays[] = {
    {FormId::MainMenu, {}},
    {FormId::FileManager, {InputEvent::character('5')}},
    {FormId::Expenses, {InputEvent::character('1')}},
    {FormId::Mileage, {InputEvent::character('2')}},
    {FormId::Statistics, {InputEvent::character('3')}},
    {FormId::Calculator, {InputEvent::character('1'), InputEvent::altChar('c')}},
    {FormId::About, {InputEvent::altChar('a')}},
    {FormId::ManualViewer, {InputEvent::altChar('i')}},
    {FormId::Reminders, {InputEvent::altChar('r')}},
    {FormId::ReminderEntry, {InputEvent::altChar('r'), InputEvent::altChar('a')}},
    {FormId::Trips, {InputEvent::altChar('t')}},
};

TEST(Help, F1OpensTheSectionOnTheForm) {
    const std::pair<FormId, const char*> headings[] = {
        {FormId::MainMenu, "4.  THE MAIN MENU"},
        {FormId::FileManager, "5.  THE FILE MANAGER: LOAD, ADD AND DELETE VEHICLES   (choice 5)"},
        {FormId::Expenses, "6.  ENTERING EXPENSES   (choice 1)"},
        {FormId::Mileage, "7.  THE MILEAGE CALCULATOR   (choice 2)"},
        {FormId::Statistics, "8.  THE STATISTICS   (choice 3)"},
        {FormId::Calculator, "10.  THE CALCULATOR"},
        {FormId::About, "12.  THE ABOUT BOX   (About)"},
        {FormId::ManualViewer, "11.  THIS MANUAL VIEWER   (Info)"},
        {FormId::Reminders, "14.  SERVICE REMINDERS   (Reminders)"},
        {FormId::ReminderEntry, "14.  SERVICE REMINDERS   (Reminders)"},
        {FormId::Trips, "15.  THE TRIP LOG   (Trips)"},
    };
    for (const Way& way : kWays) {
        Program p;
        for (const InputEvent& e : way.keys) p.key(e);
        p.run();
        ASSERT_EQ(p.active(), way.form) << "reached";
        p.key(kF1).run();
        EXPECT_EQ(p.active(), FormId::ManualViewer) << way.form;
        std::string heading;
        for (const auto& [form, line] : headings)
            if (form == way.form) heading = line;
        EXPECT_EQ(p.firstLine().substr(0, heading.size()), heading) << way.form;
        EXPECT_EQ(p.firstLine().substr(heading.size()), std::string(75 - heading.size(), ' ')) << way.form;
        EXPECT_EQ(p.screen.cursorRow(), viewer_cells::kFirstTextRow) << way.form << ": the caret on the heading";
        EXPECT_EQ(p.screen.cursorCol(), viewer_cells::kTextColumn) << way.form;
        EXPECT_TRUE(p.boxes().empty()) << way.form;
    }
}

// Exit, or Esc, leads back to the form F1 came from, as it was.
TEST(Help, LeavingTheManualReturnsToTheForm) {
    for (const Way& way : kWays) {
        if (way.form == FormId::ManualViewer) continue;
        for (bool escape : {false, true}) {
            Program p;
            for (const InputEvent& e : way.keys) p.key(e);
            p.run();
            const std::vector<FormId> before = p.tk.zOrder();
            p.key(kF1);
            if (escape) p.type("\x1b");
            else p.key(InputEvent::altChar('f')).type("x");
            p.run();
            EXPECT_EQ(p.active(), way.form) << (escape ? "Esc" : "Exit");
            std::vector<FormId> after = p.tk.zOrder();
            std::erase(after, FormId::ManualViewer);
            EXPECT_EQ(after, before) << way.form << (escape ? ", Esc" : ", Exit");
        }
    }
    Program p;  // the Info title still leads back to the main menu
    p.key(InputEvent::named(KeyCode::F1)).key(InputEvent::altChar('f')).type("x").run();
    p.key(InputEvent::altChar('i')).key(InputEvent::altChar('f')).type("x").run();
    EXPECT_EQ(p.active(), FormId::MainMenu);
}

// F1 in the viewer moves to the viewer's own section without reading the
// manual again; the search stays.
TEST(Help, F1InTheViewerMovesToItsSection) {
    Program p;
    p.key(InputEvent::character('1')).key(kF1).type("/fuel\r").run();
    writeFile("instruct.doc", "another manual\r\n");
    p.key(kF1).type("\r").run();
    EXPECT_EQ(p.boxes().back(),
              testing_support::okBox("instruct.doc has changed: close and reopen the viewer to see the new text"))
        << "the view moved after a change";
    EXPECT_EQ(p.firstLine().substr(0, 32), "11.  THIS MANUAL VIEWER   (Info)") << "the manual not read again";
    EXPECT_NE(p.row(viewer_cells::kBottomBorder).find("match "), std::string::npos) << "the search stays";
    p.key(InputEvent::altChar('f')).type("x").run();
    EXPECT_EQ(p.active(), FormId::Expenses) << "still where F1 first came from";
}

// An edited manual: its sections are found wherever they now stand; one
// without the heading opens at its top.
TEST(Help, FindsTheHeadingInAnEditedManual) {
    std::string edited = "My own notes\r\n\r\n";
    for (int i = 0; i < 50; ++i) edited += "note " + std::to_string(i) + "\r\n";
    edited += "20. ENTERING EXPENSES\r\n";
    for (int i = 0; i < 50; ++i) edited += "more " + std::to_string(i) + "\r\n";
    Program expenses(edited);
    expenses.key(InputEvent::character('1')).key(kF1).run();
    EXPECT_EQ(expenses.firstLine().substr(0, 22), "20. ENTERING EXPENSES ");
    Program menu(edited);
    menu.key(kF1).run();
    EXPECT_EQ(menu.firstLine().substr(0, 13), "My own notes ") << "no main menu section: the top";
    EXPECT_EQ(menu.screen.cursorRow(), viewer_cells::kFirstTextRow);
}

// A message box or an input box keeps F1 from doing anything.
TEST(Help, F1DoesNothingInAMessageOrInputBox) {
    {
        Program p;  // a message box: the main menu refusing an empty slot
        p.state.emptyFlag(1) = true;
        p.key(InputEvent::character('1')).key(kF1).type("\r").run();
        EXPECT_FALSE(p.tk.isLoaded(FormId::ManualViewer));
        EXPECT_EQ(p.active(), FormId::MainMenu);
    }
    {
        Program p;  // the new vehicle's questions, and its Save question answered with Cancel
        p.key(InputEvent::character('5')).type("a").key(kF1).type("Van\r").key(kF1).type("\r\r\r\r\r\r");
        p.key(kF1).type("\x1b").run();
        EXPECT_FALSE(p.tk.isLoaded(FormId::ManualViewer));
        EXPECT_EQ(p.boxes().size(), 8u);
        EXPECT_EQ(p.active(), FormId::FileManager);
    }
    {
        Program p;  // the viewer's Search box
        p.key(InputEvent::altChar('i')).key(InputEvent::named(KeyCode::PageDown)).run();
        const std::string before = p.firstLine();
        p.type("/").key(kF1).type("\x1b").run();
        EXPECT_EQ(p.firstLine(), before);
        EXPECT_EQ(p.boxes().size(), 1u);
    }
    {
        Program p;  // no manual: the message, then the form as it was
        std::remove("instruct.doc");
        p.key(InputEvent::character('1')).key(kF1).type("\r").run();
        ASSERT_EQ(p.boxes().size(), 1u);
        EXPECT_EQ(p.boxes()[0], testing_support::okBox("Cannot find instruct.doc data file!"));
        EXPECT_EQ(p.active(), FormId::Expenses);
    }
}

// With a drop-down open, F1 closes it and opens the section on the form.
TEST(Help, F1FromAnOpenMenu) {
    Program p;
    p.key(InputEvent::named(KeyCode::F10)).key(kF1).run();
    EXPECT_EQ(p.active(), FormId::ManualViewer);
    EXPECT_EQ(p.firstLine().substr(0, 17), "4.  THE MAIN MENU");
    EXPECT_EQ(p.tk.menuState(), nullptr);
}

}  // namespace
