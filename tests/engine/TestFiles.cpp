/*
 * Gives the engine tests small stateless helpers over stat, /proc/self/fd and byte comparison.
 */
#include "TestFiles.h"

#include <cstddef>
#include <filesystem>
#include <stdexcept>

namespace zarvok::test {

struct stat StatOf(const std::string& name) {
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0)
        throw std::runtime_error("cannot stat " + name);
    return st;
}

int OpenDescriptorCount() {
    // The iterator's own descriptor is counted too, the same in each call, so only the difference
    // between two counts means anything.
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    std::size_t at = 0;
    // Where one string begins the other, this stops at the shorter one's length.
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                         << " were expected, first difference at byte " << at;
}

} // namespace zarvok::test
