/*
 * Gives a test its own D-Bus session bus and two objects that record what arrives on it. A test
 * creates PrivateSessionBus first, opens named connections through Connect and hands one to
 * NotificationsStandIn or LauncherListener, which register themselves in their constructors and
 * keep the outcome in a flag. Each incoming message is appended to a vector before the matching
 * signal is emitted, so a slot or spy finds the new entry already there. Delivery needs a running
 * Qt event loop in the test.
 */
#pragma once

// A private session bus with stand-ins for the desktop's notification service
// and for a dock that follows launcher entries.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QVariantMap>
#include <utility>
#include <vector>

namespace zarvok::test {

// dbus-daemon on an address of its own, for the test's lifetime.
class PrivateSessionBus {
public:
    PrivateSessionBus() {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        // When the daemon does not start within 10 seconds, the address stays empty, so a test can
        // tell from Address() that there is no bus.
        if (!daemon_.waitForStarted(10000))
            return;
        // The daemon prints its address as one line. Each wait lasts at most 200 ms and may end
        // with half a line, so the loop goes on until a whole line is there or 10 seconds have
        // passed.
        QDeadlineTimer deadline(10000);
        while (!daemon_.canReadLine() && !deadline.hasExpired())
            daemon_.waitForReadyRead(200);
        address_ = QString::fromLatin1(daemon_.readLine()).trimmed();
    }
    ~PrivateSessionBus() {
        // Qt keeps connections by name for the whole process. Dropping the names here lets a later
        // bus use them again without being handed a connection to this dead one.
        for (const QString& name : names_)
            QDBusConnection::disconnectFromBus(name);
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    const QString& Address() const { return address_; }
    // A connection of its own to the bus, as another program would have.
    QDBusConnection Connect(const QString& name) {
        // Remembered for the destructor. Two callers that need separate connections must pass
        // different names, as Qt returns the existing connection for a name it already knows.
        names_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

// Takes org.freedesktop.Notifications and keeps what it is asked to show.
class NotificationsStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        QString appName;
        QString summary;
        QString body;
        QVariantMap hints;
    };

    explicit NotificationsStandIn(QDBusConnection bus) : bus_(std::move(bus)) {
        // The object goes up before the service name, so a client that sees the name can call
        // Notify at once.
        registered_ = bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                          QDBusConnection::ExportAllSlots) &&
                      bus_.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    bool Registered() const { return registered_; }
    const std::vector<Shown>& shown() const { return shown_; }

public slots:
    uint Notify(const QString& appName, uint, const QString&, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap& hints, int) {
        shown_.push_back({appName, summary, body, hints});
        emit notified();
        // The id is the new count: 1 for the first call, 2 for the second, never 0. The id to
        // replace is ignored, so a replacement is recorded as one more entry.
        return uint(shown_.size());
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }

signals:
    void notified();

private:
    QDBusConnection bus_;
    bool registered_ = false;
    std::vector<Shown> shown_;
};

// Listens as a dock does for com.canonical.Unity.LauncherEntry's Update signal.
class LauncherListener : public QObject {
    Q_OBJECT
public:
    struct Update {
        QString uri;
        double progress = 0;
        bool visible = false;
    };

    explicit LauncherListener(QDBusConnection bus) : bus_(std::move(bus)) {
        // Empty service and path match any sender and any object path. The slot's parameter types
        // must fit the signal's, a string and a variant map, or nothing is delivered.
        listening_ =
            bus_.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                         QStringLiteral("Update"), this, SLOT(received(QString, QVariantMap)));
    }
    bool Listening() const { return listening_; }
    const std::vector<Update>& updates() const { return updates_; }

signals:
    void updated();

private slots:
    void received(const QString& uri, const QVariantMap& properties) {
        // A property that is missing reads as 0 or false, the same as one sent with that value.
        updates_.push_back({uri, properties.value(QStringLiteral("progress")).toDouble(),
                            properties.value(QStringLiteral("progress-visible")).toBool()});
        emit updated();
    }

private:
    QDBusConnection bus_;
    bool listening_ = false;
    std::vector<Update> updates_;
};

} // namespace zarvok::test
