#pragma once

#include "shell/TrayIconBackend.h"

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <cstdint>
#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace zarvok {

// The window's menu items that the notification-area logic drives.
struct TrayMenu {
    QMenu* PopupMenu2 = nullptr;   // the notification-area menu
    QAction* ShowWindow = nullptr; // "&S显示主画面", in PopupMenu2
    QAction* Exit = nullptr;       // "&x退出程序", in PopupMenu2
    QAction* StayOnTop = nullptr;  // "&S保持在最前面", in the page menu

    // Looks the items up among the window's descendants by their object names.
    static TrayMenu findIn(const QWidget& window);
};

// What NotifyTray does to the icon.
enum TrayNotification { NIM_ADD = 0, NIM_MODIFY = 1, NIM_DELETE = 2 };

inline constexpr char kTrayTip[] = "Zarvok";

// The notification-area icon and hiding the main window in it. Minimising the
// window hides it; a left press on the icon hides or shows it; a right click
// opens PopupMenu2. Where the desktop has no notification area the window is
// never hidden, only minimised, so it cannot get lost.
class TrayController : public QObject {
    Q_OBJECT
public:
    // `image4Icon` is the cut page's floppy picture, shown when the icon is
    // added; the window's own icon replaces it on NIM_MODIFY. Without a backend
    // the desktop's QSystemTrayIcon is used. Connects the menu items' triggers.
    TrayController(QWidget& window, const TrayMenu& menu, const QIcon& image4Icon,
                   std::unique_ptr<TrayIconBackend> backend = nullptr, QObject* parent = nullptr);
    // Removes the icon.
    ~TrayController() override;

    // 1 while the window counts as hidden in the notification area.
    std::uint8_t HiddenToTray = 0;
    // 1 when the icon is to be added again at the next minimise, after the window
    // was recreated by the stay-on-top command.
    std::uint8_t TrayReAddPending = 0;

    // NIM_ADD shows the icon with Image4's picture, NIM_MODIFY gives it the
    // window's icon, NIM_DELETE removes it; the tip is "Zarvok". False where the
    // desktop has no notification area.
    bool NotifyTray(TrayNotification action);

    // The window was minimised: hide it in the notification area, and add the
    // icon again when that is pending.
    void Minimize();

    // A mouse action on the icon: Trigger (the left press) hides or shows the
    // window, Context opens PopupMenu2, everything else does nothing.
    void TrayMessage(QSystemTrayIcon::ActivationReason reason);

    // Runs when StayOnTop was triggered, the action having already inverted its
    // own check mark: the window follows it and the icon is re-added later.
    void StayOnTopClick();
    // Shows the window again without touching HiddenToTray.
    void ShowWindowClick();
    // Closes the main window, which ends the program.
    void ExitClick();

    TrayIconBackend& icon() { return *icon_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void minimizedByWindowSystem();
    void setWindowStateQuietly(Qt::WindowStates state);
    // Counts the window as minimised before it is hidden in the notification area.
    void markMinimizedQuietly();
    void restoreWindow();

    QWidget& window_;
    TrayMenu menu_;
    QIcon image4Icon_;
    std::unique_ptr<TrayIconBackend> icon_;
    bool changingState_ = false;
};

} // namespace zarvok
