#include "platform/NameOrder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace zarvok;

TEST(NameOrder, SortsIntoTheExpectedOrder) {
    const std::vector<std::vector<std::string>> orders = {
        // Pieces past 999 follow their numbers.
        {"x$bin.099", "x$bin.100", "x$bin.101", "x$bin.999", "x$bin.1000", "x$bin.1101"},
        // Other stems sort by their bytes, as plain text would.
        {"a$bin.002", "b$bin.001", "b$bin.1000", "c"},
        // No number before any number; the same value by its bytes.
        {"x", "x001", "x01", "x1", "x2", "x10"},
        // Digits inside a name are no piece number.
        {"v1.10/a", "v1.2/a", "v1.9/a"},
        // Numbers longer than any integer type.
        {"n99999999999999999999", "n100000000000000000000"},
    };
    for (const auto& expected : orders) {
        std::vector<std::string> names = expected;
        std::shuffle(names.begin(), names.end(), std::mt19937(3));
        std::sort(names.begin(), names.end(), NameOrderLess);
        EXPECT_EQ(names, expected);
    }
}
