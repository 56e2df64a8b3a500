#include "app/Startup.h"

#include "app/DesktopIntegration.h"
#include "app/MainWindow.h"
#include "engine/FileSystem.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/QtTranslations.h"

#include <QApplication>
#include <QScreen>

namespace zarvok {

const QString kApplicationTitle = QStringLiteral("Zarvok For Windows95/98/NT");
const char* const kInstanceName = "Zarvok For Windows95/98/NT";

namespace {

void CenterOnScreen(QWidget& window) {
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

} // namespace

RunningProgram::RunningProgram(InstanceLock guard) : lock(std::move(guard)) {}

RunningProgram::~RunningProgram() = default;

std::unique_ptr<RunningProgram> StartProgram(Dialogs& dialogs,
                                             const std::vector<std::string>& arguments,
                                             const StartupParts& parts) {
    InstanceLock lock = InstanceLock::Acquire(kInstanceName);
    if (lock.result() == InstanceGuardResult::AlreadyRunning) {
        dialogs.MessageBox(nullptr, QStringLiteral("Program already running!"),
                           QStringLiteral("Warning!"), false);
        return nullptr;
    }
    // Unavailable: the program runs without the guard.
    auto program = std::make_unique<RunningProgram>(std::move(lock));
    program->files = std::make_unique<FileSystem>();
    program->form = std::make_unique<TForm1>(dialogs, *program->files);
    Form1 = program->form.get();
    if (parts.makeDesktopIntegration)
        program->desktop = parts.makeDesktopIntegration();
    program->form->FormCreate(arguments, program->desktop.get());
    CenterOnScreen(*program->form);
    program->form->show();
    return program;
}

int RunProgram(QApplication& application, const std::vector<std::string>& arguments,
               const StartupParts& parts) {
    QApplication::setApplicationName(QStringLiteral("zarvok"));
    QApplication::setApplicationVersion(QStringLiteral("1.33"));
    // Lets docks match the window to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.zarvok"));
    InstallQtTranslations(application);
    QtDialogs dialogs(kApplicationTitle);
    const auto program = StartProgram(dialogs, arguments, parts);
    if (!program)
        return 0;
    QApplication::exec();
    return 0;
}

} // namespace zarvok
