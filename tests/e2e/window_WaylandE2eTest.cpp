// The real program on a Wayland compositor (headless weston) through
// qt6-wayland: it starts at its fixed size without a word on standard error,
// one copy only, its tray icon works where a StatusNotifierItem host runs, and
// screen readers find every control by name.
#include "WaylandSession.h"
#include "XSession.h"
#include "zarvok/Version.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace zarvok::e2e {
namespace {

const QString kTitleRequest = QStringLiteral("xdg_toplevel.set_title(\"Zarvok ") +
                              QLatin1String(kVersion) + QStringLiteral("版        1999.05\")");

class WaylandE2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session_.Ready()) << session_.Error().toStdString();
        ASSERT_TRUE(folder_.isValid());
    }

    std::unique_ptr<WaylandClient> StartProgram(const QMap<QString, QString>& environment = {}) {
        return session_.Start(QStringLiteral(ZARVOK_PROGRAM), {}, folder_.path(), environment);
    }

    // Ends the program and returns what it wrote to standard error of its own.
    static std::string End(WaylandClient& program) {
        program.process().terminate();
        WaitForExit(program.process());
        return program.OwnLines().join(u'\n').toStdString();
    }

    WaylandSession session_;
    QTemporaryDir folder_;
};

TEST_F(WaylandE2eTest, StartsAtItsFixedSizeWithoutAWordOnStandardError) {
    auto program = StartProgram();
    const int title = program->WaitForRequest(kTitleRequest);
    ASSERT_GE(title, 0) << program->OwnLines().join(u'\n').toStdString();
    // Drawn: a buffer committed to a surface after the title.
    EXPECT_GE(program->WaitForRequest(QStringLiteral("wl_surface.commit()"), title), 0);
    const QStringList sent = program->Requests();
    EXPECT_TRUE(sent.contains(QStringLiteral("xdg_toplevel.set_min_size(281, 280)")));
    EXPECT_TRUE(sent.contains(QStringLiteral("xdg_toplevel.set_max_size(281, 280)")));
    // Placing the window is the compositor's: nothing asks to move it.
    EXPECT_FALSE(sent.join(u'\n').contains(QStringLiteral("set_position")));
    EXPECT_EQ(End(*program), "");
}

TEST_F(WaylandE2eTest, ASecondCopyIsRefusedWithItsBoxAndNoWindow) {
    auto first = StartProgram();
    ASSERT_GE(first->WaitForRequest(kTitleRequest), 0);
    auto second = StartProgram();
    EXPECT_GE(second->WaitForRequest(QStringLiteral("xdg_toplevel.set_title(\"Warning!\")")), 0);
    EXPECT_FALSE(second->Requests().contains(kTitleRequest)) << "the second copy shows no window";
    EXPECT_EQ(first->process().state(), QProcess::Running);
    EXPECT_EQ(End(*second), "");
    EXPECT_EQ(End(*first), "");
}

