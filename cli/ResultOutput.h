#pragma once

#include <string>

namespace zarvok::cli {

// What a command prints as its result (verify's lines, list's lines, the JSON),
// on standard output with every write checked: a result that did not reach its
// reader (a full disk, a closed stream) fails the command, as sha256sum's does.
class ResultOutput {
public:
    void Write(const std::string& text);
    void Line(const std::string& text) { Write(text + "\n"); }
    // Flushes it all; the errno of the first write that failed, 0 when none did.
    int Finish();

private:
    int error_ = 0;
};

// verify's line for a file, as sha256sum -c writes it: "NAME: WORD". A name
// with a newline starts the line with a backslash and has each backslash,
// newline and carriage return written as \\, \n and \r, so that one file
// takes one line.
std::string CheckLine(const std::string& name, const std::string& word);

} // namespace zarvok::cli
