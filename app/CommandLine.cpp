/*
 * Turns the program's arguments into one request and supplies the texts that answer it.
 * QtArguments cuts main's arguments at the first "--" and lends the front part to Qt;
 * leftArguments then joins what Qt has left with the part held back, in the form ReadCommandLine
 * takes. The scan goes left to right and keeps the first unknown option, but a later --help or
 * --version still replaces that result.
 */
#include "app/CommandLine.h"

#include "platform/Translate.h"
#include "zarvok/Version.h"

#include <algorithm>

namespace zarvok {

namespace {

// A std::string, so comparing it with an element of argv compares the characters and not the
// pointers.
const std::string kEndOfOptions = "--";
const std::string kMergeSeries = "--merge-series";

bool IsOption(const std::string& argument) {
    return argument.size() > 1 && argument[0] == '-';
}

} // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& arguments) {
    const auto optionsEnd = std::find(arguments.begin(), arguments.end(), kEndOfOptions);
    CommandLine line;
    for (auto it = arguments.begin(); it != optionsEnd; ++it) {
        const std::string& argument = *it;
        if (argument == "--help" || argument == "-h") {
            // Returns at once with empty fields, so files and options read earlier are dropped.
            return {ProgramRequest::Help, {}, {}, {}};
        }
        if (argument == "--version") {
            return {ProgramRequest::Version, {}, {}, {}};
        }
        if (argument == kMergeSeries || argument.rfind(kMergeSeries + "=", 0) == 0) {
            // "--merge-series=a" has 16 characters against 14, so it is joined and substr(15)
            // gives "a". In the separate form ++it consumes the next argument, whatever it starts
            // with, so the loop doesn't read it again as a file or an option.
            const bool joined = argument.size() > kMergeSeries.size();
            if (joined)
                line.seriesToMerge = argument.substr(kMergeSeries.size() + 1);
            else if (it + 1 != optionsEnd)
                line.seriesToMerge = *++it;
            if (line.seriesToMerge.empty() && line.request == ProgramRequest::Run) {
                line.request = ProgramRequest::Usage;
                line.unknownOption = kMergeSeries;
            }
            continue;
        }
        if (!IsOption(argument)) {
            line.files.push_back(argument);
        } else if (line.request == ProgramRequest::Run) {
            line.request = ProgramRequest::Usage;
            line.unknownOption = argument;
        }
    }
    if (optionsEnd != arguments.end())
        line.files.insert(line.files.end(), optionsEnd + 1, arguments.end());
    if (line.request == ProgramRequest::Usage) {
        line.files.clear();
        line.seriesToMerge.clear();
    }
    return line;
}

QtArguments::QtArguments(int argc, char** argv) {
    int end = 1;
    while (end < argc && argv[end] != kEndOfOptions)
        ++end;
    // Copies pointers, not text: the strings of main's argv must outlive this object.
    argv_.assign(argv, argv + end);
    argv_.push_back(nullptr);
    argc_ = end;
    afterOptions_.assign(argv + end, argv + argc);
}

std::vector<std::string> QtArguments::leftArguments() const {
    // QApplication lowers argc_ through the reference it was given and moves the remaining
    // pointers to the front, so argc_ and not the vector's size marks the end.
    std::vector<std::string> left(argv_.begin() + 1, argv_.begin() + argc_);
    left.insert(left.end(), afterOptions_.begin(), afterOptions_.end());
    return left;
}

std::string ProgramHelpText() {
    return Tr(R"(Usage: zarvok [FILE]
  or:  zarvok -- FILE
  or:  zarvok --merge-series FILE
Opens the Zarvok window, which splits a file into pieces, extracts a stretch of
a file and merges files into one. Given exactly one FILE, the cut page starts
with it as the file to split.

Options:
  -h, --help  show this help and exit
  --version   show the version and exit
  --merge-series FILE
              open the merge page with the whole series FILE belongs to (a
              piece, its checksum file or one of its recovery files)
  --          what follows is the file, even when its name starts with '-'
Qt's own options, such as -platform or -style, go to Qt.
Only one copy runs for each user. For the terminal: zarvok-cli --help.
)");
}

std::string ProgramVersionText() {
    return std::string("zarvok ") + kVersion + "\n";
}

std::string UnknownOptionText(const std::string& option) {
    return "zarvok: " + TrFormat("unknown option {0}", {"'" + option + "'"}) + "\n" +
           TrFormat("Try '{0} --help' for more.", {"zarvok"}) + "\n";
}

} // namespace zarvok
