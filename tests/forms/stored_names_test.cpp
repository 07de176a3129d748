// A vehicle's name is the user's own text: every form, message and print
// shows it as stored, an "&" in it included, and none of its letters is
// marked as an access key.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/forms_harness.h"
#include "support/sample_data.h"

namespace {

using toolkit::FormId;

using testing_support::contains;
using testing_support::FormsHarness;
using testing_support::writeFile;

// What a control shows on the screen, its rows one after the other, and
// whether any of its cells is marked as an access letter.
struct Shown {
    std::string text;
    bool marked = false;
};

Shown shownBy(FormsHarness& h, toolkit::Form& f, const std::string& control, int index = -1) {
    h.tk.render();
    const toolkit::Rect r = f.controlRect(f.control(control, index));
    Shown shown;
    for (int row = r.top; row < r.top + r.height; ++row)
        for (int col = r.left; col < r.left + r.width; ++col) {
            const toolkit::Cell& cell = h.screen.visible()[row][col];
            shown.text += static_cast<char>(cell.ch);
            shown.marked = shown.marked || cell.access;
        }
    return shown;
}

TEST(StoredNames, ShowAsStoredInEveryFormAndMessage) {
    struct Place {
        const char* what;
        const char* keys;     // from the main menu
        bool box;             // shown in a message box that waits
        FormId form;          // else in this form's
        const char* control;  // control
        int index;            // of a control array, else -1
        std::string before;   // the name between these
        std::string after;
    };
    const Place places[] = {
        {"the main menu", "", false, FormId::MainMenu, "vehicleLine", -1, "Current Vehicle: ", ""},
        {"the expense form", "1", false, FormId::Expenses, "vehicleLine", -1, "Current Vehicle: ", ""},
        {"the mileage form", "2", false, FormId::Mileage, "vehicleLine", -1, "Current Vehicle: ", ""},
        {"the statistics", "3", false, FormId::Statistics, "vehicleLine", -1, "Current Vehicle: ", ""},
        {"the file manager", "5", false, FormId::FileManager, "vehicleLine", -1, "Current Vehicle : ", ""},
        {"the file manager's slot line", "5", false, FormId::FileManager, "slotLine", 1, "  1. VEH.001: ", ""},
        {"the message of a load", "5l1", true, FormId{}, "Message", -1, "", " Now loaded"},
        {"the main menu after the file manager", "5l1\re", false, FormId::MainMenu, "vehicleLine", -1, "Current Vehicle: ", ""},
    };
    for (const std::string name : {"R&D van", "A&&B", "Tom & Jerry", "&"}) {
        for (const Place& p : places) {
            SCOPED_TRACE(name + " in " + p.what);
            FormsHarness h;
            writeFile("VEH.001", "\"" + name + "\",1,2,3,4,5,600,9\r\n");
            h.startMainMenu();
            Shown shown;
            h.type(p.keys).act([&] { shown = shownBy(h, p.box ? *h.tk.activeForm() : h.tk.form(p.form), p.control, p.index); });
            h.type(p.box ? "\r" : "").run();
            EXPECT_TRUE(contains(shown.text, p.before + name + p.after)) << shown.text;
            EXPECT_FALSE(shown.marked);
        }
    }
}

// A name added on the file manager, a name whose double quote a save
// replaces, and the printed summary.
TEST(StoredNames, ShowAsStoredWhenAddedSavedAndPrinted) {
    {
        FormsHarness h;
        writeFile("VEH.001", testing_support::kBlueVanLine);
        h.startMainMenu();
        h.type("5aR&D van" + std::string(8, '\r')).run();  // the name, six numbers and OK on Save
        EXPECT_TRUE(contains(shownBy(h, h.tk.form(FormId::FileManager), "slotLine", 2).text, "  2. VEH.002: R&D van"));
        EXPECT_TRUE(contains(shownBy(h, h.tk.form(FormId::FileManager), "vehicleLine").text, "Current Vehicle : R&D van"));
    }
    {
        FormsHarness h;
        writeFile("VEH.001", "R&D \"van\",1,2,3,4,5,600,9\r\n");
        h.startMainMenu();
        Shown notice;
        h.type("125\r").key(toolkit::InputEvent::altChar('e')).type("\r");
        h.act([&] { notice = shownBy(h, *h.tk.activeForm(), "Message"); }).type("\r").run();
        EXPECT_TRUE(contains(notice.text, "the name is saved as R&D 'van'")) << notice.text;
        EXPECT_FALSE(notice.marked);
    }
    {
        FormsHarness h;
        writeFile("VEH.001", "\"R&D van\",1,2,3,4,5,600,9\r\n");
        h.startMainMenu();
        h.type("4\r").run();
        ASSERT_EQ(h.printer.jobs.size(), 1u);
        EXPECT_EQ(h.printer.jobs[0].name, "pxm summary: R&D van");
        EXPECT_TRUE(contains(h.printer.jobs[0].text, "\r\n" + std::string(35, ' ') + "R&D van\r\n"));
    }
}

}  // namespace
