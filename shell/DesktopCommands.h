#pragma once

class QAction;
class QMenu;

namespace zarvok {

// The main window's items that the notification-area logic drives.
struct TrayCommands {
    QMenu* menu = nullptr;         // opened by a right click on the icon
    QAction* showWindow = nullptr; // "&S显示主画面", in menu
    QAction* exit = nullptr;       // "&x退出程序", in menu
    QAction* stayOnTop = nullptr;  // "&S保持在最前面", in the page menu
};

// Every menu item of the main window that the desktop integration carries out.
struct DesktopCommands {
    TrayCommands tray;
    QAction* help = nullptr;     // the page menu's "&H帮助", also F1
    QAction* trayHelp = nullptr; // the tray menu's "&H帮助"
    // In both the tray menu and the page menu:
    QAction* about = nullptr;                  // "&b关于"
    QAction* addFileManagerEntry = nullptr;    // "&A将功能添加到系统菜单"
    QAction* removeFileManagerEntry = nullptr; // "&D将功能从系统菜单中删除"
};

} // namespace zarvok
