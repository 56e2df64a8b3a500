/*
 * Sends a job's progress and its notification to the desktop as D-Bus messages. Progress and Ended
 * share shownPercent_, the last whole percentage announced or -1 when none is, and both send
 * through SendLauncherUpdate. The percentage is recorded even when no bus is connected. Notify
 * uses none of that state.
 */
#include "shell/JobAnnouncer.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>
#include <algorithm>

namespace zarvok {

namespace {

const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
// Any object path will do for the signal; docks match the entry by its URI.
const QString kLauncherPath = QStringLiteral("/com/canonical/unity/launcherentry/zarvok");
const QString kLauncherInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");

} // namespace

JobAnnouncer::JobAnnouncer(QString desktopEntry, QDBusConnection bus)
    : desktopEntry_(std::move(desktopEntry)), bus_(std::move(bus)) {}

void JobAnnouncer::Progress(double fraction) {
    // The cast cuts off the fraction: 0.256 and 0.259 both give 25, so the second sends nothing,
    // and 0.999 stays at 99.
    const int percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100);
    if (percent == shownPercent_)
        return;
    shownPercent_ = percent;
    SendLauncherUpdate(percent / 100.0, true);
}

void JobAnnouncer::Ended() {
    if (shownPercent_ < 0)
        return;
    // Back to -1, so that the next job's first 0 percent differs and is sent.
    shownPercent_ = -1;
    SendLauncherUpdate(0.0, false);
}

void JobAnnouncer::SendLauncherUpdate(double fraction, bool visible) {
    if (!bus_.isConnected())
        return;
    QDBusMessage update =
        QDBusMessage::createSignal(kLauncherPath, kLauncherInterface, QStringLiteral("Update"));
    const QVariantMap properties{{QStringLiteral("progress"), fraction},
                                 {QStringLiteral("progress-visible"), visible}};
    update << QStringLiteral("application://%1.desktop").arg(desktopEntry_) << properties;
    bus_.send(update);
}

bool JobAnnouncer::Notify(const QString& summary, const QString& body) {
    // A failed query yields false from value() and so counts as no service.
    if (!bus_.isConnected() || bus_.interface() == nullptr ||
        !bus_.interface()->isServiceRegistered(kNotifications).value())
        return false;
    QDBusMessage notify = QDBusMessage::createMethodCall(kNotifications, kNotificationsPath,
                                                         kNotifications, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), desktopEntry_}};
    // The types must match Notify's signature, hence the unsigned 0, which replaces no earlier
    // notification; -1 leaves the display time to the service.
    notify << QStringLiteral("Zarvok") << 0u << desktopEntry_ << summary << body << QStringList()
           << hints << -1;
    // No answer is awaited: a slow service must not hold up the window.
    notify.setAutoStartService(false);
    // True means only that the message was queued.
    return bus_.send(notify);
}

} // namespace zarvok
