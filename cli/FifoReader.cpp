/*
 * Opens a named FIFO for writing ahead of the job, trying again after each signal until a reader
 * appears or an interrupt was requested.
 */
#include "cli/FifoReader.h"

#include "cli/TerminalObserver.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace zarvok::cli {

ReaderWait WaitForFifoReader(const std::string& name, FileHandle& held) {
    struct stat st {};
    if (name.empty() || ::stat(name.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode))
        return ReaderWait::NotAFifo;
    for (;;) {
        held = FileHandle(::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
        if (held)
            return ReaderWait::ReaderThere;
        if (errno != EINTR)
            return ReaderWait::NotAFifo;
        // Any other signal that broke the wait leads back to open.
        if (TerminalObserver::InterruptRequested())
            return ReaderWait::Cancelled;
    }
}

} // namespace zarvok::cli
