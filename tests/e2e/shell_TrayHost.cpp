/*
 * Runs trayer as a child process on the X display of a session and looks for windows by polling
 * command-line X tools. The constructor makes up to three attempts and stops at the first that
 * yields a panel window; the id in panel_ is then the root of every icon search. Reasons for
 * failed attempts add up in error_, so it can hold text even when a later attempt succeeds.
 */
#include "shell_TrayHost.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>

namespace zarvok::e2e {

namespace {

// Bounds the start of the process and the wait for an icon; success returns sooner.
constexpr int kDeadlineMs = 20000;
// The panel shows within a fraction of a second.
constexpr int kPanelMs = 5000;

} // namespace

TrayHost::TrayHost(XSession& session) : session_(session) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), session_.Display());
    trayer_.setProcessEnvironment(environment);
    // Now and then, with other displays starting at the same time, trayer never
    // shows its panel; it is started again then.
    for (int attempt = 0; attempt < 3 && panel_ == 0; ++attempt) {
        // Ends a trayer left by the attempt before, as QProcess starts nothing while its process
        // runs. On the first pass there is nothing to end.
        Stop();
        Start();
    }
}

TrayHost::~TrayHost() {
    Stop();
}

void TrayHost::Start() {
    trayer_.start(QStringLiteral("trayer"),
                  {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                   QStringLiteral("right"), QStringLiteral("--widthtype"),
                   QStringLiteral("request"), QStringLiteral("--height"), QStringLiteral("24")});
    if (!trayer_.waitForStarted(kDeadlineMs)) {
        error_ += QStringLiteral("trayer did not start. ");
        return;
    }
    // trayer takes the tray selection before it shows its panel.
    QDeadlineTimer deadline(kPanelMs);
    // The state check ends the wait early when trayer exits by itself.
    while (!deadline.hasExpired() && trayer_.state() == QProcess::Running) {
        const QString found = session_.Run(
            QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--class"), QStringLiteral("^trayer$")});
        if (!found.isEmpty()) {
            // xdotool prints one decimal id per line; the first is taken.
            panel_ = found.split(QLatin1Char('\n')).first().toULong();
            return;
        }
        QThread::msleep(50);
    }
    error_ += QStringLiteral("trayer showed no panel on ") + session_.Display() +
              QStringLiteral(": ") + QString::fromLocal8Bit(trayer_.readAllStandardError()) +
              QStringLiteral(". ");
}

void TrayHost::Stop() {
    if (trayer_.state() == QProcess::NotRunning)
        return;
    trayer_.terminate();
    // terminate() is only a request, so a trayer that outlasts it is killed, and waited for again
    // so that the next Start() finds the process gone.
    if (!trayer_.waitForFinished(5000)) {
        trayer_.kill();
        trayer_.waitForFinished(5000);
    }
}

bool TrayHost::HasIcon(const QString& windowClass) {
    return FindIcon(windowClass) != 0;
}

unsigned long TrayHost::WaitForIcon(const QString& windowClass) {
    QDeadlineTimer deadline(kDeadlineMs);
    while (!deadline.hasExpired()) {
        if (const unsigned long icon = FindIcon(windowClass))
            return icon;
        QThread::msleep(50);
    }
    return 0;
}

unsigned long TrayHost::FindIcon(const QString& windowClass) {
    // A docked icon is a window of the program's class somewhere below the panel.
    const QRegularExpression icon(QStringLiteral("^\\s*(0x[0-9a-f]+) .*\\(\"[^\"]*\" \"") +
                                  QRegularExpression::escape(windowClass) +
                                  QStringLiteral("\"\\)"));
    const QString tree =
        session_.Run(QStringLiteral("xwininfo"),
                     {QStringLiteral("-tree"), QStringLiteral("-id"), QString::number(panel_)});
    for (const QString& line : tree.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = icon.match(line);
        if (match.hasMatch())
            return match.captured(1).toULong(nullptr, 16);
    }
    return 0;
}

} // namespace zarvok::e2e
