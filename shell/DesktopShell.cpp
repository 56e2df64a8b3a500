/*
 * Attaches the tray icon, file drops, help, About box and file-manager entries to the main window.
 * The constructor settles which outside services to use, builds the helpers, then connects the
 * menu commands to handlers that call them. The handlers share one program path: its folder goes
 * to the help lookup, and the whole path into the file-manager entries.
 */
#include "shell/DesktopShell.h"

#include "shell/AboutBox.h"
#include "shell/DesktopServices.h"
#include "shell/HelpLocator.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>

namespace zarvok {

// The window and the desktop services are only borrowed: parts.window must be set, and both must
// outlive the shell.
DesktopShell::DesktopShell(DesktopShellParts parts, DesktopShellEnvironment environment)
    : parts_(std::move(parts)),
      desktop_(environment.desktop ? *environment.desktop : SystemDesktop()),
      programPath_(environment.programPath.isEmpty() ? QCoreApplication::applicationFilePath()
                                                     : environment.programPath),
      homes_(std::move(environment.homes)) {
    QWidget& window = *parts_.window;
    tray_ = std::make_unique<TrayController>(window, parts_.commands.tray, parts_.addedIcon,
                                             std::move(environment.trayIcon));
    tray_->updateIcon(TrayIconUpdate::Add);
    tray_->updateIcon(TrayIconUpdate::Modify);
    drops_ = std::make_unique<FileDropFilter>(window, parts_.dropReceiverAt);
    aboutBox_ = std::make_unique<AboutBox>(desktop_);

    connectCommand(parts_.commands.trayHelp, &DesktopShell::showHelp);
    connectCommand(parts_.commands.help, &DesktopShell::showHelp);
    connectCommand(parts_.commands.about, &DesktopShell::showAbout);
    connectCommand(parts_.commands.addFileManagerEntry, &DesktopShell::addFileManagerEntry);
    connectCommand(parts_.commands.removeFileManagerEntry, &DesktopShell::removeFileManagerEntry);
}

DesktopShell::~DesktopShell() {
    // The window must still exist here: destroying drops_ afterwards takes its event filter off
    // it.
    tray_->updateIcon(TrayIconUpdate::Delete);
}

void DesktopShell::showHelp() {
    OpenHelpFile(desktop_, QFileInfo(programPath_).path());
}

void DesktopShell::showAbout() {
    aboutBox_->showAbout();
}

void DesktopShell::addFileManagerEntry() {
    if (const std::optional<QString> refusal = VerbRefusalText(programPath_)) {
        // The refusal holds even without a message box: nothing is written.
        if (parts_.showMessage) {
            parts_.showMessage(*refusal);
        }
        return;
    }
    AddFileManagerVerb(programPath_, homes_.value_or(XdgHomes::fromEnvironment()));
}

void DesktopShell::removeFileManagerEntry() {
    RemoveFileManagerVerb(homes_.value_or(XdgHomes::fromEnvironment()));
}

void DesktopShell::connectCommand(QAction* command, void (DesktopShell::*handler)()) {
    // Null commands are skipped, so a window may lack some of these items.
    if (command) {
        connect(command, &QAction::triggered, this, handler);
    }
}

} // namespace zarvok
