/*
 * Runs Wayland programs against a private headless weston and records what they send to it. A
 * session starts the compositor and waits for its socket; Start then launches a program with
 * protocol logging on and wraps it in a WaylandClient. The client splits the program's standard
 * error into protocol requests and the program's own lines, and gathers them whenever a caller
 * asks. SessionBus separately runs a D-Bus daemon and keeps the address it prints. Both servers
 * are stopped by their owners' destructors.
 */
#include "WaylandSession.h"

#include "XSession.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

namespace zarvok::e2e {

namespace {

constexpr int kDeadlineMs = 30000;
// A fixed name does not clash between sessions, since each has a runtime folder of its own.
const QString kSocket = QStringLiteral("wayland-test");

// Asks first and kills after 5 seconds. Waiting for the end matters because a QProcess should not
// be destroyed while its program runs.
void Stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

void WaylandClient::Read() {
    pending_ += process_->readAllStandardError();
    // libwayland writes "[1234.567]  -> object@N.request(arguments)" per message.
    static const QRegularExpression message(QStringLiteral("^\\[ *[0-9]+\\.[0-9]+\\] "));
    static const QRegularExpression request(QStringLiteral("^ -> ([a-z_0-9]+)@[0-9]+(\\..*)$"));
    qsizetype end;
    // Only whole lines are taken. An unfinished one stays in pending_ for the next call, so
    // neither a message nor a UTF-8 character is cut in two.
    while ((end = pending_.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(pending_.left(end));
        pending_.remove(0, end + 1);
        const QRegularExpressionMatch isMessage = message.match(line);
        if (!isMessage.hasMatch()) {
            ownLines_ << line;
            continue;
        }
        // The time stamp's match ends after one space, and the request pattern expects the second
        // one before the arrow.
        const QRegularExpressionMatch sent = request.match(line.mid(isMessage.capturedLength()));
        if (sent.hasMatch())
            requests_ << sent.captured(1) + sent.captured(2);
    }
}

QStringList WaylandClient::Requests() {
    Read();
    return requests_;
}

QStringList WaylandClient::OwnLines() {
    Read();
    return ownLines_;
}

// requests_ only grows, so an index stays valid and the index found plus 1 can be passed as after
// to look for the next such request. The limit is WaitUntil's deadline.
int WaylandClient::WaitForRequest(const QString& prefix, int after) {
    int found = -1;
    WaitUntil([&] {
        // Lets QProcess collect output without a running event loop, for at most 100 ms a turn.
        process_->waitForReadyRead(100);
        const QStringList sent = Requests();
        for (int i = after; i < sent.size(); ++i) {
            if (sent[i].startsWith(prefix)) {
                found = i;
                return true;
            }
        }
        return false;
    });
    return found;
}

WaylandSession::WaylandSession() {
    if (!runtime_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    // XDG_RUNTIME_DIR must be accessible to its owner alone.
    QFile::setPermissions(runtime_.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    // Without these two variables weston cannot attach itself to the desktop the tests are run
    // from.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("DISPLAY"));
    compositor_.setProcessEnvironment(environment);
    compositor_.start(QStringLiteral("weston"),
                      {QStringLiteral("--backend=headless-backend.so"),
                       QStringLiteral("--use-pixman"), QStringLiteral("--socket=") + kSocket,
                       QStringLiteral("--idle-time=0"), QStringLiteral("--width=800"),
                       QStringLiteral("--height=600")});
    if (!compositor_.waitForStarted(kDeadlineMs)) {
        error_ = QStringLiteral("weston did not start");
        return;
    }
    // A started process is not yet listening, so clients have to wait until the socket exists.
    ready_ = WaitUntil([this] {
        return QFile::exists(runtime_.filePath(kSocket)) &&
               compositor_.state() == QProcess::Running;
    });
    if (!ready_)
        error_ = QStringLiteral("weston made no socket: ") +
                 QString::fromLocal8Bit(compositor_.readAllStandardError());
}

WaylandSession::~WaylandSession() {
    Stop(compositor_);
}

// The returned client owns the process even if the program did not start, so a caller learns of
// that from process().
std::unique_ptr<WaylandClient> WaylandSession::Start(const QString& program,
                                                     const QStringList& arguments,
                                                     const QString& folder,
                                                     const QMap<QString, QString>& extra) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), kSocket);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    // Makes libwayland in the client log each message to standard error, which Read depends on.
    environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    environment.remove(QStringLiteral("DISPLAY"));
    // Qt chooses its platform theme by this variable; removing it keeps the host's desktop out of
    // the results.
    environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    // Added last, so a caller's value replaces one set above.
    for (auto variable = extra.begin(); variable != extra.end(); ++variable)
        environment.insert(variable.key(), variable.value());
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(folder);
    process->start(program, arguments);
    process->waitForStarted(kDeadlineMs);
    return std::make_unique<WaylandClient>(std::move(process));
}

// With --nofork the daemon stays our child, so Stop can end it. If it does not start or prints
// nothing in time, address_ stays empty.
SessionBus::SessionBus() {
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(kDeadlineMs))
        return;
    QDeadlineTimer deadline(kDeadlineMs);
    while (!daemon_.canReadLine() && !deadline.hasExpired())
        daemon_.waitForReadyRead(500);
    address_ = QString::fromLatin1(daemon_.readLine()).trimmed();
}

SessionBus::~SessionBus() {
    Stop(daemon_);
}

} // namespace zarvok::e2e
