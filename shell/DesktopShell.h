#pragma once

#include "shell/DropRouter.h"
#include "shell/FileManagerVerb.h"
#include "shell/TrayController.h"

#include <QIcon>
#include <QObject>
#include <memory>
#include <optional>

class QTabWidget;
class QWidget;

namespace zarvok {

class DesktopServices;
class TAboutBox;

// The parts of the main window the desktop integration works with.
struct DesktopShellParts {
    QWidget* window = nullptr;    // Form1, carrying the menus and actions by their names
    QTabWidget* pages = nullptr;  // PageControl1
    QWidget* mergePage = nullptr; // TabSheet3
    QIcon image4Icon;             // Image4's picture: the icon as it is added
    FileDropFilter::Route route;  // RouteDroppedFile: puts one dropped name in its field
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
// and the window takes dropped files. It connects the menu items of the window
// by object name: StayOnTop, ShowWindow, Exit (TrayController), HelpMenu,
// Help1, About1, AddToSystemMenu and DelSystemMenu (here). Destroying it removes
// the icon.
class DesktopShell : public QObject {
    Q_OBJECT
public:
    explicit DesktopShell(DesktopShellParts parts, DesktopShellEnvironment environment = {});
    ~DesktopShell() override;

    TrayController& Tray() { return *tray_; }
    TAboutBox& AboutBox() { return *aboutBox_; }

    // Opens the help page next to the program or in the share folder.
    void HelpMenuClick();
    void Help1Click();
    // Shows the one About box, or brings it to the front.
    void About1Click();
    // Adds or removes "用Zarvok拆分" in the file managers' context menus.
    void AddToSystemMenuClick();
    void DelSystemMenuClick();

private:
    void connectItem(const char* name, void (DesktopShell::*handler)());

    DesktopShellParts parts_;
    DesktopServices& desktop_;
    QString programPath_;
    std::optional<XdgHomes> homes_;
    std::unique_ptr<TrayController> tray_;
    std::unique_ptr<FileDropFilter> drops_;
    std::unique_ptr<TAboutBox> aboutBox_;
};

} // namespace zarvok
