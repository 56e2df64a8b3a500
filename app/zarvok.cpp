#include "app/ShellDesktopIntegration.h"
#include "app/Startup.h"
#include "platform/StandardStreams.h"

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    zarvok::OpenClosedStandardStreams();
    QApplication application(argc, argv);
    // The arguments Qt left (it takes its own options); file names stay bytes.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    zarvok::StartupParts parts;
    parts.makeDesktopIntegration = [] {
        return std::make_unique<zarvok::ShellDesktopIntegration>();
    };
    return zarvok::RunProgram(application, arguments, parts);
}
