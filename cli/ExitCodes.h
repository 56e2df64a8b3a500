#pragma once

namespace zarvok::cli {

// The exit status of zarvok-cli; the help text lists them.
enum ExitCode : int {
    ExitDone = 0,      // the whole job was done
    ExitFailed = 1,    // a file could not be read or written, a check refused the job, a
                       // question nobody could answer, an error
    ExitUsage = 2,     // the command line is wrong
    ExitCancelled = 3, // a question was answered Cancel or No, or a signal (Ctrl-C,
                       // SIGTERM, SIGHUP) stopped the job
};

} // namespace zarvok::cli
