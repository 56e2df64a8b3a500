#pragma once

#include <string>

namespace zarvok {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed. Run first
// thing in main: otherwise the next file opened takes the number of a closed
// stream, and a message meant for stderr is written into it. A closed standard
// input or output stays a failure to read or write it (EBADF).
void OpenClosedStandardStreams();

// Prints the text of --help or --version whole on standard output. A text that
// did not reach its reader (a full disk, a closed pipe) is a failure: the program
// name and the reason go to standard error, and the result is false.
bool PrintHelpText(const std::string& program, const std::string& text);

} // namespace zarvok
