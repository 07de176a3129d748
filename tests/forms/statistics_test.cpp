/*
 * Pins down the captions the statistics form shows and where its buttons lead. Most tests put a
 * record into VEH.004, show the form and read its captions back by control name. Year-to-date
 * figures come from that record, while the new-mile figures come from the session state and stay
 * at 0 until miles are entered. One test gets there through the mileage form instead, so that its
 * save feeds both sets of figures.
 */
#include <gtest/gtest.h>

#include "core/vehicles/data_file.h"
#include "support/forms_harness.h"

using testing_support::FormsHarness;
using testing_support::writeFile;

namespace {

using toolkit::FormId;

// The statistics form on `v`, stored in VEH.004.
void open(FormsHarness& h, const core::VehicleRecord& v) { h.showWith(FormId::Statistics, "VEH.004", v); }

// The share is business miles over the sum of business and personal miles, rounded to a whole
// percent: 150 of 250 gives 60%.
TEST(StatisticsForm, YearToDateTotalAndBusinessShare) {
    struct Case {
        int32_t businessMiles, personalMiles, totalMiles;
        const char* ytdTotal;
        // A share that rounds to zero, or a total below 1, leaves the bare sign without a digit.
        const char* percent;
    };
    const Case cases[] = {
        {150, 100, 250, "250", "60%"},
        {1, 7, 8, "8", "13%"},  // 12.5 rounds up
        {0, 100, 100, "100", "%"},
        {0, 0, 0, "0", "%"},
        {1, 299, 300, "300", "%"},  // below half a percent
        {500, 0, 500, "500", "100%"},
        {150, 100, 999, "250", "60%"},                          // the stored totalMiles is not read
        {10000000, 10000001, 20000001, "20,000,000", "50%"},    // nearest single-precision value
        {2147483647, 1, 0, "2,147,483,648", "100%"},            // no wrap-around
        {-50, 100, 50, "50", "-100%"},
        {50, -100, -50, "-50", "%"},                            // no division by a total below 1
    };
    // A fresh harness for each case keeps the session state and files of one record out of the
    // next.
    for (const Case& c : cases) {
        FormsHarness h;
        open(h, {"Red car", 0, 0, 0, c.businessMiles, c.personalMiles, 0, c.totalMiles});
        const std::string what = std::to_string(c.businessMiles) + " / " + std::to_string(c.personalMiles);
        EXPECT_EQ(h.caption(FormId::Statistics, "ytdTotalMiles"), c.ytdTotal) << what;
        EXPECT_EQ(h.caption(FormId::Statistics, "businessShare"), c.percent) << what;
    }
}

TEST(StatisticsForm, EveryLabelAfterStart) {
    FormsHarness h;
    // 4500 of 5700 miles is 78.9 percent, hence the 79% expected below.
    open(h, {"Red car", 0, 0, 0, 4500, 1200, 35200, 5700});
    EXPECT_EQ(h.caption(FormId::Statistics, "vehicleLine"), "Current Vehicle: Red car");
    EXPECT_EQ(h.caption(FormId::Statistics, "newBusinessMiles"), "0");
    EXPECT_EQ(h.caption(FormId::Statistics, "newPersonalMiles"), "0");
    EXPECT_EQ(h.caption(FormId::Statistics, "newTotalMiles"), "0");
    EXPECT_EQ(h.caption(FormId::Statistics, "ytdBusinessMiles"), "4,500");
    EXPECT_EQ(h.caption(FormId::Statistics, "ytdPersonalMiles"), "1,200");
    EXPECT_EQ(h.caption(FormId::Statistics, "ytdTotalMiles"), "5,700");
    EXPECT_EQ(h.caption(FormId::Statistics, "odometer"), "35,200");
    EXPECT_EQ(h.caption(FormId::Statistics, "businessShare"), "79%");
    EXPECT_EQ(h.focusedControl(), "expensesButton");
    h.run();
    // The frame's children count from inside the frame's border; no menu bar.
    EXPECT_EQ(h.find("New Business Mi:"), std::make_pair(1 + 1 + 3 + 1, 2 + 1 + 1 + 1 + 2));
}

// The sum 20000001 lies above 2^24, where single precision holds even whole numbers only, so it
// becomes 20000000.
TEST(StatisticsForm, NewMilesSumInSinglePrecisionAndGermanSeparators) {
    FormsHarness h;
    // Separators and new miles are set before the form is shown, because the captions are read
    // straight after it without another event.
    h.env.separators = {',', '.'};
    h.state.newBusinessMiles = 10000000;
    h.state.newPersonalMiles = 10000001;
    open(h, {"Red car", 0, 0, 0, 0, 0, 1234567, 0});
    EXPECT_EQ(h.caption(FormId::Statistics, "newTotalMiles"), "20.000.000");
    EXPECT_EQ(h.caption(FormId::Statistics, "odometer"), "1.234.567");
}

TEST(StatisticsForm, AfterASavedMileageVisit) {
    FormsHarness h;
    h.state.dataFile = "VEH.004";
    h.state.vehicle = {"Red car", 0, 0, 0, 0, 0, 10000, 0};
    writeFile("VEH.004", core::recordLine(h.state.vehicle));
    // The stamp is taken after the file is written, so the mileage save finds the file as the
    // state knows it and asks nothing about a change by another program.
    h.state.dataFileStamp = core::stampOf("VEH.004");
    h.tk.show(FormId::Mileage);
    // From 10000 to 10250 is 250 miles; the amounts 100 and 50 make 150 business miles, and the
    // remaining 100 count as personal.
    h.type("10250\r100\r50\r\r\r\r").run();  // ending, two amounts, on to Exit, Exit, OK
    // Stops here if the form is still open, since the captions below would then not reflect a
    // finished save.
    ASSERT_FALSE(h.tk.isLoaded(FormId::Mileage));
    h.tk.show(FormId::Statistics);
    EXPECT_EQ(h.caption(FormId::Statistics, "newBusinessMiles"), "150");
    EXPECT_EQ(h.caption(FormId::Statistics, "newPersonalMiles"), "100");
    EXPECT_EQ(h.caption(FormId::Statistics, "newTotalMiles"), "250");
    EXPECT_EQ(h.caption(FormId::Statistics, "odometer"), "10,250");
    EXPECT_EQ(h.caption(FormId::Statistics, "businessShare"), "60%");
}

TEST(StatisticsForm, ButtonsUnloadItAndLeadOn) {
    struct Case {
        char accessKey;
        FormId next;
    };
    for (const Case& c : {Case{'e', FormId::Expenses}, Case{'x', FormId::MainMenu}}) {
        FormsHarness h;
        open(h, {"Red car", 1234, 0, 0, 0, 0, 0, 0});
        h.key(toolkit::InputEvent::altChar(c.accessKey)).run();
        // The form must be unloaded, not just hidden behind the next one.
        EXPECT_FALSE(h.tk.isLoaded(FormId::Statistics)) << c.next;
        EXPECT_TRUE(h.tk.isVisible(c.next)) << c.next;
        EXPECT_EQ(h.tk.activeForm()->id(), c.next) << c.next;
    }
    FormsHarness h;
    open(h, {"Red car", 1234, 0, 0, 0, 0, 0, 0});
    h.clickControl(FormId::Statistics, "expensesButton").run();
    EXPECT_EQ(h.caption(FormId::Expenses, "fuelTotal"), "$1,234.00");  // the expense form's Load ran
}

}  // namespace
