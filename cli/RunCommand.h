#pragma once

#include "cli/CliArguments.h"
#include "cli/ExitCodes.h"

namespace zarvok::cli {

// Runs a job on the real file system through a TerminalObserver and returns the
// exit status.
ExitCode RunCommand(const CliArguments& arguments);

} // namespace zarvok::cli
