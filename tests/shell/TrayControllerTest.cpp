#include "shell/TrayController.h"

#include "ProgramTexts.h"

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
using namespace zarvok::test;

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

// A plain window carrying the menus with the items the main window gives the
// notification-area logic.
class TrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setWindowIcon(filled(Qt::blue));
        auto* pageMenu = new QMenu(&window);
        commands.stayOnTop = pageMenu->addAction(kStayOnTopItem);
        pageMenu->addAction(kQuitItem);
        trayMenu = new QMenu(&window);
        commands.menu = trayMenu;
        commands.showWindow = trayMenu->addAction(kShowWindowItem);
        trayMenu->addAction(kHelpItem);
        trayMenu->addAction(kAboutItem);
        trayMenu->addSeparator();
        trayMenu->addAction(kAddVerbItem);
        trayMenu->addAction(kRemoveVerbItem);
        commands.exit = trayMenu->addAction(kQuitItem);
        window.setAcceptDrops(true);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override {
        trayMenu->hide();
        tray.reset();
    }

    // The window's creation steps: the controller, the icon added and given the
    // window's icon.
    void create() {
        tray = std::make_unique<TrayController>(window, commands, addedIcon,
                                                std::make_unique<FakeTrayIcon>(fake));
        tray->updateIcon(TrayIconUpdate::Add);
        tray->updateIcon(TrayIconUpdate::Modify);
    }

    // The window system minimises the window, as its minimise button does.
    void minimiseByUser() {
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
        QCoreApplication::processEvents();
    }

    bool minimized() const { return window.windowState() & Qt::WindowMinimized; }

    QWidget window;
    QMenu* trayMenu = nullptr;
    TrayCommands commands;
    QIcon addedIcon = filled(Qt::darkGreen);
    std::shared_ptr<FakeTray> fake = std::make_shared<FakeTray>();
    std::unique_ptr<TrayController> tray;
};

TEST_F(TrayTest, AfterStartTheIconShowsTheWindowIconAndTheTip) {
    create();
    EXPECT_TRUE(fake->visible);
    EXPECT_EQ(fake->iconKey, window.windowIcon().cacheKey());
    EXPECT_EQ(fake->tip, "Zarvok");
    EXPECT_FALSE(tray->hiddenToTray());
    EXPECT_FALSE(tray->iconReAddPending());
}

TEST_F(TrayTest, UpdateIconAddsWithTheAddedIconModifiesWithTheWindowIconDeletes) {
    tray = std::make_unique<TrayController>(window, commands, addedIcon,
                                            std::make_unique<FakeTrayIcon>(fake));
    EXPECT_TRUE(tray->updateIcon(TrayIconUpdate::Add));
    EXPECT_TRUE(fake->visible);
    EXPECT_EQ(fake->iconKey, addedIcon.cacheKey());
    EXPECT_TRUE(tray->updateIcon(TrayIconUpdate::Modify));
    EXPECT_EQ(fake->iconKey, window.windowIcon().cacheKey());
    EXPECT_TRUE(tray->updateIcon(TrayIconUpdate::Delete));
    EXPECT_FALSE(fake->visible);
    fake->available = false;
    EXPECT_FALSE(tray->updateIcon(TrayIconUpdate::Add));
}

TEST_F(TrayTest, MinimisingHidesTheWindowInTheTray) {
    create();
    minimiseByUser();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(minimized());
    EXPECT_TRUE(tray->hiddenToTray());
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
    EXPECT_TRUE(tray->hiddenToTray());

    emit tray->icon().activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(minimized());
    EXPECT_FALSE(tray->hiddenToTray());

    minimiseByUser();
    emit tray->icon().activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(minimized());
    EXPECT_FALSE(tray->hiddenToTray());
}

TEST_F(TrayTest, DoubleClickAndMiddleClickDoNothing) {
    create();
    for (const auto reason :
         {QSystemTrayIcon::DoubleClick, QSystemTrayIcon::MiddleClick, QSystemTrayIcon::Unknown}) {
        emit tray->icon().activated(reason);
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(trayMenu->isVisible());
        EXPECT_FALSE(tray->hiddenToTray());
    }
}

