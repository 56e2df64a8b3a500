// Of two copies started at once exactly one runs; a copy killed outright leaves
// no guard behind.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    // Every copy a test starts gets the same runtime folder, so the copies compete for one lock,
    // apart from that of a program running on the desktop.
    std::unique_ptr<QProcess> Start() {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime_.path());
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(ZARVOK_STARTUP_PROBE), {});
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }

    // Output may arrive in parts, so this loops until a full line is there. If the process ends or
    // stays silent for 30 seconds, the loop breaks and the caller compares whatever was read,
    // perhaps an empty string.
    static QString FirstLine(QProcess& process) {
        while (!process.canReadLine())
            if (!process.waitForReadyRead(30000))
                break;
        return QString::fromUtf8(process.readLine()).trimmed();
    }

    // The end of stdin is what makes a running probe quit.
    static void Stop(QProcess& process) {
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(30000));
    }

    QTemporaryDir runtime_;
};

TEST_F(SingleInstanceTest, OfTwoSimultaneousStartsExactlyOneRuns) {
    auto first = Start();
    auto second = Start();
    const QString a = FirstLine(*first);
    const QString b = FirstLine(*second);
    const QString refused = QStringLiteral("refused Program already running!|Warning!");
    // Either copy may win. The winner holds on while both lines are read, so the other cannot
    // start merely because the first has already ended.
    ASSERT_TRUE((a == "running" && b == refused) || (a == refused && b == "running"))
        << a.toStdString() << " / " << b.toStdString();

    QProcess& loser = a == "running" ? *second : *first;
    // The refused copy has to end by itself: its stdin is still open here.
    ASSERT_TRUE(loser.waitForFinished(30000));
    EXPECT_EQ(loser.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(loser.exitCode(), 0);
    Stop(a == "running" ? *first : *second);
}

TEST_F(SingleInstanceTest, StartAfterFirstWasKilledRuns) {
    auto first = Start();
    ASSERT_EQ(FirstLine(*first), "running");
    first->kill(); // SIGKILL: no clean-up of any kind
    // Waits until the killed process is gone, so the next start cannot meet a lock it still holds.
    ASSERT_TRUE(first->waitForFinished(30000));

    auto next = Start();
    EXPECT_EQ(FirstLine(*next), "running");
    Stop(*next);
}

} // namespace
