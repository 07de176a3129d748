// Saves through the forms, with each step of the file replacement failing
// in turn, on both ways a save can take (a new file renamed over the old
// one, or the old file rewritten in place where it has a second hard link):
// the failure leaves the handler that saved, named in the program's words,
// and the stored vehicle is exactly what it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "core/files/file_ops.h"
#include "core/vehicles/data_file.h"
#include "support/forms_harness.h"
#include "support/sample_data.h"

namespace {

using testing_support::kBlueVanLine;
using testing_support::FormsHarness;
using testing_support::readFile;
using testing_support::writeFile;

// Thrown by a replaced call: the program dies at that point.
struct SimulatedCrash {};

constexpr const char* kCrash = "crash";
constexpr const char* kSaved = "<saved>";

struct Fault {
    const char* step;
    std::function<void(core::FileOps&)> inject;
    const char* failure;         // or kCrash, the simulated crash
    const char* inPlaceFailure;  // or kSaved: the rewrite in place does not take that step
};

core::FileOps with(const Fault& fault) {
    core::FileOps ops = core::systemFileOps();
    fault.inject(ops);
    return ops;
}

// The first write takes half of what it is given, the next fails with `error`.
void shortWriteThen(core::FileOps& ops, int error) {
    auto calls = std::make_shared<int>(0);
    ops.write = [calls, error, real = ops.write](int fd, const void* data, std::size_t size) -> ssize_t {
        if ((*calls)++ == 0) return real(fd, data, size / 2);
        errno = error;
        return -1;
    };
}

const Fault kFaults[] = {
    {"temp open refused", [](core::FileOps& o) { o.makeTemp = [](char*) { return errno = EACCES, -1; }; },
     "Permission denied", kSaved},
    {"temp open in a full directory", [](core::FileOps& o) { o.makeTemp = [](char*) { return errno = ENOSPC, -1; }; },
     "Disk full", kSaved},
    {"short write, then ENOSPC", [](core::FileOps& o) { shortWriteThen(o, ENOSPC); }, "Disk full", "Disk full"},
    {"ENOSPC at once", [](core::FileOps& o) {
         o.write = [](int, const void*, std::size_t) -> ssize_t { return errno = ENOSPC, -1; };
     },
     "Disk full", "Disk full"},
    {"EIO on write", [](core::FileOps& o) { shortWriteThen(o, EIO); }, "Device I/O error", "Device I/O error"},
    {"fsync", [](core::FileOps& o) { o.sync = [](int) { return errno = EIO, -1; }; }, "Device I/O error",
     "Device I/O error"},
    {"close", [](core::FileOps& o) { o.close = [](int fd) { return ::close(fd), errno = EIO, -1; }; },
     "Device I/O error", "Device I/O error"},
    {"rename", [](core::FileOps& o) { o.rename = [](const char*, const char*) { return errno = EBUSY, -1; }; },
     "Path/File access error", kSaved},
    {"crash before rename",
     [](core::FileOps& o) { o.rename = [](const char*, const char*) -> int { throw SimulatedCrash{}; }; }, kCrash,
     kSaved},
    {"no room for the new content", [](core::FileOps& o) { o.reserve = [](int, off_t) { return errno = ENOSPC, -1; }; },
     kSaved, "Disk full"},
    {"crash before the first byte is overwritten",
     [](core::FileOps& o) { o.reserve = [](int, off_t) -> int { throw SimulatedCrash{}; }; }, kSaved, kCrash},
};

// One way of saving through the forms: the keys from the main menu on,
// ending with the answer to the save question, and the file it writes.
struct Save {
    const char* name;
    std::function<void(FormsHarness&)> keys;
    const char* file;
};

const Save kSaves[] = {
    {"expense form Exit + OK",
     [](FormsHarness& h) { h.type("125\r").key(toolkit::InputEvent::altChar('e')).type("\r"); }, "VEH.001"},
    {"mileage form Exit + OK", [](FormsHarness& h) { h.type("235450\r100\r\r\r\r"); }, "VEH.001"},
    {"new vehicle entry", [](FormsHarness& h) { h.type("5aCar\r1\r2\r3\r4\r5\r99\r\r"); }, "VEH.002"},
};

std::set<std::string> directoryEntries() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename());
    return names;
}

// Delivers the keys of `save` through a program started on the Blue van;
// returns what escaped the handlers.
std::string runSave(FormsHarness& h, const Save& save, const Fault& fault) {
    h.startMainMenu();
    save.keys(h);
    h.files = with(fault);
    try {
        h.run();
    } catch (const core::DataFileError& e) {
        EXPECT_EQ(e.file(), save.file);
        return e.failure();
    } catch (const SimulatedCrash&) {
        return kCrash;
    }
    return kSaved;
}

TEST(SafeSaveThroughTheForms, EveryFailedStepKeepsTheStoredVehicle) {
    for (const bool inPlace : {false, true}) {
        for (const Save& save : kSaves) {
            // A file that is not there yet is always made afresh.
            if (inPlace && save.file != std::string("VEH.001")) continue;
            for (const Fault& fault : kFaults) {
                SCOPED_TRACE(std::string(save.name) + ", " + fault.step + (inPlace ? ", in place" : ""));
                FormsHarness h;
                writeFile("VEH.001", kBlueVanLine);
                if (inPlace) std::filesystem::create_hard_link("VEH.001", "VEH.001.link");
                const std::string before = readFile(save.file);
                const std::set<std::string> entries = directoryEntries();
                const std::string expected = inPlace ? fault.inPlaceFailure : fault.failure;

                EXPECT_EQ(runSave(h, save, fault), expected);
                if (expected == kSaved) {
                    core::VehicleRecord saved;
                    core::readRecord(save.file, saved);
                    EXPECT_EQ(saved, h.state.vehicle);
                } else {
                    EXPECT_EQ(readFile(save.file), before);
                }
                if (inPlace) {
                    EXPECT_EQ(readFile("VEH.001.link"), readFile("VEH.001"));
                }

                std::set<std::string> left = directoryEntries();
                if (expected == kCrash && !inPlace) {
                    // The dead program's new content stays beside the old file, under a hidden name.
                    const std::string temp = "." + std::string(save.file) + ".tmp";
                    EXPECT_EQ(std::erase_if(left, [&](const std::string& n) { return n.starts_with(temp); }), 1u);
                }
                if (expected == kSaved) left.erase(save.file);  // a new vehicle's file is new
                // A save that went through has its history line; a failed one none.
                EXPECT_EQ(left.erase("history.csv"), expected == kSaved ? 1u : 0u);
                std::set<std::string> stored = entries;
                if (expected == kSaved) stored.erase(save.file);
                EXPECT_EQ(left, stored);
            }
        }
    }
}

// The same keys without a fault save, so the failures above came from the
// step they were injected into.
TEST(SafeSaveThroughTheForms, WithoutFaultsTheKeysSave) {
    const Fault none{"none", [](core::FileOps&) {}, kSaved, kSaved};
    for (const Save& save : kSaves) {
        SCOPED_TRACE(save.name);
        FormsHarness h;
        writeFile("VEH.001", kBlueVanLine);
        const std::string before = readFile(save.file);
        EXPECT_EQ(runSave(h, save, none), kSaved);
        EXPECT_NE(readFile(save.file), before);
        core::VehicleRecord saved;
        core::readRecord(save.file, saved);
        EXPECT_EQ(saved, h.state.vehicle);
    }
}

}  // namespace
