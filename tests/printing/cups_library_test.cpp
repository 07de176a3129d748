/*
 * Checks that the CUPS client library is opened by name at run time, all or nothing, and that a
 * session without it falls back to the parallel port.
 */
#include "printing/cups_library.h"
#include "printing/cups.h"

#include <gtest/gtest.h>

namespace {

TEST(CupsLibrary, OpensOnlyALibraryWithEveryFunction) {
    struct Case {
        const char* soname;
        bool opens;
    };
    for (const Case& c : {Case{"libpxm-no-such-library.so.0", false},
                          Case{"libc.so.6", false},  // opens, but has no libcups function
                          Case{"libcups.so.2", true}}) {
        const auto library = printing::CupsLibrary::open(c.soname);
        ASSERT_EQ(library != nullptr, c.opens) << c.soname;
        if (!library) continue;
// Expanded once per name in the function list, so a function added there is checked here too.
#define PXM_EXPECT_RESOLVED(name) EXPECT_NE(library->name, nullptr) << #name;
        PXM_CUPS_FUNCTIONS(PXM_EXPECT_RESOLVED)
#undef PXM_EXPECT_RESOLVED
    }
}

TEST(CupsLibrary, WithoutItThePrinterIsTheParallelPort) {
    // A null library is also what open returns on failure.
    printing::CupsSession session(nullptr);
    EXPECT_EQ(session.route(), printing::CupsSession::Route::ParallelPort);
    EXPECT_FALSE(session.ready());
    EXPECT_FALSE(session.print({"pxm manual", "nowhere\r\n"}));
}

}  // namespace
