#include "shell/DesktopShell.h"

#include "ProgramTexts.h"
#include "RecordingDesktopServices.h"
#include "VerbTestSupport.h"
#include "shell/AboutBox.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace zarvok;
using namespace zarvok::test;

namespace {

// A tray whose host comes and goes at the test's word.
class NullTrayIcon final : public TrayIconBackend {
public:
    // The shell takes ownership of this object, so its state lives in the fixture's variables.
    // They can be read even after the shell and the icon are gone.
    NullTrayIcon(bool* visible, const bool* available) : visible_(visible), available_(available) {}
    bool available() const override { return *available_; }
    void setIcon(const QIcon&) override {}
    void setToolTip(const QString&) override {}
    void setVisible(bool visible) override { *visible_ = visible; }

private:
    bool* visible_;
    const bool* available_;
};

// A window with the main window's menu items, and the integration attached as
// its creation does it.
class DesktopShellTest : public ::testing::Test {
protected:
    // The order matters: the actions, the window icon and the help page have to be in place before
    // attach() hands them to the shell.
    void SetUp() override {
        auto* pageMenu = new QMenu(&window);
        commands.tray.stayOnTop = pageMenu->addAction(kStayOnTopItem);
        commands.help = pageMenu->addAction(kHelpItem);
        commands.tray.menu = new QMenu(&window);
        QMenu* trayMenu = commands.tray.menu;
        commands.tray.showWindow = trayMenu->addAction(kShowWindowItem);
        commands.trayHelp = trayMenu->addAction(kHelpItem);
        commands.about = trayMenu->addAction(kAboutItem);
        commands.addFileManagerEntry = trayMenu->addAction(kAddVerbItem);
        commands.removeFileManagerEntry = trayMenu->addAction(kRemoveVerbItem);
        commands.tray.exit = trayMenu->addAction(kQuitItem);
        QPixmap picture(32, 32);
        picture.fill(Qt::blue);
        window.setWindowIcon(QIcon(picture));

        // The program sits in a folder with its help page.
        programPath = home.root.filePath("bin/zarvok");
        ASSERT_TRUE(QDir().mkpath(home.root.filePath("bin")));
        // An empty file will do, as the tests compare only its URL. The destructor closes it.
        QFile help(home.root.filePath("bin/zarvok.html"));
        ASSERT_TRUE(help.open(QIODevice::WriteOnly));
        attach(programPath);
    }

    // Attaches the integration to the window for the program at `program`.
    void attach(const QString& program) {
        // Destroys the old shell before the new one is built. Otherwise two would be alive at
        // once, both attached to the same window and actions.
        shell.reset();
        DesktopShellEnvironment environment;
        environment.desktop = &desktop;
        environment.trayIcon = std::make_unique<NullTrayIcon>(&iconVisible, &trayAvailable);
        environment.programPath = program;
        environment.homes = home.homes;
        shell = std::make_unique<DesktopShell>(
            DesktopShellParts{&window, commands, window.windowIcon(),
                              [](const QPointF&) { return FileDropFilter::Receiver(); },
                              [this](const QString& text) { messages << text; }},
            std::move(environment));
    }

    QWidget window;
    DesktopCommands commands;
    TemporaryHomes home;
    QString programPath;
    RecordingDesktopServices desktop;
    bool iconVisible = false;
    QStringList messages; // shown in the window's message box
    bool trayAvailable = true;
    // Declared last and so destroyed first, while the window, the actions and the variables it
    // points to still exist.
    std::unique_ptr<DesktopShell> shell;
};

TEST_F(DesktopShellTest, AddsTheIconAndTakesDrops) {
    EXPECT_TRUE(iconVisible);
    EXPECT_TRUE(window.acceptDrops());
    // Destroying the shell has to hide the icon. The flag is the fixture's own, so it can still be
    // read here.
    shell.reset();
    EXPECT_FALSE(iconVisible);
}

TEST_F(DesktopShellTest, BothHelpItemsOpenTheHelpPageNextToTheProgram) {
    commands.trayHelp->trigger();
    commands.help->trigger();
    const QUrl help = QUrl::fromLocalFile(home.root.filePath("bin/zarvok.html"));
    // One entry for each item triggered, so an item that is not connected, or connected twice,
    // changes the list.
    EXPECT_EQ(desktop.urls, (QList<QUrl>{help, help}));
}

TEST_F(DesktopShellTest, AboutShowsTheOneBox) {
    commands.about->trigger();
    commands.about->trigger();
    EXPECT_TRUE(shell->aboutBox().isVisible());
    int boxes = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Adds 1 for each top-level widget that is an AboutBox. A box created anew by the second
        // trigger would make it 2.
        boxes += qobject_cast<AboutBox*>(widget) != nullptr;
    }
    EXPECT_EQ(boxes, 1);
}

TEST_F(DesktopShellTest, FileManagerEntryItemsAddAndRemoveTheVerbForThisProgram) {
    commands.addFileManagerEntry->trigger();
    const auto exec = rawExec(home.kdeServiceMenu(), kKdeActionGroup);
    ASSERT_TRUE(exec);
    // The raw value goes through the strict reader, so the check is on the command a launcher
    // would build and not on its spelling in the file.
    EXPECT_EQ(desktop_entry::CommandForFile(*exec, "/d/a.doc"),
              (QStringList{programPath, "/d/a.doc"}));
    commands.removeFileManagerEntry->trigger();
    for (const QString& path : FileManagerVerbFiles(home.homes)) {
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    }
}

TEST_F(DesktopShellTest, AProgramPathTheMenusCannotStartIsRefusedWithAMessage) {
    // Neither folder is created: the paths only serve as text for the refusal.
    for (const QString& program :
         {home.root.filePath("100%/zarvok"), home.root.filePath("new\nline/zarvok")}) {
        SCOPED_TRACE(program.toStdString());
        messages.clear();
        attach(program);
        commands.addFileManagerEntry->trigger();
        // Exactly one message, equal to VerbRefusalText's. The list is cleared in each round so
        // that an earlier message cannot stand in for a missing one.
        EXPECT_EQ(messages, QStringList{*VerbRefusalText(program)});
        // The homes do not exist until something is written to them, so their absence shows that
        // nothing was.
        EXPECT_FALSE(QFileInfo::exists(home.homes.dataHome));
        EXPECT_FALSE(QFileInfo::exists(home.homes.configHome));
    }
    // A path the menus can start is added without a word.
    messages.clear();
    attach(programPath);
    commands.addFileManagerEntry->trigger();
    commands.removeFileManagerEntry->trigger();
    EXPECT_EQ(messages, QStringList());
}

TEST_F(DesktopShellTest, TrayItemsAreConnected) {
    // Shown first so that the last check means something: a window that was never shown would be
    // invisible anyway.
    window.show();
    commands.tray.stayOnTop->trigger();
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(shell->tray().iconReAddPending());
    commands.tray.exit->trigger();
    EXPECT_FALSE(window.isVisible());
}

} // namespace
