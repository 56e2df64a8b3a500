#pragma once

#include "shell/DesktopCommands.h"
#include "shell/TrayIconBackend.h"

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>
#include <chrono>
#include <memory>

class QWidget;

namespace zarvok {

// What updateIcon does to the icon.
enum class TrayIconUpdate { Add, Modify, Delete };

inline constexpr char kTrayTip[] = "Zarvok";

// How often a window hidden in the notification area checks that the tray is
// still there.
inline constexpr std::chrono::milliseconds kTrayCheckInterval{1000};

// The notification-area icon and hiding the main window in it. Minimising the
// window hides it; a left press on the icon hides or shows it; a right click
// opens the tray menu. Where the desktop has no notification area the window is
// never hidden, only minimised, so it cannot get lost; and when the tray goes
// away while the window is hidden in it, the window is shown again.
class TrayController : public QObject {
    Q_OBJECT
public:
    // `addedIcon` is the cut page's floppy picture, shown when the icon is added;
    // the window's own icon replaces it on Modify. Without a backend the
    // desktop's QSystemTrayIcon is used. Connects the commands' triggers.
    TrayController(QWidget& window, const TrayCommands& commands, const QIcon& addedIcon,
                   std::unique_ptr<TrayIconBackend> backend = nullptr, QObject* parent = nullptr);
    // Removes the icon.
    ~TrayController() override;

    // While the window counts as hidden in the notification area.
    bool hiddenToTray() const { return hiddenToTray_; }
    // When the icon is to be added again at the next minimise, after the window
    // was recreated by the stay-on-top command.
    bool iconReAddPending() const { return iconReAddPending_; }

    // Add shows the icon with the added picture, Modify gives it the window's
    // icon, Delete removes it; the tip is "Zarvok". False where the desktop has no
    // notification area.
    bool updateIcon(TrayIconUpdate update);

    // The window was minimised: hide it in the notification area, and add the
    // icon again when that is pending.
    void hideToTray();

    // A mouse action on the icon: Trigger (the left press) hides or shows the
    // window, Context opens the tray menu, everything else does nothing.
    void iconActivated(QSystemTrayIcon::ActivationReason reason);

    // Runs when stay-on-top was triggered, the action having already inverted
    // its own check mark: the window follows it and the icon is re-added later.
    void applyStayOnTop();
    // Shows the window again without touching hiddenToTray().
    void showWindow();
    // Closes the main window, which ends the program.
    void closeWindow();

    // While the window is hidden in the notification area, this runs every
    // kTrayCheckInterval: when the tray has gone, the window is shown again, as
    // the menu command shows it. The desktop gives no signal for a tray that
    // goes away. Once the window was shown or closed, it does nothing.
    void checkTrayStillThere();
    // Whether the check runs.
    bool checkingTray() const { return trayCheck_.isActive(); }

    TrayIconBackend& icon() { return *icon_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void minimizedByWindowSystem();
    void setWindowStateQuietly(Qt::WindowStates state);
    // Counts the window as minimised before it is hidden in the notification area.
    void markMinimizedQuietly();
    void restoreWindow();
    // Hides the window in the notification area and starts checking the tray.
    void hideWindow();

    QWidget& window_;
    TrayCommands commands_;
    QIcon addedIcon_;
    std::unique_ptr<TrayIconBackend> icon_;
    bool hiddenToTray_ = false;
    bool iconReAddPending_ = false;
    bool changingState_ = false;
    QTimer trayCheck_;
};

} // namespace zarvok
