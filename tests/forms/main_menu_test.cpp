// The main menu through scripted keys and clicks: its first load, its
// choices and guards, its menu bar and its layout on the screen.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "forms/env.h"
#include "support/forms_harness.h"
#include "support/sample_data.h"

namespace {

using toolkit::FormId;

using testing_support::kBlueVan;
using testing_support::kBlueVanLine;
using testing_support::fileExists;
using testing_support::readFile;
using testing_support::writeFile;
using toolkit::InputEvent;

using Box = testing_support::BoxSeen;
using testing_support::okBox;

// Every form registered, headless, in a fresh current directory.
struct Menu : testing_support::FormsHarness {
    // Scripts a click on `text` as the screen shows it now.
    Menu& clickOn(std::string_view text) {
        tk.render();
        auto [r, c] = find(text);
        EXPECT_GE(r, 0) << text;
        source.push(InputEvent::click(r, c));
        return *this;
    }
    std::string vehicleCaption() { return tk.form(FormId::MainMenu).control("vehicleLine").caption(); }
    FormId top() { return tk.zOrder().back(); }
};

const std::string kNoDataNote = " NOTE! No data in file, VEH.001 either LOAD \r another file or ADD to that one...";
const std::string kPrintNotice = "Be sure printer is ready and a file is loaded";

std::string guardMessage(const std::string& file) {
    return "No data in '" + file + "' file, load another file or ADD a vehicle to that one.";
}

std::set<std::string> directoryEntries() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename());
    return names;
}

TEST(MainMenuStart, EmptyFirstSlotIsNotedRemovedAndGuarded) {
    for (bool zeroByteFile : {false, true}) {
        SCOPED_TRACE(zeroByteFile ? "zero-byte VEH.001" : "no VEH.001");
        Menu m;
        if (zeroByteFile) writeFile("VEH.001", "");
        m.type("\r");
        m.tk.show(FormId::MainMenu);
        EXPECT_EQ(m.source.boxes, std::vector<Box>{okBox(kNoDataNote)});
        EXPECT_EQ(m.vehicleCaption(), "Current Vehicle: None");
        EXPECT_FALSE(fileExists("VEH.001"));

        for (const char* choice : {"1", "2", "3"}) {
            m.source.boxes.clear();
            m.type(choice).type("\r").run();
            EXPECT_EQ(m.source.boxes, std::vector<Box>{okBox(guardMessage("VEH.001"))}) << choice;
        }
        EXPECT_FALSE(m.tk.isLoaded(FormId::Expenses) || m.tk.isLoaded(FormId::Mileage) || m.tk.isLoaded(FormId::Statistics));
        EXPECT_EQ(m.top(), FormId::MainMenu);
        EXPECT_TRUE(directoryEntries().empty());
    }
}

TEST(MainMenuStart, StoredVehicleBecomesCurrentWithoutMessage) {
    Menu m;
    writeFile("VEH.001", kBlueVanLine);
    m.tk.show(FormId::MainMenu);
    EXPECT_TRUE(m.source.boxes.empty());
    EXPECT_EQ(m.state.vehicle, kBlueVan);
    EXPECT_EQ(m.vehicleCaption(), "Current Vehicle: Blue van");
    EXPECT_EQ(readFile("VEH.001"), kBlueVanLine);
    EXPECT_TRUE(m.tk.isVisible(FormId::Banner));
    EXPECT_EQ(m.top(), FormId::MainMenu);
    m.type("1").run();  // the slot holds data: the expense form opens
    EXPECT_TRUE(m.source.boxes.empty());
    EXPECT_EQ(m.top(), FormId::Expenses);
}

TEST(MainMenuStart, DesktopIsDarkShadeOnBlue) {
    Menu m;
    writeFile("VEH.001", kBlueVanLine);
    m.tk.show(FormId::MainMenu);
    m.tk.render();
    EXPECT_EQ(m.screen.at(24, 0), (toolkit::Cell{178, 8, 1}));
    EXPECT_EQ(m.screen.at(20, 60), (toolkit::Cell{178, 8, 1}));  // just below the menu's lower right corner
    EXPECT_EQ(m.screen.at(19, 61), (toolkit::Cell{178, 8, 1}));  // just right of it
    EXPECT_EQ(m.screen.at(19, 60).bg, 5);
}