// With a tray host on the session bus, the icon registers as a
// StatusNotifierItem with the tip "Zarvok", and activating it (a left click in
// the host) hides the window and brings it back.
TEST_F(WaylandE2eTest, TheTrayIconIsAStatusNotifierItemWhereAHostRuns) {
    SessionBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
    QProcess watcher;
    QProcessEnvironment busEnvironment = QProcessEnvironment::systemEnvironment();
    busEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
    watcher.setProcessEnvironment(busEnvironment);
    watcher.start(QStringLiteral(ZARVOK_SNI_WATCHER), {});
    ASSERT_TRUE(WaitUntil([&] {
        watcher.waitForReadyRead(100);
        return watcher.canReadLine() && watcher.readLine().trimmed() == "ready";
    }));

    auto program = StartProgram({{QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address()}});
    const int title = program->WaitForRequest(kTitleRequest);
    ASSERT_GE(title, 0);
    QString item;
    ASSERT_TRUE(WaitUntil([&] {
        watcher.waitForReadyRead(100);
        const QByteArray line = watcher.readLine().trimmed();
        if (line.startsWith("item "))
            item = QString::fromUtf8(line.mid(5));
        return !item.isEmpty();
    }));

    // What a host asks of the item, and a left click.
    auto send = [&](const QStringList& arguments) {
        QProcess tool;
        tool.setProcessEnvironment(busEnvironment);
        tool.start(QStringLiteral("dbus-send"),
                   QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply"),
                               QStringLiteral("--dest=") + item,
                               QStringLiteral("/StatusNotifierItem")} +
                       arguments);
        tool.waitForFinished(30000);
        return QString::fromUtf8(tool.readAllStandardOutput());
    };
    EXPECT_TRUE(send({QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                      QStringLiteral("string:org.kde.StatusNotifierItem"),
                      QStringLiteral("string:ToolTip")})
                    .contains(QStringLiteral("\"Zarvok\"")));
    const QStringList click = {QStringLiteral("org.kde.StatusNotifierItem.Activate"),
                               QStringLiteral("int32:0"), QStringLiteral("int32:0")};
    send(click);
    const int hidden = program->WaitForRequest(QStringLiteral("xdg_toplevel.destroy()"), title);
    EXPECT_GE(hidden, 0) << "the window hides in the tray";
    send(click);
    EXPECT_GE(program->WaitForRequest(kTitleRequest, hidden + 1), 0) << "and comes back";
    EXPECT_EQ(End(*program), "");
    watcher.terminate();
    watcher.waitForFinished(5000);
}

// What a screen reader reads through AT-SPI: every control by the caption
// beside it, picture buttons by their hints, the gauges as progress bars.
TEST_F(WaylandE2eTest, ScreenReadersReadEveryControlByItsCaption) {
    SessionBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
    QProcessEnvironment busEnvironment = QProcessEnvironment::systemEnvironment();
    busEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
    QProcess accessibilityBus;
    accessibilityBus.setProcessEnvironment(busEnvironment);
    accessibilityBus.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                           {QStringLiteral("--launch-immediately")});
    ASSERT_TRUE(accessibilityBus.waitForStarted(30000));

    auto program =
        StartProgram({{QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address()},
                      {QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1")}});
    ASSERT_GE(program->WaitForRequest(kTitleRequest), 0);

    QProcess reader;
    reader.setProcessEnvironment(busEnvironment);
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(ZARVOK_ACCESSIBLE_TREE), QStringLiteral("zarvok")});
    ASSERT_TRUE(reader.waitForFinished(60000));
    const QStringList tree =
        QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    for (const char* expected : {
             "text [被切割文件名]",
             "push button [调入要切割的文件名]",
             "slider [设置切割后小文件的大小(Kb)] 1423",
             "text [设置切割后小文件的大小(Kb)]",
             "text [切割后的小文件名]",
             "push button [调入要存盘的文件名]",
             "progress bar [显示切割文件的进度] 0",
             "list [合并文件列表]",
             "text [合并后存盘文件名]",
             "push button [调入要存盘的文件名]",
             "progress bar [显示执行合并文件时的进度] 0",
         }) {
        EXPECT_TRUE(tree.contains(QString::fromUtf8(expected))) << expected << " not in\n"
                                                                << tree.join(u'\n').toStdString();
    }
    // The main window is a frame, as every program's main window.
    EXPECT_TRUE(std::any_of(tree.begin(), tree.end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("frame [Zarvok"));
    })) << tree.join(u'\n').toStdString();
    for (const QString& line : tree) {
        if (line.startsWith(QStringLiteral("text ")) ||
            line.startsWith(QStringLiteral("slider "))) {
            EXPECT_FALSE(line.contains(QStringLiteral("[]"))) << line.toStdString();
        }
    }
    EXPECT_EQ(End(*program), "");
    accessibilityBus.terminate();
    accessibilityBus.waitForFinished(5000);
}

} // namespace
} // namespace zarvok::e2e
