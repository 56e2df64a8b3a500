// Every widget, menu and item is there under its name, in its place.
#include "ProgramTexts.h"
#include "WindowFixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWidget>

namespace zarvok::test {
namespace {

// A control's place and tooltip. geometry is x, y, width and height inside the page, which is the
// control's direct parent.
struct Control {
    const char* name;
    const char* page; // "cutPage", "mergePage"
    QRect geometry;
    const char* hint;
};

// The controls for the range's end are listed too, though split mode hides them: a hidden widget
// still has its geometry, so it can be compared.
const Control kControls[] = {
    {"sourceLabel", "cutPage", {16, 16, 100, 16}, ""},
    {"pickSourceButton", "cutPage", {236, 29, 25, 25}, kPickSourceHint},
    {"sourceEdit", "cutPage", {13, 32, 214, 22}, kSourceHint},
    {"sizeLabel", "cutPage", {16, 64, 205, 16}, ""},
    {"sizeSlider", "cutPage", {8, 80, 173, 25}, ""},
    {"sizeEdit", "cutPage", {185, 80, 84, 21}, "单位为KB"},
    {"endLabel", "cutPage", {16, 106, 173, 16}, ""},
    {"endEdit", "cutPage", {185, 120, 84, 21}, "单位为KB"},
    {"endSlider", "cutPage", {8, 122, 173, 25}, ""},
    {"targetLabel", "cutPage", {16, 152, 132, 16}, ""},
    {"pickTargetButton", "cutPage", {236, 168, 25, 25}, kPickSavedNameHint},
    {"cutProgress", "cutPage", {13, 207, 212, 30}, kCutGaugeHint},
    {"cutPicture", "cutPage", {234, 205, 32, 32}, "zarvok.example.com"},
    {"mergeListLabel", "mergePage", {8, 8, 112, 16}, ""},
    {"mergeList", "mergePage", {8, 24, 249, 113}, kMergeListHint},
    {"outputLabel", "mergePage", {16, 150, 144, 16}, ""},
    {"pickOutputButton", "mergePage", {236, 168, 25, 25}, "Load File Name Which Want to Save"},
    {"mergeProgress", "mergePage", {13, 207, 212, 30}, kMergeGaugeHint},
    {"mergePicture", "mergePage", {234, 205, 32, 32}, "zarvok@example.com"},
};

TEST_F(WindowTest, ControlsStandWhereTheLayoutPutsThem) {
    Create();
    window_->show();
    for (const Control& c : kControls) {
        SCOPED_TRACE(c.name);
        auto* widget = Part<QWidget>(c.name);
        QWidget* page = widget->parentWidget();
        EXPECT_EQ(page->objectName().toStdString(), c.page);
        EXPECT_EQ(widget->geometry(), c.geometry);
        EXPECT_EQ(widget->toolTip().toStdString(), c.hint);
        // A tab page that has not been in front yet may not have its final size, so it is brought
        // up before its rect is read.
        Part<QTabWidget>("pages")->setCurrentWidget(page);
        EXPECT_TRUE(page->rect().contains(widget->geometry())) << "inside the page, uncut";
    }
    EXPECT_EQ(window_->size(), QSize(281, 280));
}

// What a line edit shows of its text, scrolled to the end and to the start: the
// two pictures are alike only when the whole text fits.
bool ShowsWhole(QLineEdit& edit, const QString& text) {
    edit.setText(text);
    // Moving the cursor scrolls a text wider than the field. The false means no selection, whose
    // highlight would make the pictures differ even for a short text.
    edit.end(false);
    const QImage atEnd = edit.grab().toImage();
    edit.home(false);
    const QImage atStart = edit.grab().toImage();
    return atEnd == atStart;
}

// Sizes above 2 GB are real: the largest number the size fields take, sign and
// all, shows whole, in the window's fixed size.
// Also run at QT_SCALE_FACTOR=2: the pictures are drawn for the screen's pixels.
TEST_F(WindowTest, PicturesAreDrawnAtTheScreensPixelRatio) {
    Create();
    window_->show();
    const qreal ratio = window_->devicePixelRatioF();
    for (const char* name : {"cutPicture", "mergePicture"}) {
        SCOPED_TRACE(name);
        const QPixmap shown = Part<QLabel>(name)->pixmap();
        EXPECT_EQ(shown.devicePixelRatio(), ratio);
        // A pixmap's size() counts device pixels: at a ratio of 2 the 32 x 32 picture has to hold
        // 64 x 64.
        EXPECT_EQ(shown.size(), QSize(32, 32) * ratio);
    }
    for (const char* name : {"pickSourceButton", "pickTargetButton", "pickOutputButton"}) {
        SCOPED_TRACE(name);
        // Asks for 17 x 17 logical pixels, which is 34 x 34 device pixels at a ratio of 2. QIcon
        // may return a smaller pixmap than asked for, and the size check below would catch that.
        const QPixmap drawn = Part<QToolButton>(name)->icon().pixmap(QSize(17, 17), ratio);
        EXPECT_EQ(drawn.size(), QSize(17, 17) * ratio);
    }
    const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
    if (!scale.isEmpty()) {
        EXPECT_EQ(ratio, scale.toDouble());
    }
}

// Qt's own Wayland title bar has a maximise button for every window.
TEST_F(WindowTest, AMaximiseRequestLeavesTheWindowAtItsSize) {
    Create();
    window_->show();
    window_->setWindowState(Qt::WindowMaximized);
    // Runs the events the request has queued, so that the checks see the state the window settles
    // in and not the one just asked for.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window_->isMaximized());
    EXPECT_EQ(window_->size(), QSize(281, 280));
}

TEST_F(WindowTest, SizeFieldsShowTheirLargestNumbersWhole) {
    Create();
    // The end of the range belongs to extract mode; its field is hidden in split mode, in which
    // the window starts.
    Part<QAction>("extractModeAction")->trigger();
    for (const char* name : {"sizeEdit", "endEdit"}) {
        SCOPED_TRACE(name);
        auto* edit = Part<QLineEdit>(name);
        // The limits of a signed 32-bit integer; the negative one is the longest text, 11
        // characters with its sign.
        for (const char* number : {"2147483647", "-2147483648", "1423"})
            EXPECT_TRUE(ShowsWhole(*edit, QString::fromLatin1(number))) << number;
    }
    EXPECT_TRUE(dialogs_.asked().empty()) << "numbers the page takes";
    // Counter-check: if ShowsWhole() found the pictures alike whatever the text, the loop above
    // would prove nothing.
    EXPECT_FALSE(ShowsWhole(*Part<QLineEdit>("endEdit"), QStringLiteral("2147483647 2147483647")))
        << "a text that does not fit is told apart";
}

// Labels show their whole caption on the page's own background: no patch of
// another colour around the text.
TEST_F(WindowTest, LabelsShowWholeCaptionsOnThePagesBackground) {
    Create();
    window_->show();
    const auto check = [&] {
        for (QLabel* label : window_->findChildren<QLabel*>()) {
            // isHidden() is false for a label that merely sits on the page behind, so both pages
            // are covered; the end's label is skipped until extract mode shows it.
            if (label->text().isEmpty() || label->isHidden())
                continue; // the pictures
            SCOPED_TRACE(label->text().toStdString());
            // sizeHint() is the room the caption needs in the current font; more than the label's
            // own size would mean cut text.
            EXPECT_LE(label->sizeHint().width(), label->width());
            EXPECT_LE(label->sizeHint().height(), label->height());
            QWidget* page = label->parentWidget();
            Part<QTabWidget>("pages")->setCurrentWidget(page);
            const QImage shown = window_->grab().toImage();
            // The label's last column, right of its text, against the page beside it.
            const QPoint inside = label->mapTo(window_.get(), QPoint(label->width() - 1, 8));
            // For sourceLabel, 100 wide at x 16, this compares column 115 of the page with column
            // 116, the first one outside the label.
            EXPECT_EQ(shown.pixel(inside), shown.pixel(inside + QPoint(1, 0)));
        }
    };
    check();
    Part<QAction>("extractModeAction")->trigger(); // the start's caption and the end's label
    check();
}

// The tab under the mouse stands out from the other tabs.
TEST_F(WindowTest, TabUnderTheMouseIsHighlighted) {
    Create();
    window_->show();
    // Mouse moves go to the window handle, as the platform would deliver them, so the window has
    // to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    QTabBar* tabs = Part<QTabWidget>("pages")->tabBar();
    const QRect mergeTab = tabs->tabRect(0); // not the page in front
    // Moves the mouse to a point in window coordinates, then pictures just the merge tab, so a
    // change elsewhere in the bar does not count.
    const auto tabLooks = [&](QPoint mouse) {
        QTest::mouseMove(window_->windowHandle(), mouse);
        return tabs->grab(mergeTab).toImage();
    };
    // A point on the page, below the tabs; taking this picture first gives a baseline that does
    // not depend on where the mouse was.
    const QImage away = tabLooks({140, 200});
    const QImage over = tabLooks(tabs->mapTo(window_.get(), mergeTab.center()));
    EXPECT_NE(over, away);
    EXPECT_EQ(tabLooks({140, 200}), away) << "and looks as before once the mouse has left";
}

struct Menu {
    const char* name;
    // Object name (none for the size presets), caption; a separator has neither.
    std::vector<std::pair<const char*, const char*>> items;
};

// A null name marks a separator; an empty one is a real item without an object name, as in the
// size presets.
constexpr std::pair<const char*, const char*> kSeparator{nullptr, nullptr};

TEST_F(WindowTest, MenusHoldTheirItemsInOrder) {
    // Captions are compared as set, with '&' before the mnemonic letter and the shortcut text
    // after a tab.
    const Menu menus[] = {
        {"pageMenu",
         {{"stayOnTopAction", kStayOnTopItem},
          {"helpAction", kHelpItem},
          {"aboutAction", kAboutItem},
          kSeparator,
          {"addFileManagerEntryAction", kAddVerbItem},
          {"removeFileManagerEntryAction", kRemoveVerbItem},
          kSeparator,
          {"cutModeAction", "&C显示切割文件界面"},
          {"extractModeAction", "&I显示截取文件界面"},
          {"checksumsAction", "&K生成校验文件"},
          {"recoveryAction", kRecovery10Item},
          kSeparator,
          {"goAction", kGoCutItem},
          {"cancelCutAction", "&N取消切割\tEsc"},
          kSeparator,
          {"quitAction", kQuitItem}}},
        {"trayMenu",
         {{"showWindowAction", kShowWindowItem},
          {"trayHelpAction", kHelpItem},
          {"aboutAction", kAboutItem},
          kSeparator,
          {"addFileManagerEntryAction", kAddVerbItem},
          {"removeFileManagerEntryAction", kRemoveVerbItem},
          {"exitAction", kQuitItem}}},
        {"sizePresetMenu",
         {{"", "2.88M"},
          {"", "1.44M"},
          {"", "1.20M"},
          {"", "720K"},
          {"", "360K"},
          {"", "CD 700M"},
          {"", "DVD 4.7G"},
          {"", "FAT32 4G"},
          {"", kMailPreset}}},
        {"mergeListMenu",
         {{"sortAction", "&S按文件名排序"},
          {"addFilesAction", "&A添加合并文件"},
          {"addSeriesAction", "&W添加整套存盘文件..."},
          {"removeSelectedAction", "&D删除选定文件"},
          kSeparator,
          {"mergeAction", "&C执行文件合并"},
          {"cancelMergeAction", "&N取消文件合并"}}},
    };
    Create();
    for (const Menu& m : menus) {
        SCOPED_TRACE(m.name);
        auto* menu = Part<QMenu>(m.name);
        // Items are compared through the menu's own list, not by Part(): aboutAction stands in
        // both the page menu and the tray menu, so the name alone would not tell which one was
        // found.
        const QList<QAction*> actions = menu->actions();
        // Fatal on a mismatch, since the loop below indexes actions by the table's length.
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(m.items.size()));
        for (std::size_t i = 0; i < m.items.size(); ++i) {
            QAction* action = actions[static_cast<qsizetype>(i)];
            const auto& [name, caption] = m.items[i];
            if (name == nullptr) {
                EXPECT_TRUE(action->isSeparator()) << i;
                continue;
            }
            EXPECT_FALSE(action->isSeparator()) << i;
            EXPECT_EQ(action->objectName().toStdString(), name);
            EXPECT_EQ(action->text().toStdString(), caption);
        }
    }
    // The tray's help item has a name of its own, trayHelpAction, so this finds the one in the
    // page menu.
    EXPECT_EQ(Part<QAction>("helpAction")->shortcut(), QKeySequence(Qt::Key_F1));
}

} // namespace
} // namespace zarvok::test
