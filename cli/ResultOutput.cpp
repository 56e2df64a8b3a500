#include "cli/ResultOutput.h"

#include <cerrno>
#include <cstdio>

namespace zarvok::cli {

void ResultOutput::Write(const std::string& text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && error_ == 0)
        error_ = errno != 0 ? errno : EIO;
}

int ResultOutput::Finish() {
    errno = 0;
    if (std::fflush(stdout) != 0 && error_ == 0)
        error_ = errno != 0 ? errno : EIO;
    if (std::ferror(stdout) && error_ == 0)
        error_ = EIO;
    return error_;
}

std::string CheckLine(const std::string& name, const std::string& word) {
    if (name.find('\n') == std::string::npos)
        return name + ": " + word;
    std::string line = "\\";
    for (const char c : name) {
        if (c == '\\')
            line += "\\\\";
        else if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else
            line += c;
    }
    return line + ": " + word;
}

} // namespace zarvok::cli
