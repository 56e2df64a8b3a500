// What assistive technology reads of the window: every control by the caption
// a sighted user reads beside it, picture buttons by their hints, the gauges as
// progress bars with their percentage.
#include "ProgramTexts.h"
#include "WindowFixture.h"
#include "platform/qt/GaugeWidget.h"
#include "zarvok/Version.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QUrl>
#include <algorithm>
#include <vector>

namespace zarvok::test {
namespace {

// Each test asks Qt's accessibility layer for the interface of a widget, and compares its name,
// role or value with what the window shows. Tables of Named rows go through ExpectNames, which
// looks every widget up by object name at each call and so can run again after a mode switch. The
// gauges' values and the place of the pop-up menu in the application's tree need more than a name
// and a role, so they are read step by step. The tests rely on SetUp having created and shown the
// window.
struct Named {
    const char* widget;
    QString name;
    QAccessible::Role role;
};

class AccessibleNamesTest : public WindowTest {
protected:
    void SetUp() override {
        Create();
        window_->show();
    }

    // Qt keeps ownership of the interface, so callers do not delete it. It can be null, so callers
    // assert before they follow it.
    QAccessibleInterface* Accessible(const char* name) const {
        return QAccessible::queryAccessibleInterface(Part<QWidget>(name));
    }

    void ExpectNames(const std::vector<Named>& controls) const {
        for (const Named& control : controls) {
            SCOPED_TRACE(control.widget);
            QAccessibleInterface* accessible = Accessible(control.widget);
            // A null interface ends this helper and skips the rows after it, but the calling test
            // goes on. A wrong name or role is only recorded.
            ASSERT_NE(accessible, nullptr);
            EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(),
                      control.name.toStdString());
            EXPECT_EQ(accessible->role(), control.role);
        }
    }
};

TEST_F(AccessibleNamesTest, EveryControlIsNamedAsItsCaptionOrHintReads) {
    ExpectNames({
        {"sourceEdit", QStringLiteral("被切割文件名"), QAccessible::EditableText},
        {"pickSourceButton", kPickSourceHint, QAccessible::Button},
        {"sizeEdit", QStringLiteral("设置切割后小文件的大小(Kb)"), QAccessible::EditableText},
        {"sizeSlider", QStringLiteral("设置切割后小文件的大小(Kb)"), QAccessible::Slider},
        {"targetEdit", QStringLiteral("切割后的小文件名"), QAccessible::EditableText},
        {"pickTargetButton", kPickSavedNameHint, QAccessible::Button},
        {"cutProgress", kCutGaugeHint, QAccessible::ProgressBar},
        {"cutPicture", QUrl(QString::fromLatin1(kHomePage)).host(), QAccessible::Graphic},
        {"mergeList", QStringLiteral("合并文件列表"), QAccessible::List},
        {"outputEdit", QStringLiteral("合并后存盘文件名"), QAccessible::EditableText},
        {"pickOutputButton", kPickSavedNameHint, QAccessible::Button},
        {"mergeProgress", kMergeGaugeHint, QAccessible::ProgressBar},
        {"mergePicture", QString::fromLatin1(kMail), QAccessible::Graphic},
    });

    // The captions of the size rows change with the mode; so do the names.
    Part<QAction>("extractModeAction")->trigger();
    // The edit and the slider of a row share one name, and only the role tells them apart. The end
    // row is hidden in cut mode, so it is asked for here only.
    ExpectNames({
        {"sizeEdit", QStringLiteral("设置截取文件的起始位置(kb)"), QAccessible::EditableText},
        {"sizeSlider", QStringLiteral("设置截取文件的起始位置(kb)"), QAccessible::Slider},
        {"endEdit", QStringLiteral("设置截取块结束位置(Kb)"), QAccessible::EditableText},
        {"endSlider", QStringLiteral("设置截取块结束位置(Kb)"), QAccessible::Slider},
    });
}

TEST_F(AccessibleNamesTest, GaugesTellTheirPercentage) {
    auto* gauge = Part<GaugeWidget>("cutProgress");
    gauge->SetMaxValue(200);
    gauge->SetProgress(50);
    QAccessibleInterface* accessible = Accessible("cutProgress");
    ASSERT_NE(accessible, nullptr);
    QAccessibleValueInterface* value = accessible->valueInterface();
    ASSERT_NE(value, nullptr);
    // 50 of 200 is 25. The interface speaks in percent, so its maximum stays 100 although the
    // gauge's own is 200.
    EXPECT_EQ(value->currentValue().toInt(), 25);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 100);
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("25%"));
    // The status word goes in front of the percentage and leaves the progress as it was.
    gauge->SetStatus(kCheckingWord);
    EXPECT_EQ(accessible->text(QAccessible::Value),
              QString::fromUtf8(kCheckingWord) + QStringLiteral(" 25%"));
}

// The main window is a frame, and an open pop-up menu is a child of the
// application as a screen reader walks the tree; a closed one is not.
TEST_F(AccessibleNamesTest, TheWindowIsAFrameAndAnOpenMenuIsInTheTree) {
    QAccessibleInterface* windowAccessible = QAccessible::queryAccessibleInterface(window_.get());
    ASSERT_NE(windowAccessible, nullptr);
    EXPECT_EQ(windowAccessible->role(), QAccessible::Window);
    QAccessibleInterface* application = windowAccessible->parent();
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(application->role(), QAccessible::Application);

    // Walks the tree anew at each call, because the list of children changes as the menu opens and
    // closes.
    const auto children = [&] {
        std::vector<QObject*> objects;
        for (int i = 0; i < application->childCount(); ++i)
            objects.push_back(application->child(i)->object());
        return objects;
    };
    auto* menu = Part<QMenu>("pageMenu");
    const std::vector<QObject*> before = children();
    EXPECT_EQ(std::count(before.begin(), before.end(), menu), 0);
    menu->popup(window_->mapToGlobal(QPoint(20, 60)));
    QCoreApplication::processEvents();
    const std::vector<QObject*> open = children();
    // Counting, rather than finding, also catches a menu that is listed twice.
    EXPECT_EQ(std::count(open.begin(), open.end(), menu), 1);
    EXPECT_EQ(std::count(open.begin(), open.end(), window_.get()), 1);
    QAccessibleInterface* menuAccessible = QAccessible::queryAccessibleInterface(menu);
    EXPECT_EQ(menuAccessible->role(), QAccessible::PopupMenu);
    // The tree must agree in both directions: the menu is among the children, and its index is not
    // the -1 of a stranger.
    EXPECT_GE(application->indexOfChild(menuAccessible), 0);
    menu->close();
    QCoreApplication::processEvents();
    const std::vector<QObject*> closed = children();
    // The QMenu object still exists after closing, so it is the open state that decides, not the
    // object's lifetime.
    EXPECT_EQ(std::count(closed.begin(), closed.end(), menu), 0);
}

} // namespace
} // namespace zarvok::test
