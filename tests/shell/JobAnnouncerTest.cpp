// The desktop told of a job over a private session bus: the dock's progress by
// the launcher entry's signal, the end by a notification, and where no
// notification service runs, nothing sent and nothing printed.
#include "shell/JobAnnouncer.h"

#include "DesktopBusStandIns.h"
#include "ProgramTexts.h"

#include <QSignalSpy>
#include <QTest>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace zarvok::test {
namespace {

// Everything Qt would print meanwhile.
class PrintedMessages {
public:
    PrintedMessages() { previous_ = qInstallMessageHandler(&PrintedMessages::Keep); }
    // The earlier handler returns first, so nothing more is added once the list has been cleared
    // for the next user.
    ~PrintedMessages() {
        qInstallMessageHandler(previous_);
        Kept().clear();
    }
    // Static because Qt takes a plain function as handler, which has no object to store into. All
    // instances therefore share one list.
    static QStringList& Kept() {
        static QStringList kept;
        return kept;
    }

private:
    // The message type is ignored, so debug output counts as printed just as warnings do.
    static void Keep(QtMsgType, const QMessageLogContext&, const QString& text) { Kept() << text; }
    QtMessageHandler previous_ = nullptr;
};

class JobAnnouncerTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a bus.
    void SetUp() override { ASSERT_FALSE(bus_.Address().isEmpty()) << "dbus-daemon did not start"; }

    PrivateSessionBus bus_;
};

TEST_F(JobAnnouncerTest, ProgressReachesTheDockAndTheEndTakesItOff) {
    // The listener subscribes before anything is sent, since a bus signal is not kept for those
    // who come later. It has its own connection, apart from the announcer's.
    LauncherListener dock(bus_.Connect(QStringLiteral("dock")));
    ASSERT_TRUE(dock.Listening());
    JobAnnouncer announcer(QStringLiteral("org.example.Zarvok"),
                           bus_.Connect(QStringLiteral("program")));
    QSignalSpy updated(&dock, &LauncherListener::updated);
    // As percentages these are 0, 0, 25, 25 and 100; the two repeats are dropped, which leaves
    // three updates, and the end adds a fourth.
    for (const double fraction : {0.0, 0.001, 0.25, 0.251, 1.0})
        announcer.Progress(fraction);
    announcer.Ended();
    announcer.Ended(); // nothing more to take off
    // Stops at four updates, or once five seconds pass without a new one, so a lost signal fails
    // the test instead of hanging it.
    while (updated.size() < 4 && updated.wait(5000)) {
    }
    // Leaves time for a surplus update, such as one from the second Ended(), to arrive and spoil
    // the count.
    QTest::qWait(100);
    // A whole percentage changed is sent once; the end hides the progress.
    ASSERT_EQ(dock.updates().size(), 4u);
    const double expected[] = {0.0, 0.25, 1.0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dock.updates()[i].uri,
                  QStringLiteral("application://org.example.Zarvok.desktop"));
        EXPECT_DOUBLE_EQ(dock.updates()[i].progress, expected[i]);
        EXPECT_TRUE(dock.updates()[i].visible);
    }
    EXPECT_FALSE(dock.updates()[3].visible);
}

TEST_F(JobAnnouncerTest, TheEndIsNotifiedWhereAServiceRuns) {
    NotificationsStandIn service(bus_.Connect(QStringLiteral("service")));
    ASSERT_TRUE(service.Registered());
    JobAnnouncer announcer(QStringLiteral("org.example.Zarvok"),
                           bus_.Connect(QStringLiteral("program")));
    // Set up before the call, so the notification cannot slip by unseen.
    QSignalSpy notified(&service, &NotificationsStandIn::notified);
    EXPECT_TRUE(announcer.Notify(QStringLiteral("Zarvok"), QString::fromUtf8(kSplitEndedNotice)));
    ASSERT_TRUE(notified.wait(5000));
    ASSERT_EQ(service.shown().size(), 1u);
    EXPECT_EQ(service.shown()[0].appName, QStringLiteral("Zarvok"));
    EXPECT_EQ(service.shown()[0].summary, QStringLiteral("Zarvok"));
    EXPECT_EQ(service.shown()[0].body, QString::fromUtf8(kSplitEndedNotice));
    // The hint carries the bare application id, while the launcher signal's URI adds ".desktop" to
    // it.
    EXPECT_EQ(service.shown()[0].hints.value(QStringLiteral("desktop-entry")).toString(),
              QStringLiteral("org.example.Zarvok"));
}

TEST_F(JobAnnouncerTest, WithoutAServiceOrABusNothingIsSentOrPrinted) {
    // Comes first so that messages from setting up the connections and announcers are caught too.
    PrintedMessages printed;
    LauncherListener dock(bus_.Connect(QStringLiteral("dock")));
    JobAnnouncer onBus(QStringLiteral("org.example.Zarvok"),
                       bus_.Connect(QStringLiteral("program")));
    EXPECT_FALSE(onBus.Notify(QStringLiteral("Zarvok"), QStringLiteral("done")));
    // A bus that cannot be reached at all.
    JobAnnouncer noBus(QStringLiteral("org.example.Zarvok"),
                       QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                     QStringLiteral("nowhere")));
    EXPECT_FALSE(noBus.Notify(QStringLiteral("Zarvok"), QStringLiteral("done")));
    // Progress and end have no result to check, so the silence checked below is what counts.
    noBus.Progress(0.5);
    noBus.Ended();
    // Gives late signals or warnings time to show up before their absence is checked.
    QTest::qWait(200);
    EXPECT_TRUE(dock.updates().empty());
    EXPECT_TRUE(PrintedMessages::Kept().isEmpty())
        << PrintedMessages::Kept().join(u'\n').toStdString();
    // Qt keeps connections by name for the whole process, so this name is released by hand.
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

} // namespace
} // namespace zarvok::test
