#include "shell/DesktopShell.h"

#include "RecordingDesktopServices.h"
#include "VerbTestSupport.h"
#include "shell/AboutBox.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace zarvok;

namespace {

class NullTrayIcon final : public TrayIconBackend {
public:
    explicit NullTrayIcon(bool* visible) : visible_(visible) {}
    bool available() const override { return true; }
    void setIcon(const QIcon&) override {}
    void setToolTip(const QString&) override {}
    void setVisible(bool visible) override { *visible_ = visible; }

private:
    bool* visible_;
};

// A window with the main window's pages and menu items, and the integration
// attached as its creation does it.
class DesktopShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* pages = new QTabWidget(&window);
        mergePage = new QWidget;
        pages->addTab(mergePage, "合并文件");
        pages->addTab(new QWidget, "切割文件");
        auto* popupMenu1 = new QMenu(&window);
        for (const char* name : {"StayOnTop", "Help1"}) {
            popupMenu1->addAction(name)->setObjectName(name);
        }
        auto* popupMenu2 = new QMenu(&window);
        popupMenu2->setObjectName("PopupMenu2");
        for (const char* name :
             {"ShowWindow", "HelpMenu", "About1", "AddToSystemMenu", "DelSystemMenu", "Exit"}) {
            popupMenu2->addAction(name)->setObjectName(name);
        }
        QPixmap picture(32, 32);
        picture.fill(Qt::blue);
        window.setWindowIcon(QIcon(picture));

        // The program sits in a folder with its help page.
        programPath = home.root.filePath("bin/zarvok");
        ASSERT_TRUE(QDir().mkpath(home.root.filePath("bin")));
        QFile help(home.root.filePath("bin/zarvok.html"));
        ASSERT_TRUE(help.open(QIODevice::WriteOnly));

        DesktopShellEnvironment environment;
        environment.desktop = &desktop;
        environment.trayIcon = std::make_unique<NullTrayIcon>(&iconVisible);
        environment.programPath = programPath;
        environment.homes = home.homes;
        shell = std::make_unique<DesktopShell>(
            DesktopShellParts{&window, pages, mergePage, QIcon(picture),
                              [](DropTarget, const std::string&) {}},
            std::move(environment));
    }

    void trigger(const char* name) { window.findChild<QAction*>(name)->trigger(); }

    QWidget window;
    QWidget* mergePage = nullptr;
    TemporaryHomes home;
    QString programPath;
    RecordingDesktopServices desktop;
    bool iconVisible = false;
    std::unique_ptr<DesktopShell> shell;
};

TEST_F(DesktopShellTest, AddsTheIconAndTakesDrops) {
    EXPECT_TRUE(iconVisible);
    EXPECT_TRUE(window.acceptDrops());
    shell.reset();
    EXPECT_FALSE(iconVisible);
}

TEST_F(DesktopShellTest, BothHelpItemsOpenTheHelpPageNextToTheProgram) {
    trigger("HelpMenu");
    trigger("Help1");
    const QUrl help = QUrl::fromLocalFile(home.root.filePath("bin/zarvok.html"));
    EXPECT_EQ(desktop.urls, (QList<QUrl>{help, help}));
}

TEST_F(DesktopShellTest, AboutShowsTheOneBox) {
    trigger("About1");
    trigger("About1");
    EXPECT_TRUE(shell->AboutBox().isVisible());
    int boxes = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        boxes += qobject_cast<TAboutBox*>(widget) != nullptr;
    }
    EXPECT_EQ(boxes, 1);
}

TEST_F(DesktopShellTest, SystemMenuItemsAddAndRemoveTheVerbForThisProgram) {
    trigger("AddToSystemMenu");
    const auto exec = rawExec(home.kdeServiceMenu(), kKdeActionGroup);
    ASSERT_TRUE(exec);
    EXPECT_EQ(desktop_entry::CommandForFile(*exec, "/d/a.doc"),
              (QStringList{programPath, "/d/a.doc"}));
    trigger("DelSystemMenu");
    for (const QString& path : FileManagerVerbFiles(home.homes)) {
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    }
}

TEST_F(DesktopShellTest, TrayItemsAreConnected) {
    window.show();
    trigger("StayOnTop");
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(shell->Tray().TrayReAddPending, 1);
    trigger("Exit");
    EXPECT_FALSE(window.isVisible());
}

} // namespace
