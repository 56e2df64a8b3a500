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
#include <QWindow>

namespace zarvok::test {
namespace {

// These tests open the window's pop-up menus by mouse and by keyboard and identify each by the
// object name of the active popup. They also cover the mode items, F1 and Ctrl+O. Key presses need
// a widget with the focus, so the window is shown and made active before each test. A popup has to
// be closed before the next step, or it would be taken for the result of that step.
class PopupMenuTest : public WindowTest {
protected:
    // If the window does not become active, the fatal failure here keeps the test body from
    // running, so focus checks do not fail for an unrelated reason.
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
        // QApplication offers a context menu event that a widget ignores to its parent, so a click
        // on a plain child can end up at the page around it.
        QContextMenuEvent event(QContextMenuEvent::Mouse, inside, widget->mapToGlobal(inside));
        QApplication::sendEvent(widget, &event);
        // The menu has to be open already when sendEvent returns. A handler that ran the menu with
        // a blocking exec() would never let control get here.
        QWidget* popup = QApplication::activePopupWidget();
        if (popup == nullptr)
            return "";
        // The name is read before close(), since a menu may be deleted when it closes.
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
    // Only the size field has a menu of its own; the other controls, and the bare page itself,
    // lead to the page's menu.
    const Case cutPage[] = {{"sizeEdit", "sizePresetMenu"}, {"sourceEdit", "pageMenu"},
                            {"targetEdit", "pageMenu"},     {"sourceLabel", "pageMenu"},
                            {"sizeSlider", "pageMenu"},     {"cutProgress", "pageMenu"},
                            {"cutPicture", "pageMenu"},     {"pickSourceButton", "pageMenu"},
                            {"cutPage", "pageMenu"}};
    for (const Case& c : cutPage) {
        // All cases share one check, so the trace tells which widget failed.
        SCOPED_TRACE(c.widget);
        EXPECT_EQ(RightClick(Part<QWidget>(c.widget)), c.menu);
    }

