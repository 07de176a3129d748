// What the three forms that take typed numbers share: the expense form, the
// mileage form and the file manager's new vehicle. A number typed with the
// country's decimal separator, a number too large for a total, what an
// amount box takes and shows, and the calculator from the menu, each a
// table across the forms.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/vehicles/data_file.h"
#include "support/forms_harness.h"
#include "support/sample_data.h"

namespace {

using toolkit::FormId;

using testing_support::contains;
using testing_support::FormsHarness;
using testing_support::kBlueVanLine;
using testing_support::kTooLarge;
using testing_support::readFile;
using testing_support::writeFile;

const core::VehicleRecord kVan{"Blue van", 100, 56, 789, 4500, 1200, 35200, 5700};
const core::VehicleRecord kCar{"Red car", 10, 20, 30, 4500, 1200, 10000, 5700};
const core::Separators kC{'.', ','}, kGerman{',', '.'}, kFrench{',', ' '};

void expenses(FormsHarness& h) { h.showWith(FormId::Expenses, "VEH.002", kVan); }
void mileage(FormsHarness& h) { h.showWith(FormId::Mileage, "VEH.003", kCar); }
// The file manager from the main menu, Blue van in every slot but the first.
void fileManager(FormsHarness& h) {
    for (int slot = 2; slot <= 5; ++slot) writeFile("VEH.00" + std::to_string(slot), kBlueVanLine);
    h.state.dataFile = "VEH.002";
    core::readRecord("VEH.002", h.state.vehicle);
    h.startMainMenu();
    h.type("5").run();
}
// The expense form with the focus in `box`.
std::function<void(FormsHarness&)> expensesIn(const char* box) {
    return [box](FormsHarness& h) {
        expenses(h);
        h.tk.setFocus(FormId::Expenses, box);
    };
}

std::string expenseTotals(FormsHarness& h) {
    return h.caption(FormId::Expenses, "fuelTotal") + " " + h.caption(FormId::Expenses, "maintTotal") + " " +
           h.caption(FormId::Expenses, "miscTotal") + ", focus " + h.focusedControl();
}
std::string visit(FormsHarness& h) {
    return "odometer " + std::to_string(h.state.vehicle.odometer) + ", business " +
           std::to_string(h.state.newBusinessMiles) + ", personal " + std::to_string(h.state.newPersonalMiles);
}
std::string newVehicle(FormsHarness& h) {
    return "held " + core::recordLine(h.state.vehicle) + "written " + readFile("VEH.001");
}

// Amounts typed with the separators of C, de_DE and fr_FR as the forms get
// them: the country's decimal separator is a point as well; the file is
// written with a point whatever the country.
TEST(EntryForms, DecimalCommaWhereTheCountryWritesOne) {
    struct Case {
        const char* what;
        core::Separators seps;
        std::function<void(FormsHarness&)> open;
        const char* keys;
        std::function<std::string(FormsHarness&)> outcome;
        std::string expected;
    };
    // The mileage form: the ending 10250,7 and business 12,6, then Exit and OK.
    const char* visitKeys = "10250,7\r12,6\r\r\r\r";
    // Add on the file manager, the seven answers, then OK on Save.
    const char* addKeys = "aVan\r1234,56\r2.5\r3,5\r0,4\r0,4\r10,2\r\r";
    const std::string written = "\"Van\",1234.56,2.5,3.5,.4,.4,10.2,.8\r\n";
    const Case cases[] = {
        {"fuel, C", kC, expensesIn("fuelAmount"), "7,9\r", expenseTotals, "$107.00 $56.00 $789.00, focus fuelAmount"},
        {"fuel, de_DE", kGerman, expensesIn("fuelAmount"), "7,9\r", expenseTotals, "$108,00 $56,00 $789,00, focus fuelAmount"},
        {"fuel, fr_FR", kFrench, expensesIn("fuelAmount"), "7,9\r", expenseTotals, "$108,00 $56,00 $789,00, focus fuelAmount"},
        {"fuel with a point, de_DE", kGerman, expensesIn("fuelAmount"), "7.9\r", expenseTotals,
         "$108,00 $56,00 $789,00, focus fuelAmount"},
        {"maintenance, de_DE", kGerman, expensesIn("maintAmount"), "12,5\r", expenseTotals,
         "$100,00 $68,00 $789,00, focus maintAmount"},
        {"maintenance grouped, fr_FR", kFrench, expensesIn("maintAmount"), "1 000,6\r", expenseTotals,
         "$100,00 $1 057,00 $789,00, focus maintAmount"},
        {"misc 0,4 reads 0 in C: the focus moves on", kC, expensesIn("miscAmount"), "0,4\r", expenseTotals,
         "$100.00 $56.00 $789.00, focus exitButton"},
        {"misc 0,4 counts in de_DE", kGerman, expensesIn("miscAmount"), "0,4\r", expenseTotals,
         "$100,00 $56,00 $789,00, focus miscAmount"},
        {"a visit, C", kC, mileage, visitKeys, visit, "odometer 10250, business 12, personal 238"},
        {"a visit, de_DE", kGerman, mileage, visitKeys, visit, "odometer 10251, business 13, personal 238"},
        {"a visit, fr_FR", kFrench, mileage, visitKeys, visit, "odometer 10251, business 13, personal 238"},
        {"a new vehicle, C", kC, fileManager, addKeys, newVehicle,
         "held " + core::recordLine({"Van", 1234, 2, 3, 0, 0, 10, 0}) + "written \"Van\",1234,2.5,3,0,0,10,0\r\n"},
        {"a new vehicle, de_DE", kGerman, fileManager, addKeys, newVehicle,
         "held " + core::recordLine({"Van", 1235, 2, 4, 0, 0, 10, 1}) + "written " + written},
        {"a new vehicle, fr_FR", kFrench, fileManager, addKeys, newVehicle,
         "held " + core::recordLine({"Van", 1235, 2, 4, 0, 0, 10, 1}) + "written " + written},
    };
    for (const Case& c : cases) {
        FormsHarness h;
        h.env.separators = c.seps;
        c.open(h);
        h.type(c.keys).run();
        EXPECT_EQ(c.outcome(h), c.expected) << c.what;
    }
}

// A typed number, or a total it would make, beyond the int32 range: the
// message, then after OK the form as it was, the number left in its box.
TEST(EntryForms, NumbersTooLargeAreRefusedAndChangeNothing) {
    struct Case {
        const char* what;
        FormId form;
        core::VehicleRecord vehicle;
        const char* focus;  // where the keys go; null: where the form puts it
        const char* keys;   // up to the Enter that is refused
        const char* box;    // keeps the focus and the number refused; null: none does (a save is refused)
        const char* kept;
        int32_t newBusinessMiles;  // the mileage form's business miles of the visit
    };
    core::VehicleRecord nearlyFullTotals = kVan;
    nearlyFullTotals.fuelTotal = nearlyFullTotals.maintenanceTotal = nearlyFullTotals.miscTotal = 2147483000;
    core::VehicleRecord nearlyEmptyTotals = kVan;
    nearlyEmptyTotals.fuelTotal = -2147483000;
    core::VehicleRecord fromZero = kCar;
    fromZero.odometer = 0;
    core::VehicleRecord nearlyFullMiles = fromZero;
    nearlyFullMiles.personalMiles = 2147483000;
    const Case cases[] = {
        {"fuel amount", FormId::Expenses, kVan, "fuelAmount", "3000000000\r", "fuelAmount", "3000000000", 0},
        {"fuel total", FormId::Expenses, nearlyFullTotals, "fuelAmount", "1000\r", "fuelAmount", "1000", 0},
        {"fuel total below", FormId::Expenses, nearlyEmptyTotals, "fuelAmount", "-1000\r", "fuelAmount", "-1000", 0},
        {"maintenance amount", FormId::Expenses, kVan, "maintAmount", "3000000000\r", "maintAmount", "3000000000", 0},
        {"maintenance total", FormId::Expenses, nearlyFullTotals, "maintAmount", "1000\r", "maintAmount", "1000", 0},
        {"misc amount", FormId::Expenses, kVan, "miscAmount", "1e40\r", "miscAmount", "1e40", 0},
        {"ending mileage", FormId::Mileage, kCar, nullptr, "3000000000\r", "endingMileage", "3000000000", 0},
        {"business amount", FormId::Mileage, kCar, nullptr, "10250\r3000000000\r", "businessMiles", "3000000000", 0},
        {"business sum", FormId::Mileage, fromZero, nullptr, "2147483647\r2000000000\r200000000\r", "businessMiles",
         "200000000", 2000000000},
        {"personal miles on save", FormId::Mileage, nearlyFullMiles, nullptr, "1000\r\r\r\r", nullptr, "", 0},  // ..., Exit, OK
    };
    for (const Case& c : cases) {
        const bool expenseForm = c.form == FormId::Expenses;
        const char* file = expenseForm ? "VEH.002" : "VEH.003";
        {
            FormsHarness h;
            h.showWith(c.form, file, c.vehicle);
            if (c.focus) h.tk.setFocus(c.form, c.focus);
            h.type(c.keys);
            EXPECT_TRUE(contains(h.runToWaitingBox(), kTooLarge)) << c.what;
        }
        FormsHarness h;
        h.showWith(c.form, file, c.vehicle);
        if (c.focus) h.tk.setFocus(c.form, c.focus);
        const std::string totals = expenseForm ? expenseTotals(h) : "";
        h.type(c.keys).type("\r").run();  // OK on the message
        if (c.box) {
            EXPECT_EQ(h.focusedControl(), c.box) << c.what;
            EXPECT_TRUE(contains(h.text(c.form, c.box), c.kept)) << c.what << ": " << h.text(c.form, c.box);
        }
        EXPECT_TRUE(h.tk.isVisible(c.form)) << c.what;
        if (expenseForm) {
            EXPECT_EQ(expenseTotals(h), totals) << c.what;
        } else {
            EXPECT_EQ(h.state.newBusinessMiles, c.newBusinessMiles) << c.what;
        }
        EXPECT_EQ(h.state.vehicle, c.vehicle) << c.what;
        EXPECT_EQ(h.bell.count, 0) << c.what;
        EXPECT_EQ(readFile(file), core::recordLine(c.vehicle)) << c.what;
        if (expenseForm) {  // nothing refused is pending: a save stores the record's totals
            h.key(toolkit::InputEvent::altChar('e')).type("\r").run();
            EXPECT_EQ(readFile(file), core::recordLine(c.vehicle)) << c.what;
        }
    }
}

// The cells of the focused box of the active form, its trailing blanks left off.
std::string focusedBoxShows(FormsHarness& h) {
    h.tk.render();
    toolkit::Form& f = *h.tk.activeForm();
    const toolkit::Control& box = *f.focused();
    const toolkit::Rect r = f.controlRect(box);
    const toolkit::TextView v = toolkit::textViewOf(box.layout());
    std::string cells = h.row(r.top + v.inset).substr(static_cast<size_t>(r.left + v.inset));
    cells.resize(static_cast<size_t>(v.width));
    return cells.erase(cells.find_last_not_of(' ') + 1);
}

// Every entry box shows all it holds once an edit has made it short enough
// to fit, so the number stored is the one the user saw: a long number typed
// (an amount box takes its first 16 characters, the fuel box's blank
// among them), most of it erased with Backspace, then more digits typed.
TEST(EntryForms, EveryBoxShowsTheNumberItHoldsAfterBackspace) {
    struct Case {
        const char* what;
        std::string before;  // from the main menu up to the box
        std::string typed;   // typed into the box
        size_t erased;       // then erased but for 5 digits
        std::string after;   // from there to the save
        std::string file;    // stored afterwards
        std::string stored;
    };
    // The first as a user met it: 1 on the main menu, a Backspace, 16 digits.
    const std::string sixteen = "1234567890123456";
    std::string digits;
    for (int i = 0; i < 6; ++i) digits += "1234567890";
    // Enter on the number, on each box after it, on Exit, on OK.
    auto enters = [](size_t count) { return std::string(count, '\r'); };
    const Case cases[] = {
        {"fuel", "1\b", sixteen, 10, enters(6), "VEH.001", "\"Testcar\",1234640,200,300,0,0,10000,0\r\n"},
        {"fuel, sixty digits", "1", digits, 10, enters(6), "VEH.001",
         "\"Testcar\",1234640,200,300,0,0,10000,0\r\n"},
        {"maintenance", "1\r", digits, 11, enters(5), "VEH.001", "\"Testcar\",100,1234740,300,0,0,10000,0\r\n"},
        {"miscellaneous", "1\r\r", digits, 11, enters(4), "VEH.001",
         "\"Testcar\",100,200,1234840,0,0,10000,0\r\n"},
        {"ending mileage", "2", digits, 11, enters(4), "VEH.001",
         "\"Testcar\",100,200,300,0,1224540,1234540,1224540\r\n"},
        {"business miles", "29999999\r", digits, 11, enters(4), "VEH.001",
         "\"Testcar\",100,200,300,1234540,8755459,9999999,9989999\r\n"},
        {"a new vehicle's fuel", "5aNew van\r", digits, digits.size() - 5, enters(7), "VEH.002",
         "\"New van\",1234540,0,0,0,0,0,0\r\n"},
    };
    for (const Case& c : cases) {
        FormsHarness h;
        writeFile("VEH.001", "\"Testcar\",100,200,300,0,0,10000,0\r\n");
        h.startMainMenu();
        std::string shown;
        h.type(c.before).type(c.typed).type(std::string(c.erased, '\b')).type("40");
        h.act([&] { shown = focusedBoxShows(h); });
        h.type(c.after).run();
        EXPECT_EQ(shown, "1234540") << c.what;
        EXPECT_EQ(readFile(c.file), c.stored) << c.what;
    }
}

// An amount box takes 16 characters, the fuel box's blank among them:
// what is typed or pasted beyond that is refused, and Enter takes the
// number the box shows.
TEST(EntryForms, AmountBoxesTakeSixteenCharacters) {
    struct Case {
        const char* what;
        std::string before;  // from the main menu up to the box
        std::string typed;   // 17 characters
        const char* holds;   // the box's text then
        std::string after;   // Enter, and what tells the number taken
        std::function<std::string(FormsHarness&)> outcome;
        std::string expected;
    };
    const Case cases[] = {
        {"fuel", "1", "00000000000000259", "000000000000002 ", "\r", [](FormsHarness& h) { return h.caption(FormId::Expenses, "fuelTotal"); },
         "$102.00"},
        {"maintenance", "1\r", "00000000000000259", "0000000000000025", "\r",
         [](FormsHarness& h) { return h.caption(FormId::Expenses, "maintTotal"); }, "$225.00"},
        {"miscellaneous", "1\r\r", "00000000000000259", "0000000000000025", "\r",
         [](FormsHarness& h) { return h.caption(FormId::Expenses, "miscTotal"); }, "$325.00"},
        {"ending mileage", "2", "00000000000250009", "0000000000025000", "\r\r\r\r",
         [](FormsHarness&) { return readFile("VEH.001"); }, "\"Testcar\",100,200,300,0,15000,25000,15000\r\n"},
        {"business miles", "29999999\r", "00000000000000259", "0000000000000025", "\r",
         [](FormsHarness& h) { return h.caption(FormId::Mileage, "accumulatedMiles"); }, "25"},
    };
    for (const Case& c : cases) {
        FormsHarness h;
        writeFile("VEH.001", "\"Testcar\",100,200,300,0,0,10000,0\r\n");
        h.startMainMenu();
        std::string held;
        h.type(c.before).type(c.typed).act([&] { held = h.tk.activeForm()->focused()->text(); }).type(c.after).run();
        EXPECT_EQ(held, c.holds) << c.what;
        EXPECT_EQ(c.outcome(h), c.expected) << c.what;
    }
}

TEST(EntryForms, CalculatorMenuOpensTheCalculator) {
    const std::pair<FormId, void (*)(FormsHarness&)> forms[] = {{FormId::Expenses, expenses}, {FormId::Mileage, mileage}};
    for (const auto& [form, open] : forms) {
        FormsHarness h;
        open(h);
        const core::VehicleRecord before = h.state.vehicle;
        h.key(toolkit::InputEvent::altChar('c')).run();
        EXPECT_TRUE(h.tk.isVisible(FormId::Calculator)) << form;
        EXPECT_EQ(h.state.vehicle, before) << form;
    }
}

}  // namespace
