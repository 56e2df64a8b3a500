// A right click opens the nearest pop-up menu; F1 runs help from either page.
#include "WindowFixture.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

namespace zarvok::test {
namespace {

class PopupMenuTest : public WindowTest {
protected:
    void SetUp() override {
        Create();
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    // Right-clicks the widget as the platform reports it and returns the name of
    // the menu that opened ("" for none), closing it again.
    std::string RightClick(QWidget* widget) {
        const QPoint inside(2, 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, inside, widget->mapToGlobal(inside));
        QApplication::sendEvent(widget, &event);
        QWidget* popup = QApplication::activePopupWidget();
        if (popup == nullptr)
            return "";
        const std::string name = popup->objectName().toStdString();
        popup->close();
        return name;
    }
};

TEST_F(PopupMenuTest, RightClickOpensNearestMenu) {
    struct Case {
        const char* widget;
        const char* menu;
    };
    const Case cutPage[] = {{"sizeEdit", "sizePresetMenu"}, {"sourceEdit", "pageMenu"},
                            {"targetEdit", "pageMenu"},     {"sourceLabel", "pageMenu"},
                            {"sizeSlider", "pageMenu"},     {"cutProgress", "pageMenu"},
                            {"cutPicture", "pageMenu"},     {"pickSourceButton", "pageMenu"},
                            {"cutPage", "pageMenu"}};
    for (const Case& c : cutPage) {
        SCOPED_TRACE(c.widget);
        EXPECT_EQ(RightClick(Part<QWidget>(c.widget)), c.menu);
    }

    Part<QTabWidget>("pages")->setCurrentWidget(Part<QWidget>("mergePage"));
    const Case mergePage[] = {{"outputEdit", "pageMenu"},
                              {"mergeListLabel", "pageMenu"},
                              {"mergeProgress", "pageMenu"},
                              {"mergePage", "pageMenu"}};
    for (const Case& c : mergePage) {
        SCOPED_TRACE(c.widget);
        EXPECT_EQ(RightClick(Part<QWidget>(c.widget)), c.menu);
    }
    // The list reports clicks on its items through its viewport.
    EXPECT_EQ(RightClick(Part<FileNameList>("mergeList")->viewport()), "mergeListMenu");
}

TEST_F(PopupMenuTest, ModeItemsFormOneRadioGroup) {
    auto* cutMode = Part<QAction>("cutModeAction");
    auto* extractMode = Part<QAction>("extractModeAction");
    extractMode->trigger();
    EXPECT_TRUE(extractMode->isChecked());
    EXPECT_FALSE(cutMode->isChecked());
    cutMode->trigger();
    EXPECT_TRUE(cutMode->isChecked());
    EXPECT_FALSE(extractMode->isChecked());
}

TEST_F(PopupMenuTest, F1RunsHelpWithFocusInsideEitherPage) {
    QSignalSpy help(Part<QAction>("helpAction"), &QAction::triggered);
    Part<FileNameEdit>("sourceEdit")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_EQ(help.count(), 1);

    Part<QTabWidget>("pages")->setCurrentWidget(Part<QWidget>("mergePage"));
    Part<FileNameEdit>("outputEdit")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_EQ(help.count(), 2);
}

} // namespace
} // namespace zarvok::test
