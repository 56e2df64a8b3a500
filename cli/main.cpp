#include "cli/CliArguments.h"
#include "cli/ExitCodes.h"
#include "cli/HelpText.h"
#include "cli/RunCommand.h"
#include "platform/Errors.h"
#include "platform/StandardStreams.h"
#include "zarvok/Version.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    zarvok::OpenClosedStandardStreams();
    using namespace zarvok::cli;
    CliArguments arguments;
    try {
        arguments = ParseArguments(std::vector<std::string>(argv, argv + argc));
    } catch (const UsageError& error) {
        std::fprintf(stderr, "zarvok-cli: %s\nTry 'zarvok-cli --help' for more.\n", error.what());
        return ExitUsage;
    }
    if (arguments.command == Command::Help || arguments.command == Command::Version) {
        const std::string text = arguments.command == Command::Help
                                     ? HelpText()
                                     : std::string("zarvok-cli ") + zarvok::kVersion + "\n";
        // A help that did not reach its reader (a full disk, a closed pipe) is a failure.
        if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
            const int error = errno;
            std::fprintf(stderr, "zarvok-cli: cannot write the help: %s\n",
                         zarvok::ErrorText(error).c_str());
            return ExitFailed;
        }
        return ExitDone;
    }
    return RunCommand(arguments);
}
