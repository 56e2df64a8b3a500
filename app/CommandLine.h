#pragma once

#include <string>
#include <vector>

namespace zarvok {

// What the command line of the window program asks for.
enum class ProgramRequest {
    Run,     // open the window
    Help,    // print the usage and end
    Version, // print the version and end
    Usage,   // an unknown option: say so and end with kUsageExitCode
};

// The exit status of a command line with an unknown option, as usual on Linux.
inline constexpr int kUsageExitCode = 2;

struct CommandLine {
    ProgramRequest request = ProgramRequest::Run;
    // The file names given; the window takes the file only when there is exactly one.
    std::vector<std::string> files;
    // The first unknown option, for Usage.
    std::string unknownOption;
    // --merge-series FILE: the merge page with the series FILE belongs to.
    std::string seriesToMerge;
};

// Reads the arguments, without the program name. After the first "--" every
// argument is a file name. Before it, --help (or -h) and --version ask for the
// help or the version, the first of them counting and winning over anything else
// given; --merge-series takes the argument after it (or after its '='); any other
// argument that starts with '-', except "-" alone, is an unknown option, as is
// --merge-series with nothing after it. Qt's own options count as unknown here: read the arguments
// Qt has left.
CommandLine ReadCommandLine(const std::vector<std::string>& arguments);

// The part of the command line Qt is shown: the program name and what comes
// before the first "--", so that no file name after it is taken for one of Qt's
// options. QApplication keeps argc() and argv() and takes its own options out.
class QtArguments {
public:
    QtArguments(int argc, char** argv);
    QtArguments(const QtArguments&) = delete;
    QtArguments& operator=(const QtArguments&) = delete;

    int& argc() { return argc_; }
    char** argv() { return argv_.data(); }
    // What Qt has left, without the program name, then "--" and what follows it.
    std::vector<std::string> leftArguments() const;

private:
    std::vector<char*> argv_; // null-terminated, as main's
    int argc_;
    std::vector<std::string> afterOptions_;
};

// What --help and --version print.
std::string ProgramHelpText();
std::string ProgramVersionText();

// The message for an unknown option, for standard error.
std::string UnknownOptionText(const std::string& option);

} // namespace zarvok
