#pragma once

#include "cli/CliArguments.h"
#include "cli/ExitCodes.h"

namespace zarvok::cli {

// Runs a split, extract or merge on the real file system through a TerminalHost
// and returns the exit status.
ExitCode RunCommand(const CliArguments& arguments);

} // namespace zarvok::cli