    // The merge page's widgets are hidden until their tab is the current one.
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

// The right button opens the list's menu on the user's selection, not on the
// item under the mouse, so the menu's delete removes what the user selected.
TEST_F(PopupMenuTest, RightClickOnTheListKeepsTheSelection) {
    Part<QTabWidget>("pages")->setCurrentWidget(Part<QWidget>("mergePage"));
    for (const char* name : {"a.bin", "b.bin", "c.bin"})
        AddToMergeList(Path(name));
    auto* list = Part<FileNameList>("mergeList");
    QWindow* window = window_->windowHandle();
    // The mouse events below go to the native window, so that Qt finds the target widget itself.
    // Points in the viewport must therefore be converted to window coordinates.
    const auto inWindow = [&](QPoint inViewport) {
        return list->viewport()->mapTo(window_.get(), inViewport);
    };
    const auto itemCentre = [&](int row) {
        return inWindow(list->visualItemRect(list->item(row)).center());
    };
    // Four pixels above the viewport's lower edge, which is empty space as long as three rows do
    // not fill the list.
    const QPoint belowTheItems = inWindow({4, list->viewport()->height() - 4});

    QTest::mouseClick(window, Qt::LeftButton, {}, itemCentre(0));
    ASSERT_EQ(list->selectedItems(), QList<QListWidgetItem*>{list->item(0)});
    // A press on another item and a press on empty space are the two ways a list could change or
    // clear its selection.
    for (const QPoint at : {itemCentre(1), belowTheItems}) {
        // The menu is looked for before the release, so it has to open on the press.
        QTest::mousePress(window, Qt::RightButton, {}, at);
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), QStringLiteral("mergeListMenu"));
        // While a popup is open it receives the mouse events, so it is closed first and the
        // release goes to the window.
        menu->close();
        QTest::mouseRelease(window, Qt::RightButton, {}, at);
        EXPECT_EQ(list->selectedItems(), QList<QListWidgetItem*>{list->item(0)});
    }
    // Row 0 is still the selection, so "a.bin" goes. Had the right click selected row 1, "b.bin"
    // would be missing instead.
    Part<QAction>("removeSelectedAction")->trigger();
    EXPECT_EQ(MergeItems(), (std::vector<std::string>{Path("b.bin"), Path("c.bin")}));
}

TEST_F(PopupMenuTest, ModeItemsFormOneRadioGroup) {
    auto* cutMode = Part<QAction>("cutModeAction");
    auto* extractMode = Part<QAction>("extractModeAction");
    // Switching there and back shows that each item unchecks the other, which two independent
    // check items would not do.
    extractMode->trigger();
    EXPECT_TRUE(extractMode->isChecked());
    EXPECT_FALSE(cutMode->isChecked());
    cutMode->trigger();
    EXPECT_TRUE(cutMode->isChecked());
    EXPECT_FALSE(extractMode->isChecked());
}

TEST_F(PopupMenuTest, F1RunsHelpWithFocusInsideEitherPage) {
    // The spy keeps counting over both pages, so the expected total is 1 and then 2.
    QSignalSpy help(Part<QAction>("helpAction"), &QAction::triggered);
    Part<FileNameEdit>("sourceEdit")->setFocus();
    // The key goes to whichever widget actually holds the focus, as a real key press would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_EQ(help.count(), 1);

    Part<QTabWidget>("pages")->setCurrentWidget(Part<QWidget>("mergePage"));
    Part<FileNameEdit>("outputEdit")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_EQ(help.count(), 2);
}

// Keyboard only: Shift+F10, as the Menu key, opens the menu of the control with
// the focus.
TEST_F(PopupMenuTest, ShiftF10OpensTheMenuOfTheFocusedControl) {
    struct Case {
        const char* page;
        const char* widget;
        const char* menu;
    };
    const Case cases[] = {
        {"cutPage", "sourceEdit", "pageMenu"},       {"cutPage", "sizeEdit", "sizePresetMenu"},
        {"cutPage", "sizeSlider", "pageMenu"},       {"cutPage", "targetEdit", "pageMenu"},
        {"mergePage", "mergeList", "mergeListMenu"}, {"mergePage", "outputEdit", "pageMenu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget);
        Part<QTabWidget>("pages")->setCurrentWidget(Part<QWidget>(c.page));
        QWidget* control = Part<QWidget>(c.widget);
        control->setFocus();
        // Without the focus on this control, the key would test nothing about the focused one, so
        // the test stops here.
        ASSERT_EQ(QApplication::focusWidget(), control);
        QTest::keyClick(control, Qt::Key_F10, Qt::ShiftModifier);
        QWidget* popup = QApplication::activePopupWidget();
        // The next line reads the popup's name, so a missing popup must end the test and not just
        // be noted.
        ASSERT_NE(popup, nullptr) << "no menu opened";
        EXPECT_EQ(popup->objectName().toStdString(), c.menu);
        popup->close();
    }
}

// The picture buttons take no focus; Ctrl+O in each one's field does their work.
TEST_F(PopupMenuTest, CtrlOInAFieldRunsThePictureButtonBesideIt) {
    struct Case {
        const char* page;
        const char* edit;
        const char* chosen;
    };
    // Each field gets its own file name, so a value that landed in the wrong field cannot pass.
    const Case cases[] = {{"cutPage", "sourceEdit", "picked-source.bin"},
                          {"cutPage", "targetEdit", "picked-target.000"},
                          {"mergePage", "outputEdit", "picked-output.bin"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        Part<QTabWidget>("pages")->setCurrentWidget(Part<QWidget>(c.page));
        auto* edit = Part<FileNameEdit>(c.edit);
        edit->setFocus();
        // The reply must be queued first, because the key press opens the file dialog and uses the
        // reply before keyClick returns.
        dialogs_.ChooseFile(QString::fromStdString(Path(c.chosen)));
        QTest::keyClick(edit, Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(edit->Name(), Path(c.chosen));
        // Confirms that the dialog really was asked and that no reply is left over for the next
        // case.
        EXPECT_TRUE(dialogs_.ScriptUsedUp());
    }
}

} // namespace
} // namespace zarvok::test
