/*
 * Writes results to standard output and remembers the first error, so a command can write on and
 * ask once, in Finish, whether everything got out.
 */
#include "cli/ResultOutput.h"

#include "engine/checksums/ChecksumFile.h"

#include <cerrno>
#include <cstdio>

namespace zarvok::cli {

void ResultOutput::Write(const std::string& text) {
    // Cleared so that an older errno is not taken for this write's; EIO stands in when the failure
    // sets none.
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
    // sha256sum -c escapes a name only when it holds a newline.
    if (name.find('\n') == std::string::npos)
        return name + ": " + word;
    return "\\" + EscapedName(name) + ": " + word;
}

} // namespace zarvok::cli
