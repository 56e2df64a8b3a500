#pragma once

#include <QDBusConnection>
#include <QString>

namespace zarvok {

// Tells the desktop about a running job over the session bus: its progress on
// the program's taskbar or dock entry (the com.canonical.Unity.LauncherEntry
// signal, which KDE Plasma, Dash to Dock and Plank show), and a notification
// (org.freedesktop.Notifications) when it ends while the window is out of sight.
// Where the bus or the notification service is missing, nothing is sent and
// nothing is printed.
class JobAnnouncer {
public:
    // desktopEntry: the program's desktop file name, without ".desktop".
    JobAnnouncer(QString desktopEntry, QDBusConnection bus = QDBusConnection::sessionBus());

    // The fraction done, 0 to 1, on the launcher entry; sent only when the whole
    // percentage changes.
    void Progress(double fraction);
    // Takes the progress off the launcher entry.
    void Ended();
    // Sends a notification with this summary and body; false where no
    // notification service runs.
    bool Notify(const QString& summary, const QString& body);

private:
    void SendLauncherUpdate(double fraction, bool visible);

    const QString desktopEntry_;
    QDBusConnection bus_;
    int shownPercent_ = -1;
};

} // namespace zarvok
