#pragma once

#include "app/DesktopIntegration.h"
#include "platform/InstanceLock.h"

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QApplication;

namespace zarvok {

class Dialogs;
class FileSystem;
class MainWindow;

// The title of the application: the caption of its message boxes.
extern const QString kApplicationTitle;
// The name every copy of the program locks to find out whether another one runs.
extern const char* const kInstanceName;

// Parts of the program that start-up creates beside the main window; may be left
// empty.
struct StartupParts {
    // Attaches the desktop (tray icon, drops, verb, help, the About box) at the
    // end of the window's creation steps.
    std::function<std::unique_ptr<DesktopIntegration>()> makeDesktopIntegration;
};

// Everything that lives while the program runs. Destroyed in reverse order: the
// desktop integration, the window, and last the instance lock.
struct RunningProgram {
    explicit RunningProgram(InstanceLock guard);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    InstanceLock lock;
    std::unique_ptr<FileSystem> files;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<DesktopIntegration> desktop;
};

// Start-up up to the event loop: refuses a second copy (a box, then nothing), else
// creates, sets up and shows the main window. arguments are the command line's
// file names, without the program name; seriesToMerge, when given, puts its
// whole series on the merge page. Null when the program must end at once.
std::unique_ptr<RunningProgram> StartProgram(Dialogs& dialogs,
                                             const std::vector<std::string>& arguments,
                                             const StartupParts& parts,
                                             const std::string& seriesToMerge = {});

// The whole program: translations, start-up, the event loop. Returns the exit code.
int RunProgram(QApplication& application, const std::vector<std::string>& arguments,
               const StartupParts& parts, const std::string& seriesToMerge = {});

} // namespace zarvok