// A closed year is told on the desktop below the menu as the program
// starts, before anything is typed; a directory that is none shows the
// desktop there as ever. A mark that is no regular file refuses every
// change as well, and the line says what is wrong.
TEST(MainMenuStart, AClosedYearIsToldBelowTheMenu) {
    const std::string desktop(80, static_cast<char>(178));
    const struct {
        const char* mark;  // CLOSED's content, or nullptr for none
        std::string row;   // screen row 21 as shown
        bool fifo = false; // CLOSED a FIFO instead
    } cases[] = {
        {nullptr, desktop},
        {"2026\n", desktop.substr(0, 9) + " This is the closed year 2026: its records cannot be changed. " +
                        desktop.substr(71)},
        {"", desktop.substr(0, 9) + "    This is a closed year: its records cannot be changed.     " +
                 desktop.substr(71)},
        {"", desktop.substr(0, 9) + " CLOSED is not a regular file: no record here can be changed. " +
                 desktop.substr(71), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mark ? c.mark : "no mark");
        Menu m;
        writeFile("VEH.001", kBlueVanLine);
        if (c.fifo) ASSERT_EQ(::mkfifo("CLOSED", 0600), 0);
        else if (c.mark) writeFile("CLOSED", c.mark);
        m.tk.show(FormId::MainMenu);
        m.tk.render();
        EXPECT_TRUE(m.source.boxes.empty());
        EXPECT_EQ(m.row(21), c.row);
        for (int r : {20, 22, 23, 24}) EXPECT_EQ(m.row(r), desktop) << r;
        if (c.mark) {
            EXPECT_EQ(m.screen.at(21, 9), (toolkit::Cell{' ', 15, 4}));  // bright white on red
        }
        // Still there once the file manager's Exit has loaded the menu afresh.
        m.type("5e").run();
        EXPECT_EQ(m.top(), FormId::MainMenu);
        EXPECT_EQ(m.row(21), c.row);
        EXPECT_EQ(m.tk.activeForm()->id(), FormId::MainMenu);
    }
}

// What the start mended before the screen was taken (a close of a year
// cut short, leftover reminders) is shown in a box each, in order, before
// the menu takes a key, and only at the first start of the menu.
TEST(MainMenuStart, WhatTheStartMendedIsShownFirst) {
    Menu m;
    writeFile("VEH.001", kBlueVanLine);
    m.env.startNotes = {"the close of 2025 was cut short after it was made; it is finished now: 2025 holds the "
                        "closed year and the new year has begun",
                        "slot 2 holds no vehicle: its 1 reminder deleted (services.csv records it)"};
    std::vector<std::string> seen;
    auto screenNow = [&] {
        std::string all;
        for (int r = 0; r < toolkit::kRows; ++r) all += m.row(r) + "\n";
        seen.push_back(all);
    };
    m.act(screenNow).type("\r").act(screenNow).type("\r");
    m.tk.show(FormId::MainMenu);
    EXPECT_EQ(m.source.boxes,
              (std::vector<Box>{okBox("The close of 2025 was cut short after it was made; it is finished now: 2025 "
                                      "holds the closed year and the new year has begun."),
                                okBox("Slot 2 holds no vehicle: its 1 reminder deleted (services.csv records it).")}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].find("The close of 2025 was cut short"), std::string::npos) << seen[0];
    EXPECT_EQ(seen[0].find("Slot 2 holds no vehicle"), std::string::npos) << seen[0];
    EXPECT_NE(seen[1].find("Slot 2 holds no vehicle"), std::string::npos) << seen[1];
    EXPECT_EQ(m.vehicleCaption(), "Current Vehicle: Blue van");
    EXPECT_EQ(m.top(), FormId::MainMenu);

    m.type("5e").run();  // the menu loaded afresh tells them no more
    EXPECT_EQ(m.source.boxes.size(), 2u);
    EXPECT_EQ(m.top(), FormId::MainMenu);
    EXPECT_FALSE(m.shows("2025"));
}

