/*
 * Runs a shell command through popen, gathering its output and exit status, and quotes words so
 * that they reach such a command unchanged.
 */
#include "Command.h"

#include <array>
#include <cstdio>
#include <memory>
#include <sys/wait.h>

namespace zarvok::packaging_test {

CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    // The redirection applies to the shell itself, so errors from each part of a compound command
    // arrive too, in order with the output.
    const std::string withErrors = "exec 2>&1; " + command;
    FILE* pipe = popen(withErrors.c_str(), "r");
    if (pipe == nullptr) {
        result.output = "cannot start: " + command;
        return result;
    }
    std::array<char, 4096> buffer;
    std::size_t count;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), count);
    const int status = pclose(pipe);
    // A shell ended by a signal has no exit code, so the result keeps its -1.
    if (status != -1 && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

std::string ShellQuote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        // Nothing can be escaped within single quotes, so the quote is closed, an escaped one
        // added and a new one opened: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

} // namespace zarvok::packaging_test
