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
        form_->show();
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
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
    const Case cutPage[] = {
        {"Size1Edit", "PopupMenu3"}, {"CutEdit", "PopupMenu1"},      {"SaveEdit", "PopupMenu1"},
        {"Label3", "PopupMenu1"},    {"TrackBar1", "PopupMenu1"},    {"Gauge2", "PopupMenu1"},
        {"Image4", "PopupMenu1"},    {"SpeedButton4", "PopupMenu1"}, {"TabSheet2", "PopupMenu1"}};
    for (const Case& c : cutPage) {
        SCOPED_TRACE(c.widget);
        EXPECT_EQ(RightClick(form_->findChild<QWidget*>(c.widget)), c.menu);
    }

    form_->PageControl1->setCurrentWidget(form_->TabSheet3);
    const Case mergePage[] = {{"CopyEdit", "PopupMenu1"},
                              {"Label7", "PopupMenu1"},
                              {"Gauge3", "PopupMenu1"},
                              {"TabSheet3", "PopupMenu1"}};
    for (const Case& c : mergePage) {
        SCOPED_TRACE(c.widget);
        EXPECT_EQ(RightClick(form_->findChild<QWidget*>(c.widget)), c.menu);
    }
    // The list reports clicks on its items through its viewport.
    EXPECT_EQ(RightClick(form_->ListBox1->viewport()), "PopupMenu4");
}

TEST_F(PopupMenuTest, ModeItemsFormOneRadioGroup) {
    form_->CutOnlyOne->trigger();
    EXPECT_TRUE(form_->CutOnlyOne->isChecked());
    EXPECT_FALSE(form_->CutAverage->isChecked());
    form_->CutAverage->trigger();
    EXPECT_TRUE(form_->CutAverage->isChecked());
    EXPECT_FALSE(form_->CutOnlyOne->isChecked());
}

TEST_F(PopupMenuTest, F1RunsHelpWithFocusInsideEitherPage) {
    QSignalSpy help(form_->Help1, &QAction::triggered);
    form_->CutEdit->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_EQ(help.count(), 1);

    form_->PageControl1->setCurrentWidget(form_->TabSheet3);
    form_->CopyEdit->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_EQ(help.count(), 2);
}

} // namespace
} // namespace zarvok::test
