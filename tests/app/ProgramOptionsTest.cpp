// The real program's options, run as a process: help and version print and end
// with no display and no single-instance lock; an unknown option is a usage
// error, while Qt's own options still reach Qt.
#include "PrivateRuntimeDir.h"
#include "app/Startup.h"
#include "zarvok/Version.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace zarvok::test {
namespace {

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class ProgramOptionsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(runtime_.isValid()); }

    // Runs the program with no display to open a window on: Qt's X11 platform
    // fails at once there unless an option gives it another.
    Outcome Run(const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(ZARVOK_PROGRAM), arguments);
        program.closeWriteChannel();
        EXPECT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        return {program.exitCode(), program.readAllStandardOutput().toStdString(),
                program.readAllStandardError().toStdString()};
    }

    PrivateRuntimeDir runtime_;
};

TEST_F(ProgramOptionsTest, HelpAndVersionPrintAndEndWithoutDisplayWhileAnotherCopyRuns) {
    // Taking the lock would show the "already running" box, which needs a display.
    const InstanceLock running = InstanceLock::Acquire(kInstanceName);
    ASSERT_EQ(running.Outcome(), InstanceGuardResult::Acquired);

    const Outcome version = Run({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out, std::string("zarvok ") + kVersion + "\n");
    EXPECT_EQ(version.err, "");

    const Outcome help = Run({QStringLiteral("some.doc"), QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0) << help.err;
    // The tests run in a Chinese locale.
    EXPECT_EQ(help.out.rfind("用法: zarvok [文件]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
}

TEST_F(ProgramOptionsTest, UnknownOptionIsAUsageErrorAfterQtTookItsOwn) {
    // "-platform offscreen" lets Qt start here; the program must not call it unknown.
    const Outcome run = Run({QStringLiteral("-platform"), QStringLiteral("offscreen"),
                             QStringLiteral("a.doc"), QStringLiteral("--bogus")});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "zarvok: 未知选项 '--bogus'\n详见 'zarvok --help'。\n");
}

} // namespace
} // namespace zarvok::test
