/*
 * Makes a uniquely named folder when built and deletes its whole tree when destroyed.
 */
#include "TempDir.h"

#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <system_error>

namespace zarvok::packaging_test {

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zarvok-package-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in pattern, so path_ is copied only after it
    // succeeds.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder from " + pattern);
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace zarvok::packaging_test
