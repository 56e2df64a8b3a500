#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace zarvok::e2e {

// A program started on the session: its Wayland messages (WAYLAND_DEBUG) and
// its own lines, both read from its standard error as they come.
class WaylandClient {
public:
    explicit WaylandClient(std::unique_ptr<QProcess> process) : process_(std::move(process)) {}
    QProcess& process() { return *process_; }

    // The requests the program sent, e.g. "xdg_toplevel@14.set_title(...)"
    // without the object number: "xdg_toplevel.set_title(...)".
    QStringList Requests();
    // What the program itself wrote to standard error: warnings, say.
    QStringList OwnLines();
    // Waits until a request starting with prefix has been sent after the
    // first `after` ones; its index, or -1 when none came.
    int WaitForRequest(const QString& prefix, int after = 0);

private:
    void Read();

    std::unique_ptr<QProcess> process_;
    QByteArray pending_;
    QStringList requests_;
    QStringList ownLines_;
};

// A headless weston (pixman renderer) on a private runtime folder.
class WaylandSession {
public:
    WaylandSession();
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    bool Ready() const { return ready_; }
    const QString& Error() const { return error_; }

    // Starts program with arguments in folder as a Wayland client of this
    // compositor, with the environment variables given added.
    std::unique_ptr<WaylandClient> Start(const QString& program, const QStringList& arguments,
                                         const QString& folder,
                                         const QMap<QString, QString>& environment = {});

private:
    QTemporaryDir runtime_;
    QProcess compositor_;
    bool ready_ = false;
    QString error_;
};

// A private D-Bus session bus for the programs of one test.
class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // Empty when the bus did not start.
    const QString& Address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

} // namespace zarvok::e2e
