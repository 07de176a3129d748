// A GoogleTest program whose tests skip as real ones do, for the test that
// the test command shows why each skipped.
#include <gtest/gtest.h>

#include <iostream>

TEST(Sample, SkipsWithItsReason) {
    std::cout << "what the test printed first\n";
    GTEST_SKIP() << "needs a widget, which is not here";
}

TEST(Sample, SkipsWithAReasonOfTwoLines) { GTEST_SKIP() << "needs a widget\nand a gadget"; }

TEST(Sample, SkipsWithoutAReason) { GTEST_SKIP(); }

TEST(Sample, SkipsInACaseOfATable) {
    SCOPED_TRACE("the second case");
    GTEST_SKIP() << "needs a gadget";
}

TEST(Sample, Passes) {}
