/*
 * Turns the command line into a process exit status. Arguments are parsed first; a usage error
 * ends the run with a hint on stderr, help and version are printed here, and the rest goes to
 * RunCommand, whose result is the exit status.
 */
#include "cli/CliArguments.h"
#include "cli/ExitCodes.h"
#include "cli/HelpText.h"
#include "cli/RunCommand.h"
#include "cli/TerminalText.h"
#include "platform/LocaleText.h"
#include "platform/StandardStreams.h"
#include "platform/Translate.h"
#include "zarvok/Version.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Comes before other work because the system hands out the lowest free descriptor: a file
    // opened while stderr is closed could receive its messages.
    zarvok::OpenClosedStandardStreams();
    using namespace zarvok::cli;
    CliArguments arguments;
    try {
        arguments = ParseArguments(std::vector<std::string>(argv, argv + argc));
    } catch (const UsageError& error) {
        // The words come from the command line: control bytes in them must not
        // reach the terminal raw.
        const std::string text = "zarvok-cli: " + QuoteControlCharacters(error.what()) + "\n" +
                                 zarvok::TrFormat("Try '{0} --help' for more.", {"zarvok-cli"}) +
                                 "\n";
        std::fputs(zarvok::ForTerminal(text).c_str(), stderr);
        return ExitUsage;
    }
    if (arguments.command == Command::Help || arguments.command == Command::Version) {
        const std::string text = arguments.command == Command::Help
                                     ? HelpText()
                                     : std::string("zarvok-cli ") + zarvok::kVersion + "\n";
        // Output that could not be printed makes even help and version fail.
        return zarvok::PrintHelpText("zarvok-cli", text) ? ExitDone : ExitFailed;
    }
    return RunCommand(arguments);
}
