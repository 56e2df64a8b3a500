// The real program with a notification area on a real X display: its icon hides
// and shows the window and opens its menu, the menu adds and removes the
// file-manager verb and ends the program, and a file dragged from another
// program lands in the field under the drop.
#include "XSession.h"
#include "shell/FileManagerVerb.h"
#include "shell_TrayHost.h"
#include "zarvok/Version.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>

namespace zarvok::e2e {
namespace {

const QString kVersionPattern = QRegularExpression::escape(QLatin1String(kVersion));
const QString kWindowPattern = QStringLiteral("^Zarvok ") + kVersionPattern;
const QString kProgramClass = QStringLiteral("zarvok");

// Where the pages start inside the window: below the tab row.
constexpr int kPageLeft = 2;
constexpr int kPageTop = 27;

class DesktopE2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session_.Ready()) << session_.Error().toStdString();
        ASSERT_TRUE(tray_.Ready()) << tray_.Error().toStdString();
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(homes_.isValid());
        QDir().mkpath(QStringLiteral(ZARVOK_ARTIFACTS_DIR));
    }

    static QString Artifact(const QString& name) {
        return QStringLiteral(ZARVOK_ARTIFACTS_DIR "/") + name;
    }

    XdgHomes Homes() const {
        return {homes_.filePath(QStringLiteral("data")), homes_.filePath(QStringLiteral("config"))};
    }

    // The program, with data and configuration folders of its own and no session
    // bus, so its icon goes to the tray of this display.
    void StartProgram(const QStringList& arguments = {}) {
        const XdgHomes homes = Homes();
        program_ = session_.Start(
            QStringLiteral(ZARVOK_PROGRAM), arguments, folder_.path(),
            {{QStringLiteral("XDG_DATA_HOME"), homes.dataHome},
             {QStringLiteral("XDG_CONFIG_HOME"), homes.configHome},
             {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:")}});
        window_ = session_.WaitForWindow(kWindowPattern);
        ASSERT_NE(window_, 0u) << "the window came up";
        icon_ = tray_.WaitForIcon(kProgramClass);
        ASSERT_NE(icon_, 0u) << "the icon docked in the tray";
    }

    // A click on the icon. Two presses within the double-click time make a
    // double click, which does nothing, so presses are kept further apart.
    void ClickIcon(int button = 1) {
        constexpr qint64 kApartMs = 500;
        if (lastIconClick_.isValid() && lastIconClick_.elapsed() < kApartMs)
            QThread::msleep(static_cast<unsigned long>(kApartMs - lastIconClick_.elapsed()));
        session_.Click(icon_, 11, 11, button);
        lastIconClick_.start();
    }

    bool Viewable(unsigned long window) {
        return session_
            .Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)})
            .contains(QLatin1String("Map State: IsViewable"));
    }

    QSet<QString> VisibleProgramWindows() {
        const QString found = session_.Run(
            QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--class"), kProgramClass});
        const QStringList ids = found.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return QSet<QString>(ids.begin(), ids.end());
    }

    // Right click on the icon; the menu that opens, as a new window of the program.
    QString OpenTrayMenu() {
        const QSet<QString> before = VisibleProgramWindows();
        ClickIcon(3);
        QString menu;
        WaitUntil([&] {
            const QSet<QString> added = VisibleProgramWindows() - before;
            menu = added.isEmpty() ? QString() : *added.begin();
            return !menu.isEmpty();
        });
        return menu;
    }

    // Chooses an item of the tray menu by its access key.
    void ChooseFromTrayMenu(const QString& key) {
        const QString menu = OpenTrayMenu();
        ASSERT_FALSE(menu.isEmpty()) << "the menu opened";
        session_.KeysToFocus({key});
        ASSERT_TRUE(WaitUntil([&] { return !Viewable(menu.toULong()); })) << "the menu closed";
    }

    // A source file of 2000 KB and a little more in the program's folder.
    QString WriteSource() {
        const QString path = folder_.filePath(QStringLiteral("data.bin"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes(2000 * 1024 + 77, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 13 / 5);
        file.write(bytes);
        return path;
    }

    // Drags the file from another program onto the window, at the height of the
    // source field and over it. True when the window took the drop.
    bool DragOntoSourceField(const QString& file) {
        dragSource_ = session_.Start(
            QStringLiteral(ZARVOK_DRAG_SOURCE), {file}, folder_.path(),
            {{QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:")}});
        const unsigned long from = session_.WaitForWindow(QStringLiteral("^zarvok drag source$"));
        if (from == 0)
            return false;
        const auto move = [&](unsigned long window, int x, int y) {
            session_.Run(QStringLiteral("xdotool"),
                         {QStringLiteral("mousemove"), QStringLiteral("--window"),
                          QString::number(window), QStringLiteral("--sync"), QString::number(x),
                          QString::number(y)});
        };
        // Press on the source, move over the window in steps as a hand would.
        move(from, 60, 60);
        session_.Run(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")});
        move(from, 90, 90);
        move(window_, 20, 20);
        move(window_, 120, kPageTop + 40);
        move(window_, 150, kPageTop + 46);
        session_.Run(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
        const bool ended = WaitUntil([&] {
            dragSource_->waitForReadyRead(50);
            return dragSource_->canReadLine();
        });
        return ended && dragSource_->readLine().trimmed() == "dropped";
    }

    // The source field holds the dropped name: Go from the page menu cuts that
    // file into two pieces.
    void ExpectCutIntoTwoPieces() {
        session_.Click(window_, kPageLeft + 150, kPageTop + 115, 3);
        session_.KeysToFocus({QStringLiteral("g")});
        ASSERT_NE(session_.AnswerBox(QStringLiteral("^注意\\.\\.\\.$")), 0u)
            << "Go asks before it cuts";
        const QString piece1 = folder_.filePath(QStringLiteral("data$bin.001"));
        const QString piece2 = folder_.filePath(QStringLiteral("data$bin.002"));
        EXPECT_TRUE(WaitUntil([&] {
            return QFileInfo(piece1).size() == 1423 * 1024 &&
                   QFileInfo(piece2).size() == (2000 - 1423) * 1024 + 77;
        })) << "the dropped file was cut into two pieces";
    }

    XSession session_;
    TrayHost tray_{session_};
    QTemporaryDir folder_;
    QTemporaryDir homes_;
    std::unique_ptr<QProcess> program_;
    std::unique_ptr<QProcess> dragSource_;
    unsigned long window_ = 0;
    unsigned long icon_ = 0;
    QElapsedTimer lastIconClick_;
};

TEST_F(DesktopE2eTest, IconHidesAndShowsTheWindowAndItsMenuEndsTheProgram) {
    StartProgram();
    ASSERT_TRUE(Viewable(window_));

    // Several times over: no showing may come back minimised.
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        ClickIcon();
        EXPECT_TRUE(WaitUntil([&] { return !Viewable(window_); })) << "hidden by the icon";
        ClickIcon();
        EXPECT_TRUE(WaitUntil([&] { return Viewable(window_); })) << "shown by the icon";
    }

    // Minimised by the window manager: hidden to the icon, brought back by it.
    session_.Run(QStringLiteral("xdotool"),
                 {QStringLiteral("windowminimize"), QString::number(window_)});
    EXPECT_TRUE(WaitUntil([&] { return !Viewable(window_); }));
    ClickIcon();
    EXPECT_TRUE(WaitUntil([&] { return Viewable(window_); }));

    const QString menu = OpenTrayMenu();
    ASSERT_FALSE(menu.isEmpty()) << "a right click opens the menu";
    const QString shot = Artifact(QStringLiteral("tray-menu.png"));
    session_.Run(QStringLiteral("import"),
                 {QStringLiteral("-window"), QStringLiteral("root"), shot});
    std::cout << "tray menu: " << shot.toStdString() << std::endl;
    session_.KeysToFocus({QStringLiteral("Escape")});
    EXPECT_TRUE(WaitUntil([&] { return !Viewable(menu.toULong()); }));

    // The About box stays open while the menu's exit command ends the program.
    ChooseFromTrayMenu(QStringLiteral("b"));
    EXPECT_NE(session_.WaitForWindow(QStringLiteral("^关于Zarvok ") + kVersionPattern +
                                     QStringLiteral("版$")),
              0u);
    ChooseFromTrayMenu(QStringLiteral("x"));
    ASSERT_TRUE(WaitForExit(*program_));
    EXPECT_EQ(program_->exitCode(), 0);
    EXPECT_FALSE(tray_.HasIcon(kProgramClass)) << "the icon went with the program";
}

TEST_F(DesktopE2eTest, WhenTheTrayGoesAwayTheHiddenWindowComesBackWithItsCommands) {
    StartProgram();
    ClickIcon();
    ASSERT_TRUE(WaitUntil([&] { return !Viewable(window_); })) << "hidden by the icon";

    tray_.Stop();
    EXPECT_TRUE(WaitUntil([&] { return Viewable(window_); })) << "back without a tray";

    // The tray menu's commands are in the page menu now.
    session_.Click(window_, kPageLeft + 150, kPageTop + 115, 3);
    session_.KeysToFocus({QStringLiteral("b")});
    EXPECT_NE(session_.WaitForWindow(QStringLiteral("^关于Zarvok ") + kVersionPattern +
                                     QStringLiteral("版$")),
              0u);
}

TEST_F(DesktopE2eTest, TrayMenuAddsAndRemovesTheVerbForThisProgram) {
    StartProgram();
    const QStringList files = FileManagerVerbFiles(Homes());
    ASSERT_FALSE(files.isEmpty());
    const QByteArray programPath =
        QFile::encodeName(QFileInfo(QStringLiteral(ZARVOK_PROGRAM)).canonicalFilePath());

    ChooseFromTrayMenu(QStringLiteral("a"));
    EXPECT_TRUE(WaitUntil([&] {
        for (const QString& path : files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly) || !file.readAll().contains(programPath))
                return false;
        }
        return true;
    })) << "every verb file starts "
        << programPath.toStdString();

    ChooseFromTrayMenu(QStringLiteral("d"));
    EXPECT_TRUE(WaitUntil([&] {
        for (const QString& path : files)
            if (QFileInfo::exists(path))
                return false;
        return true;
    })) << "no verb file is left";
}

TEST_F(DesktopE2eTest, FileDraggedFromAnotherProgramOntoTheSourceFieldIsCut) {
    const QString source = WriteSource();
    StartProgram();
    ASSERT_TRUE(DragOntoSourceField(source));

    const QString shot = Artifact(QStringLiteral("after-drop.png"));
    QThread::msleep(200); // the fields repaint after the drop
    session_.Screenshot(window_, shot);
    std::cout << "after the drop: " << shot.toStdString() << std::endl;
    ExpectCutIntoTwoPieces();
}

TEST_F(DesktopE2eTest, AfterStayOnTopTheNewWindowTakesDropsAndAnswersTheIcon) {
    const QString source = WriteSource();
    StartProgram();
    const unsigned long before = window_;
    session_.Click(window_, kPageLeft + 150, kPageTop + 115, 3);
    session_.KeysToFocus({QStringLiteral("s")});
    // The window is made anew, in front of the others, and shown again.
    ASSERT_TRUE(WaitUntil([&] {
        window_ = session_.WaitForWindow(kWindowPattern);
        return window_ != before;
    }));
    EXPECT_TRUE(WaitUntil([&] {
        return session_
            .Run(QStringLiteral("xprop"),
                 {QStringLiteral("-id"), QString::number(window_), QStringLiteral("_NET_WM_STATE")})
            .contains(QLatin1String("_NET_WM_STATE_ABOVE"));
    }));

    ASSERT_TRUE(DragOntoSourceField(source));
    const QString shot = Artifact(QStringLiteral("after-drop-on-top.png"));
    QThread::msleep(200); // the fields repaint after the drop
    session_.Screenshot(window_, shot);
    std::cout << "after the drop on the window in front: " << shot.toStdString() << std::endl;
    ExpectCutIntoTwoPieces();

    ClickIcon();
    EXPECT_TRUE(WaitUntil([&] { return !Viewable(window_); })) << "hidden by the icon";
    ClickIcon();
    EXPECT_TRUE(WaitUntil([&] { return Viewable(window_); })) << "shown by the icon";
}

} // namespace
} // namespace zarvok::e2e
