#include "platform/StandardStreams.h"

#include "platform/Errors.h"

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
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd) {
            // Without /dev/null no stream can be made safe: stop before any file opens.
            std::_Exit(127);
        }
    }
}

bool PrintHelpText(const std::string& program, const std::string& text) {
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0)
        return true;
    const int error = errno;
    std::fprintf(stderr, "%s: cannot write the help: %s\n", program.c_str(),
                 ErrorText(error).c_str());
    return false;
}

} // namespace zarvok
