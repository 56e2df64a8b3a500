#include "shell/TrayController.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

using namespace zarvok;

namespace {

// What the fake icon was last told, kept apart from the fake so that it can be
// read after the controller has destroyed it.
struct FakeTray {
    bool available = true;
    bool visible = false;
    qint64 iconKey = 0;
    QString tip;
    int additions = 0; // hidden -> shown
};

class FakeTrayIcon final : public TrayIconBackend {
public:
    explicit FakeTrayIcon(std::shared_ptr<FakeTray> state) : state_(std::move(state)) {}
    bool available() const override { return state_->available; }
    void setIcon(const QIcon& icon) override { state_->iconKey = icon.cacheKey(); }
    void setToolTip(const QString& tip) override { state_->tip = tip; }
    void setVisible(bool visible) override {
        state_->additions += visible && !state_->visible;
        state_->visible = visible;
    }

private:
    std::shared_ptr<FakeTray> state_;
};

QIcon filled(const QColor& colour) {
    QPixmap pixmap(32, 32);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// A plain window carrying the menus with the object names the main window uses.
class TrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setWindowIcon(filled(Qt::blue));
        auto* popupMenu1 = new QMenu(&window);
        popupMenu1->setObjectName("PopupMenu1");
        addAction(popupMenu1, "StayOnTop", "&S保持在最前面");
        addAction(popupMenu1, "ReturnToForm1", "&x退出程序");
        popupMenu2 = new QMenu(&window);
        popupMenu2->setObjectName("PopupMenu2");
        addAction(popupMenu2, "ShowWindow", "&S显示主画面");
        addAction(popupMenu2, "HelpMenu", "&H帮助");
        addAction(popupMenu2, "About1", "&b关于");
        popupMenu2->addSeparator()->setObjectName("N1");
        addAction(popupMenu2, "AddToSystemMenu", "&A将功能添加到系统菜单");
        addAction(popupMenu2, "DelSystemMenu", "&D将功能从系统菜单中删除");
        addAction(popupMenu2, "Exit", "&x退出程序");
        window.setAcceptDrops(true);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override {
        popupMenu2->hide();
        tray.reset();
    }

    void addAction(QMenu* menu, const char* name, const char* text) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setObjectName(name);
    }

    QAction* action(const char* name) { return window.findChild<QAction*>(name); }

    // FormCreate's steps: the controller, HiddenToTray 0, the icon added and
    // given the window's icon.
    void create() {
        tray = std::make_unique<TrayController>(window, TrayMenu::findIn(window), image4,
                                                std::make_unique<FakeTrayIcon>(fake));
        tray->HiddenToTray = 0;
        tray->NotifyTray(NIM_ADD);
        tray->NotifyTray(NIM_MODIFY);
    }

    // The window system minimises the window, as its minimise button does.
    void minimiseByUser() {
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
        QCoreApplication::processEvents();
    }

    bool minimized() const { return window.windowState() & Qt::WindowMinimized; }

    QWidget window;
    QMenu* popupMenu2 = nullptr;
    QIcon image4 = filled(Qt::darkGreen);
    std::shared_ptr<FakeTray> fake = std::make_shared<FakeTray>();
    std::unique_ptr<TrayController> tray;
};

TEST_F(TrayTest, FindsTheMenuItemsByName) {
    const TrayMenu menu = TrayMenu::findIn(window);
    EXPECT_EQ(menu.PopupMenu2, popupMenu2);
    EXPECT_EQ(menu.ShowWindow, action("ShowWindow"));
    EXPECT_EQ(menu.Exit, action("Exit"));
    EXPECT_EQ(menu.StayOnTop, action("StayOnTop"));
}

TEST_F(TrayTest, AfterStartTheIconShowsTheWindowIconAndTheTip) {
    create();
    EXPECT_TRUE(fake->visible);
    EXPECT_EQ(fake->iconKey, window.windowIcon().cacheKey());
    EXPECT_EQ(fake->tip, "Zarvok");
    EXPECT_EQ(tray->HiddenToTray, 0);
    EXPECT_EQ(tray->TrayReAddPending, 0);
}

TEST_F(TrayTest, NotifyTrayAddsWithImage4ModifiesWithTheWindowIconDeletes) {
    tray = std::make_unique<TrayController>(window, TrayMenu::findIn(window), image4,
                                            std::make_unique<FakeTrayIcon>(fake));
    EXPECT_TRUE(tray->NotifyTray(NIM_ADD));
    EXPECT_TRUE(fake->visible);
    EXPECT_EQ(fake->iconKey, image4.cacheKey());
    EXPECT_TRUE(tray->NotifyTray(NIM_MODIFY));
    EXPECT_EQ(fake->iconKey, window.windowIcon().cacheKey());
    EXPECT_TRUE(tray->NotifyTray(NIM_DELETE));
    EXPECT_FALSE(fake->visible);
    fake->available = false;
    EXPECT_FALSE(tray->NotifyTray(NIM_ADD));
}

TEST_F(TrayTest, MinimisingHidesTheWindowInTheTray) {
    create();
    minimiseByUser();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(minimized());
    EXPECT_EQ(tray->HiddenToTray, 1);
}

