/*
 * Brings the program from its arguments to a shown main window, then into the event loop.
 * RunProgram sets the application's names and translations before it makes the dialogs and calls
 * StartProgram, which takes the instance lock and then builds file system, window and desktop
 * integration into one RunningProgram. That object owns all of them, so letting go of it shuts the
 * program down.
 */
#include "app/Startup.h"

#include "app/DesktopIntegration.h"
#include "app/MainWindow.h"
#include "app/Pictures.h"
#include "engine/FileSystem.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/QtTranslations.h"
#include "platform/qt/WindowPlacement.h"
#include "zarvok/Version.h"

#include <QApplication>

namespace zarvok {

const QString kApplicationTitle = QStringLiteral("Zarvok For Windows95/98/NT");
const char* const kInstanceName = "Zarvok For Windows95/98/NT";

RunningProgram::RunningProgram(InstanceLock guard) : lock(std::move(guard)) {}

// Defined here because the header only forward-declares FileSystem and MainWindow, and unique_ptr
// needs the complete types to delete them.
RunningProgram::~RunningProgram() = default;

std::unique_ptr<RunningProgram> StartProgram(Dialogs& dialogs,
                                             const std::vector<std::string>& arguments,
                                             const StartupParts& parts,
                                             const std::string& seriesToMerge) {
    // Every window of the program without an icon of its own, the boxes and file
    // dialogs among them, carries the program's icon.
    QApplication::setWindowIcon(WindowIcon());
    InstanceLock lock = InstanceLock::Acquire(kInstanceName);
    if (lock.Outcome() == InstanceGuardResult::AlreadyRunning) {
        dialogs.MessageBox(nullptr, QStringLiteral("Program already running!"),
                           QStringLiteral("Warning!"), false);
        return nullptr;
    }
    // Unavailable: the program runs without the guard.
    auto program = std::make_unique<RunningProgram>(std::move(lock));
    // Made before the window, which takes it by reference; member order also destroys it after the
    // window.
    program->files = std::make_unique<FileSystem>();
    program->window = std::make_unique<MainWindow>(dialogs, *program->files);
    if (parts.makeDesktopIntegration)
        program->desktop = parts.makeDesktopIntegration();
    program->window->finishCreation(arguments, program->desktop.get());
    CentreOnScreen(*program->window);
    program->window->show();
    if (!seriesToMerge.empty()) {
        MainWindow& window = *program->window;
        window.runHandler([&] { window.openSeriesToMerge(seriesToMerge); });
    }
    return program;
}

int RunProgram(QApplication& application, const std::vector<std::string>& arguments,
               const StartupParts& parts, const std::string& seriesToMerge) {
    QApplication::setApplicationName(QStringLiteral("zarvok"));
    QApplication::setApplicationVersion(QLatin1String(kVersion));
    // Lets docks match the window to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QLatin1String(kApplicationId));
    InstallQtTranslations(application);
    QtDialogs dialogs(kApplicationTitle);
    // Declared after dialogs, so the window goes before the dialogs it was given.
    const auto program = StartProgram(dialogs, arguments, parts, seriesToMerge);
    // A second copy ends with exit code 0 too, as after a normal run.
    if (!program)
        return 0;
    QApplication::exec();
    return 0;
}

} // namespace zarvok