TEST_F(TrayTest, RightClickOpensTheMenuWithShowWindowEnabledOnlyWhileMinimised) {
    create();
    emit tray->icon().activated(QSystemTrayIcon::Context);
    EXPECT_TRUE(trayMenu->isVisible());
    EXPECT_FALSE(commands.showWindow->isEnabled());
    trayMenu->hide();

    minimiseByUser();
    emit tray->icon().activated(QSystemTrayIcon::Context);
    EXPECT_TRUE(trayMenu->isVisible());
    EXPECT_TRUE(commands.showWindow->isEnabled());
    trayMenu->hide();
}

TEST_F(TrayTest, ShowingTheWindowLeavesItCountedHiddenSoTheNextPressOnlyClearsThat) {
    create();
    minimiseByUser();
    commands.showWindow->trigger();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(minimized());
    EXPECT_TRUE(tray->hiddenToTray());

    emit tray->icon().activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(tray->hiddenToTray());
    emit tray->icon().activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(TrayTest, StayOnTopRecreatesTheWindowVisibleAndStillTakingDrops) {
    create();
    commands.stayOnTop->trigger();
    EXPECT_TRUE(commands.stayOnTop->isChecked());
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.acceptDrops());
    EXPECT_TRUE(tray->iconReAddPending());

    commands.stayOnTop->trigger();
    EXPECT_FALSE(commands.stayOnTop->isChecked());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.isVisible());
    // The icon still answers after the window was recreated.
    emit tray->icon().activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(TrayTest, TheMinimiseAfterStayOnTopAddsTheIconOnce) {
    create();
    fake->visible = false; // as if the desktop had lost the icon meanwhile
    commands.stayOnTop->trigger();
    commands.stayOnTop->trigger();
    commands.stayOnTop->trigger();
    const int additions = fake->additions;
    minimiseByUser();
    EXPECT_EQ(fake->additions, additions + 1);
    EXPECT_TRUE(fake->visible);
    // Stay-on-top is on: the icon keeps the added picture.
    EXPECT_EQ(fake->iconKey, addedIcon.cacheKey());
    EXPECT_FALSE(tray->iconReAddPending());

    emit tray->icon().activated(QSystemTrayIcon::Trigger);
    commands.stayOnTop->trigger();
    minimiseByUser();
    EXPECT_EQ(fake->iconKey, window.windowIcon().cacheKey());
}

TEST_F(TrayTest, HidingByTheIconIsNoMinimiseOfTheApplication) {
    create();
    commands.stayOnTop->trigger();
    emit tray->icon().activated(QSystemTrayIcon::Trigger);
    QCoreApplication::processEvents();
    EXPECT_TRUE(tray->iconReAddPending());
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

// The window hidden in the tray, by minimising or by the icon, comes back by
// itself when the tray goes away, and only then.
TEST_F(TrayTest, WhenTheTrayGoesAwayTheHiddenWindowComesBack) {
    create();
    // The icon first: after the window came back it still counts as hidden, and
    // the next press on the icon would only clear that.
    for (const bool byIcon : {true, false}) {
        SCOPED_TRACE(byIcon ? "hidden by the icon" : "minimised");
        fake->available = true;
        if (byIcon)
            emit tray->icon().activated(QSystemTrayIcon::Trigger);
        else
            minimiseByUser();
        ASSERT_FALSE(window.isVisible());
        EXPECT_TRUE(tray->checkingTray());
        tray->checkTrayStillThere();
        EXPECT_FALSE(window.isVisible()) << "the tray is still there";

        fake->available = false;
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 10000));
        EXPECT_FALSE(minimized());
        EXPECT_FALSE(tray->checkingTray());
    }
}

TEST_F(TrayTest, AWindowShownOrClosedMeanwhileIsLeftAlone) {
    create();
    emit tray->icon().activated(QSystemTrayIcon::Trigger);
    emit tray->icon().activated(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(window.isVisible());
    tray->checkTrayStillThere();
    EXPECT_FALSE(tray->checkingTray()) << "shown by the icon: nothing left to check";

    minimiseByUser();
    commands.exit->trigger();
    EXPECT_FALSE(tray->checkingTray());
    fake->available = false;
    tray->checkTrayStillThere();
    EXPECT_FALSE(window.isVisible()) << "a closed window stays closed";
}

TEST_F(TrayTest, ExitClosesTheWindow) {
    create();
    commands.exit->trigger();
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
    tray = std::make_unique<TrayController>(window, commands, addedIcon);
    if (tray->icon().available()) {
        GTEST_SKIP() << "this desktop has a notification area";
    }
    EXPECT_FALSE(tray->updateIcon(TrayIconUpdate::Add));
    minimiseByUser();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(minimized());
}

} // namespace
