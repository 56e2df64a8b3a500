#include "cli/CliArguments.h"
#include "cli/ExitCodes.h"
#include "cli/HelpText.h"
#include "cli/RunCommand.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace zarvok::cli;
    CliArguments arguments;
    try {
        arguments = ParseArguments(std::vector<std::string>(argv, argv + argc));
    } catch (const UsageError& error) {
        std::fprintf(stderr, "zarvok-cli: %s\nTry 'zarvok-cli --help' for more.\n", error.what());
        return ExitUsage;
    }
    if (arguments.command == Command::Help) {
        std::fputs(HelpText().c_str(), stdout);
        return ExitDone;
    }
    return RunCommand(arguments);
}
