#pragma once

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace zarvok::test {

// A fresh folder under the temp dir, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Bytes that differ from one offset to the next, so a lost or doubled block shows.
std::string RandomBytes(std::size_t size, std::uint64_t seed = 1);
void WriteFile(const std::string& name, const std::string& bytes);
std::string ReadFile(const std::string& name);
bool Exists(const std::string& name);
struct stat StatOf(const std::string& name);
// The descriptors this process holds open, to show an operation closed every one.
int OpenDescriptorCount();
// Equal bytes; otherwise says the sizes and where they first differ, not the bytes.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected);

} // namespace zarvok::test
