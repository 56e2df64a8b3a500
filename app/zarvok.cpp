/*
 * Reads the command line twice around the creation of the Qt application. The first reading serves
 * help and version alone and leaves before Qt starts; the second takes the arguments left over by
 * Qt, and its files and series go to RunProgram with a factory for the desktop integration.
 */
#include "app/CommandLine.h"
#include "app/ShellDesktopIntegration.h"
#include "app/Startup.h"
#include "platform/StandardStreams.h"
#include "platform/qt/ApplicationAccessible.h"

#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    using namespace zarvok;
    OpenClosedStandardStreams();
    // Help and version need no display and take no lock.
    const CommandLine asked = ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (asked.request == ProgramRequest::Help || asked.request == ProgramRequest::Version) {
        const std::string text =
            asked.request == ProgramRequest::Help ? ProgramHelpText() : ProgramVersionText();
        // Exit code 1 tells the caller that the text could not be printed.
        return PrintHelpText("zarvok", text) ? 0 : 1;
    }
    // Before the application exists: the accessibility bridge asks for it at once.
    InstallApplicationAccessible();
    QtArguments qtArguments(argc, argv);
    QApplication application(qtArguments.argc(), qtArguments.argv());
    // File names stay bytes.
    const CommandLine line = ReadCommandLine(qtArguments.leftArguments());
    // Tested only on the second reading, because an option unknown to the first may be one of Qt's
    // own.
    if (line.request == ProgramRequest::Usage) {
        std::fputs(UnknownOptionText(line.unknownOption).c_str(), stderr);
        return kUsageExitCode;
    }
    StartupParts parts;
    parts.makeDesktopIntegration = [] { return std::make_unique<ShellDesktopIntegration>(); };
    return RunProgram(application, line.files, parts, line.seriesToMerge);
}
