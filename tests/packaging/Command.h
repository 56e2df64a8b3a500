#pragma once

#include <string>

namespace zarvok::packaging_test {

// What a shell command printed (standard output and error together) and how it ended.
struct CommandResult {
    int exitCode = -1; // -1 when it did not exit normally
    std::string output;
};

CommandResult RunCommand(const std::string& command);

// Quotes one word for /bin/sh.
std::string ShellQuote(const std::string& word);

} // namespace zarvok::packaging_test