TEST_F(TrayTest, WithoutATrayMinimisingLeavesTheWindowMinimised) {
    fake->available = false;
    create();
    minimiseByUser();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(minimized());
}

TEST_F(TrayTest, LeftPressTogglesTheWindow) {
    create();
    emit tray->icon().activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(minimized());
    EXPECT_EQ(tray->HiddenToTray, 1);

    emit tray->icon().activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(minimized());
    EXPECT_EQ(tray->HiddenToTray, 0);

    minimiseByUser();
    emit tray->icon().activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(minimized());
    EXPECT_EQ(tray->HiddenToTray, 0);
}

TEST_F(TrayTest, DoubleClickAndMiddleClickDoNothing) {
    create();
    for (const auto reason :
         {QSystemTrayIcon::DoubleClick, QSystemTrayIcon::MiddleClick, QSystemTrayIcon::Unknown}) {
        emit tray->icon().activated(reason);
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(popupMenu2->isVisible());
        EXPECT_EQ(tray->HiddenToTray, 0);
    }
}

TEST_F(TrayTest, RightClickOpensTheMenuWithShowWindowOnlyWhileMinimised) {
    create();
    emit tray->icon().activated(QSystemTrayIcon::Context);
    EXPECT_TRUE(popupMenu2->isVisible());
    EXPECT_FALSE(action("ShowWindow")->isEnabled());
    popupMenu2->hide();

    minimiseByUser();
    emit tray->icon().activated(QSystemTrayIcon::Context);
    EXPECT_TRUE(popupMenu2->isVisible());
    EXPECT_TRUE(action("ShowWindow")->isEnabled());
    popupMenu2->hide();
}

TEST_F(TrayTest, ShowWindowLeavesHiddenToTraySoTheNextPressOnlyClearsIt) {
    create();
    minimiseByUser();
    action("ShowWindow")->trigger();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(minimized());
    EXPECT_EQ(tray->HiddenToTray, 1);

    emit tray->icon().activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(tray->HiddenToTray, 0);
    emit tray->icon().activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(TrayTest, StayOnTopRecreatesTheWindowVisibleAndStillTakingDrops) {
    create();
    action("StayOnTop")->trigger();
    EXPECT_TRUE(action("StayOnTop")->isChecked());
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.acceptDrops());
    EXPECT_EQ(tray->TrayReAddPending, 1);

    action("StayOnTop")->trigger();
    EXPECT_FALSE(action("StayOnTop")->isChecked());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.isVisible());
    // The icon still answers after the window was recreated.
    emit tray->icon().activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(TrayTest, TheMinimiseAfterStayOnTopAddsTheIconOnce) {
    create();
    fake->visible = false; // as if the desktop had lost the icon meanwhile
    action("StayOnTop")->trigger();
    action("StayOnTop")->trigger();
    action("StayOnTop")->trigger();
    const int additions = fake->additions;
    minimiseByUser();
    EXPECT_EQ(fake->additions, additions + 1);
    EXPECT_TRUE(fake->visible);
    // Stay-on-top is on: the icon keeps Image4's picture.
    EXPECT_EQ(fake->iconKey, image4.cacheKey());
    EXPECT_EQ(tray->TrayReAddPending, 0);

    emit tray->icon().activated(QSystemTrayIcon::Trigger);
    action("StayOnTop")->trigger();
    minimiseByUser();
    EXPECT_EQ(fake->iconKey, window.windowIcon().cacheKey());
}

TEST_F(TrayTest, HidingByTheIconIsNoMinimiseOfTheApplication) {
    create();
    action("StayOnTop")->trigger();
    emit tray->icon().activated(QSystemTrayIcon::Trigger);
    QCoreApplication::processEvents();
    EXPECT_EQ(tray->TrayReAddPending, 1);
}

// The window manager is not asked to minimise a window that is being withdrawn:
// it would race the withdrawal and could map the window minimised when the icon
// shows it again. The window itself counts as minimised all the same.
TEST_F(TrayTest, HidingByTheIconLeavesTheWindowManagerOutOfIt) {
    create();
    emit tray->icon().activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(minimized());
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_FALSE(window.windowHandle()->windowStates() & Qt::WindowMinimized);

    emit tray->icon().activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(minimized());
    EXPECT_FALSE(window.windowHandle()->windowStates() & Qt::WindowMinimized);
}

TEST_F(TrayTest, ExitClosesTheWindow) {
    create();
    action("Exit")->trigger();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(TrayTest, TheIconGoesWithTheController) {
    create();
    tray.reset();
    EXPECT_FALSE(fake->visible);
    // The window no longer reports to it.
    minimiseByUser();
    EXPECT_TRUE(window.isVisible());
}

// The desktop's own icon: offscreen there is no notification area, so the
// window must stay reachable.
TEST_F(TrayTest, TheSystemIconWithoutANotificationAreaKeepsTheWindowMinimised) {
    tray = std::make_unique<TrayController>(window, TrayMenu::findIn(window), image4);
    if (tray->icon().available()) {
        GTEST_SKIP() << "this desktop has a notification area";
    }
    EXPECT_FALSE(tray->NotifyTray(NIM_ADD));
    minimiseByUser();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(minimized());
}

} // namespace
