// The main of a GoogleTest program that takes no arguments of its own.

#include <gtest/gtest.h>

#include "tests/harness/gtest_skips.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    skips::PrintSkips();
    return RUN_ALL_TESTS();
}
