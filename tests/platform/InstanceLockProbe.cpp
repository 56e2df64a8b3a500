// Starts like a copy of the program: waits for the end of its stdin as its start
// signal (a pipe shared by several probes starts them all at once), takes the
// instance lock, reports the result and holds the lock until it is killed.
#include "platform/InstanceLock.h"

#include <cstdio>
#include <unistd.h>

using zarvok::InstanceGuardResult;
using zarvok::InstanceLock;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s NAME\n", argv[0]);
        return 2;
    }
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }

    const InstanceLock lock = InstanceLock::Acquire(argv[1]);
    const char* word = lock.Outcome() == InstanceGuardResult::Acquired         ? "Acquired"
                       : lock.Outcome() == InstanceGuardResult::AlreadyRunning ? "AlreadyRunning"
                                                                               : "Unavailable";
    std::printf("%s\n", word);
    std::fflush(stdout);
    for (;;)
        ::pause();
}
