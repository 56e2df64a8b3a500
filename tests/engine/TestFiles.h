#pragma once

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace zarvok::test {

struct stat StatOf(const std::string& name);
// The descriptors this process holds open, to show an operation closed every one.
int OpenDescriptorCount();
// Equal bytes; otherwise says the sizes and where they first differ, not the bytes.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected);

} // namespace zarvok::test