struct Choice {
    const char* key;
    const char* label;
    FormId form;  // the form it opens, or none for the print notice
};

TEST(MainMenuChoices, KeysAndClicksOpenTheirFunction) {
    const Choice choices[] = {
        {"1", "1. Add Expenses", FormId::Expenses},
        {"2", "2. Compute Mileage", FormId::Mileage},
        {"3", "3. View Totals", FormId::Statistics},
        {"4", "4. Print Summary", FormId{}},
        {"5", "5. Load/Add/Delete Vehicle", FormId::FileManager},
    };
    for (const Choice& c : choices) {
        for (bool byClick : {false, true}) {
            SCOPED_TRACE(std::string(c.key) + (byClick ? " clicked" : " typed"));
            Menu m;
            writeFile("VEH.001", kBlueVanLine);
            m.tk.show(FormId::MainMenu);
            if (byClick) m.clickOn(c.label);
            else m.type(c.key);
            if (c.form == FormId{}) m.type("\r");  // answers the print notice
            m.run();
            if (c.form != FormId{}) {
                EXPECT_TRUE(m.source.boxes.empty());
                EXPECT_TRUE(m.tk.isVisible(c.form));
                EXPECT_TRUE(m.tk.isVisible(FormId::MainMenu));
            } else {
                EXPECT_EQ(m.source.boxes, std::vector<Box>{okBox(kPrintNotice)});
                EXPECT_EQ(m.printer.jobs.size(), 1u);
            }
        }
    }
}

TEST(MainMenuChoices, OtherKeysDoNothing) {
    Menu m;
    writeFile("VEH.001", kBlueVanLine);
    m.tk.show(FormId::MainMenu);
    m.type("06a9Xe \r\x1b\b\t").key(InputEvent::ctrlChar('e')).key(InputEvent::named(toolkit::KeyCode::F2)).run();
    EXPECT_TRUE(m.source.boxes.empty());
    EXPECT_EQ(m.tk.zOrder(), (std::vector<FormId>{FormId::Banner, FormId::MainMenu}));
    EXPECT_EQ(m.bell.count, 0);
    EXPECT_FALSE(m.tk.quitting());
    EXPECT_EQ(m.state.vehicle, kBlueVan);
}

TEST(MainMenuChoices, FileManagerNeedsNoVehicle) {
    Menu m;
    m.type("\r");
    m.tk.show(FormId::MainMenu);
    m.type("5").run();
    EXPECT_EQ(m.source.boxes.size(), 1u);  // the start-up note only
    EXPECT_TRUE(m.tk.isVisible(FormId::FileManager));
}

struct GuardCase {
    const char* dataFile;
    int flaggedSlot;
    bool refused;
};

TEST(MainMenuChoices, GuardLooksAtTheCurrentFileAndItsFlag) {
    const GuardCase cases[] = {
        {"VEH.003", 3, true},
        {"VEH.005", 5, true},
        {"VEH.003", 1, false},  // another slot is empty
        {"veh.003", 3, false},  // the name is compared exactly
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(std::string(c.dataFile) + " with slot " + std::to_string(c.flaggedSlot) + " empty");
        Menu m;
        m.state.dataFile = c.dataFile;
        m.state.vehicle.name = "None";
        m.state.emptyFlag(c.flaggedSlot) = true;
        m.tk.show(FormId::MainMenu);
        m.type(c.refused ? "1\r2\r3\r" : "1").run();
        if (c.refused) {
            EXPECT_EQ(m.source.boxes, std::vector<Box>(3, okBox(guardMessage(c.dataFile))));
            EXPECT_FALSE(m.tk.isLoaded(FormId::Expenses) || m.tk.isLoaded(FormId::Mileage) || m.tk.isLoaded(FormId::Statistics));
        } else {
            EXPECT_TRUE(m.source.boxes.empty());
            EXPECT_TRUE(m.tk.isVisible(FormId::Expenses));
        }
    }
}

