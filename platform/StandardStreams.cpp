#include "platform/StandardStreams.h"

#include "platform/Errors.h"
#include "platform/LocaleText.h"
#include "platform/Translate.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace zarvok {

void OpenClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is fd itself, the ones below being open by now.
        // Standard input and output are opened the wrong way round, so reading
        // or writing them fails with EBADF as on the closed stream (cat's
        // "write error: Bad file descriptor"), not as /dev/null's silent success.
        const int mode = fd == 0 ? O_WRONLY : fd == 1 ? O_RDONLY : O_WRONLY;
        const int opened = ::open("/dev/null", mode);
        if (opened != fd) {
            // Without /dev/null no stream can be made safe: stop before any file opens.
            std::_Exit(127);
        }
    }
}

bool PrintHelpText(const std::string& program, const std::string& text) {
    if (std::fputs(ForTerminal(text).c_str(), stdout) >= 0 && std::fflush(stdout) == 0)
        return true;
    const int error = errno;
    const std::string message =
        TrFormat("{0}: cannot write to standard output: {1}", {program, ErrorText(error)});
    std::fputs(ForTerminal(message + "\n").c_str(), stderr);
    return false;
}

} // namespace zarvok
