#include "app/Startup.h"

#include <QApplication>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The arguments Qt left (it takes its own options); file names stay bytes.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const zarvok::StartupParts parts;
    return zarvok::RunProgram(application, arguments, parts);
}