TEST(MainMenuReload, OnlyRefreshesTheCaption) {
    Menu m;
    m.type("\r");
    m.tk.show(FormId::MainMenu);
    ASSERT_EQ(m.source.boxes.size(), 1u);
    // What a later load in the file manager leaves behind; the empty file
    // would be noted and removed by a second probe.
    m.state.dataFile = "VEH.001";
    m.state.vehicle.name = "Red car";
    writeFile("VEH.001", "");
    m.tk.unload(FormId::MainMenu);
    m.tk.show(FormId::MainMenu);
    EXPECT_EQ(m.source.boxes.size(), 1u);
    EXPECT_EQ(m.vehicleCaption(), "Current Vehicle: Red car");
    EXPECT_EQ(directoryEntries(), std::set<std::string>{"VEH.001"});
    EXPECT_EQ(readFile("VEH.001"), "");
    EXPECT_EQ(m.state.vehicle.name, "Red car");
    EXPECT_EQ(m.tk.zOrder(), (std::vector<FormId>{FormId::Banner, FormId::MainMenu}));
}

TEST(MainMenuBar, InfoAndAboutOpenTheirForms) {
    for (bool byClick : {false, true}) {
        Menu m;
        writeFile("VEH.001", kBlueVanLine);
        writeFile("instruct.doc", "Manual\r\n");
        m.tk.show(FormId::MainMenu);
        if (byClick) m.clickOn("Info").run();
        else m.key(InputEvent::altChar('i')).run();
        EXPECT_TRUE(m.tk.isVisible(FormId::ManualViewer)) << byClick;
        m.tk.unload(FormId::ManualViewer);
        if (byClick) m.clickOn("About").run();
        else m.key(InputEvent::altChar('a')).run();
        EXPECT_TRUE(m.tk.isVisible(FormId::About)) << byClick;
    }
}

TEST(MainMenuBar, ExitEndsTheLoopAtOnce) {
    for (bool byClick : {false, true}) {
        Menu m;
        writeFile("VEH.001", kBlueVanLine);
        m.tk.show(FormId::MainMenu);
        m.tk.show(FormId::About);
        m.tk.show(FormId::MainMenu);
        m.tk.render();
        auto [r, c] = m.find("Exit");
        EXPECT_EQ(r, 4);  // the menu bar is the form's top row
        if (byClick) m.source.push(InputEvent::click(r, c));
        else m.key(InputEvent::altChar('e'));
        m.type("5").run();
        EXPECT_TRUE(m.tk.quitting()) << byClick;
        EXPECT_FALSE(m.tk.isLoaded(FormId::FileManager)) << byClick;  // nothing after Exit is taken
        EXPECT_TRUE(m.source.boxes.empty());
        EXPECT_EQ(readFile("VEH.001"), kBlueVanLine);
    }
}

struct Placed {
    const char* text;
    int row, col;
    uint8_t fg;
};

TEST(MainMenuLayout, LabelsStandWhereTheLayoutPutsThem) {
    Menu m;
    writeFile("VEH.001", kBlueVanLine);
    m.tk.show(FormId::MainMenu);
    m.tk.render();
    // The client area starts one row below the form's top row (4), at column 15.
    const Placed placed[] = {
        {">>> Main Menu <<<", 5, 28, 14},
        {"Current Vehicle: Blue van", 7, 25, 11},
        {"1. Add Expenses", 9, 26, 15},
        {"2. Compute Mileage", 10, 26, 15},
        {"3. View Totals", 11, 26, 15},
        {"4. Print Summary", 12, 26, 15},
        {"5. Load/Add/Delete Vehicle", 13, 26, 15},
        {" Press Number or Click Choice ", 16, 23, 7},
        {" with Mouse ", 17, 32, 7},
        {"Info", 4, 16, 0},
    };
    for (const Placed& p : placed) {
        EXPECT_EQ(m.find(p.text), std::make_pair(p.row, p.col)) << p.text;
        EXPECT_EQ(m.screen.at(p.row, p.col + 1).fg, p.fg) << p.text;
    }
    // The vehicle line's single-line frame.
    EXPECT_EQ(m.screen.at(6, 16).ch, 0xDA);
    EXPECT_EQ(m.screen.at(8, 59).ch, 0xD9);
    EXPECT_EQ(m.screen.at(6, 16).fg, 11);
    EXPECT_EQ(m.screen.rowText(4).substr(15, 46).find("About"), 7u);
}

}  // namespace
