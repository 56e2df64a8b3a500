#include "shell/DesktopShell.h"

#include "shell/AboutBox.h"
#include "shell/DesktopServices.h"
#include "shell/HelpLocator.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>

namespace zarvok {

DesktopShell::DesktopShell(DesktopShellParts parts, DesktopShellEnvironment environment)
    : parts_(std::move(parts)),
      desktop_(environment.desktop ? *environment.desktop : systemDesktopServices()),
      programPath_(environment.programPath.isEmpty() ? QCoreApplication::applicationFilePath()
                                                     : environment.programPath),
      homes_(std::move(environment.homes)) {
    QWidget& window = *parts_.window;
    tray_ = std::make_unique<TrayController>(window, TrayMenu::findIn(window), parts_.image4Icon,
                                             std::move(environment.trayIcon));
    tray_->NotifyTray(NIM_ADD);
    tray_->NotifyTray(NIM_MODIFY);
    drops_ =
        std::make_unique<FileDropFilter>(window, *parts_.pages, *parts_.mergePage, parts_.route);
    aboutBox_ = std::make_unique<TAboutBox>(desktop_);

    connectItem("HelpMenu", &DesktopShell::HelpMenuClick);
    connectItem("Help1", &DesktopShell::Help1Click);
    connectItem("About1", &DesktopShell::About1Click);
    connectItem("AddToSystemMenu", &DesktopShell::AddToSystemMenuClick);
    connectItem("DelSystemMenu", &DesktopShell::DelSystemMenuClick);
}

DesktopShell::~DesktopShell() {
    tray_->NotifyTray(NIM_DELETE);
}

void DesktopShell::HelpMenuClick() {
    OpenHelpFile(desktop_, QFileInfo(programPath_).path());
}

void DesktopShell::Help1Click() {
    HelpMenuClick();
}

void DesktopShell::About1Click() {
    aboutBox_->showAbout();
}

void DesktopShell::AddToSystemMenuClick() {
    AddFileManagerVerb(programPath_, homes_.value_or(XdgHomes::fromEnvironment()));
}

void DesktopShell::DelSystemMenuClick() {
    RemoveFileManagerVerb(homes_.value_or(XdgHomes::fromEnvironment()));
}

void DesktopShell::connectItem(const char* name, void (DesktopShell::*handler)()) {
    if (auto* item = parts_.window->findChild<QAction*>(QLatin1String(name))) {
        connect(item, &QAction::triggered, this, handler);
    }
}

} // namespace zarvok
