#pragma once

#include "shell/DesktopCommands.h"
#include "shell/FileDropFilter.h"
#include "shell/FileManagerVerb.h"
#include "shell/TrayController.h"

#include <QIcon>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zarvok {

class AboutBox;
class DesktopServices;

// The parts of the main window the desktop integration works with.
struct DesktopShellParts {
    QWidget* window = nullptr; // the main window
    DesktopCommands commands;  // the menu items it carries out
    QIcon addedIcon;           // the icon as it is first added: the cut page's picture
    FileDropFilter::ReceiverAt dropReceiverAt; // the field that takes names dropped at a point
    std::function<void(const QString&)> showMessage; // the window's message box (ShowMessage)
};

// Where the integration reaches outside the program. Tests replace each part;
// left empty, the desktop's own are used.
struct DesktopShellEnvironment {
    DesktopServices* desktop = nullptr;        // the system's viewers
    std::unique_ptr<TrayIconBackend> trayIcon; // QSystemTrayIcon
    QString programPath;                       // QCoreApplication::applicationFilePath()
    std::optional<XdgHomes> homes;             // XdgHomes::fromEnvironment() at each command
};

// The notification-area icon, dropped files, the file-manager verb, help and
// the About box, attached to the main window. Constructing it performs the last
// creation steps of the window: the icon is added and takes the window's icon,
// the window takes dropped files, and the commands are connected (the tray's to
// TrayController, the others here). Destroying it removes the icon.
class DesktopShell : public QObject {
    Q_OBJECT
public:
    explicit DesktopShell(DesktopShellParts parts, DesktopShellEnvironment environment = {});
    ~DesktopShell() override;

    TrayController& tray() { return *tray_; }
    AboutBox& aboutBox() { return *aboutBox_; }

    // Opens the help page next to the program or in the share folder.
    void showHelp();
    // Shows the one About box, or brings it to the front.
    void showAbout();
    // Adds or removes "用Zarvok拆分" in the file managers' context menus. A
    // program path the menus cannot start is refused with a message.
    void addFileManagerEntry();
    void removeFileManagerEntry();

private:
    void connectCommand(QAction* command, void (DesktopShell::*handler)());

    DesktopShellParts parts_;
    DesktopServices& desktop_;
    QString programPath_;
    std::optional<XdgHomes> homes_;
    std::unique_ptr<TrayController> tray_;
    std::unique_ptr<FileDropFilter> drops_;
    std::unique_ptr<AboutBox> aboutBox_;
};

} // namespace zarvok
