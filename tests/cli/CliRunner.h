#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zarvok::cli::test {

struct CliResult {
    int exitCode = -1; // -1 when the program did not exit normally or had to be killed
    std::string out;
    std::string err; // on a terminal run: all the terminal showed
};

// Runs the real zarvok-cli in folder with no terminal: a session of its own
// (so /dev/tty cannot be opened) and standard input from /dev/null. inChild runs
// in the child just before the program starts (to close a stream, say).
CliResult RunCli(const std::vector<std::string>& args, const std::string& folder,
                 const std::function<void()>& inChild = {});

// How the pseudo-terminal of RunCliOnTerminal is set up.
struct TerminalSetup {
    int columns = 0;                        // the terminal's width; 0 leaves it unset
    std::function<void()> beforeEachAnswer; // runs before an answer is typed
};

// Runs it on a new pseudo-terminal and types the next answer each time a question
// ends in "[y/n] ", "[OK/Cancel] " or "[DIR/Enter/Ctrl-D] ". Running out of answers closes the
// input.
CliResult RunCliOnTerminal(const std::vector<std::string>& args, const std::string& folder,
                           std::vector<std::string> answers, const TerminalSetup& setup = {});

struct ShellRun {
    int exitCode = -1;
    std::string out;
};

// Runs script with bash in folder; $Z is zarvok-cli. What it writes to its
// standard output comes back (stderr goes to the file "err" in folder).
ShellRun Shell(const std::string& folder, const std::string& script);

// Counts the occurrences of needle in text.
int Count(const std::string& text, const std::string& needle);

} // namespace zarvok::cli::test
