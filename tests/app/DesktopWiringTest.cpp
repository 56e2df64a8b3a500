// The main window with its desktop integration attached as the program does it:
// drops reach the fields of their bands, and every desktop command of the
// window's menus runs its handler.
#include "RecordingDesktopServices.h"
#include "WindowFixture.h"
#include "app/ShellDesktopIntegration.h"
#include "engine/PieceNames.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"
#include "platform/qt/PositionSlider.h"
#include "shell/AboutBox.h"
#include "shell/FileManagerVerb.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <ostream>

namespace zarvok {

// Field names in failure messages.
void PrintTo(DropTarget target, std::ostream* out) {
    constexpr const char* kNames[] = {"None", "CutEdit", "SaveEdit", "ListBox1", "CopyEdit"};
    *out << kNames[static_cast<int>(target)];
}

namespace test {
namespace {

constexpr std::int64_t kKb = 1024;

// A notification area that is always there; remembers whether the icon shows.
class FakeTrayIcon final : public TrayIconBackend {
public:
    explicit FakeTrayIcon(std::shared_ptr<bool> visible) : visible_(std::move(visible)) {}
    bool available() const override { return true; }
    void setIcon(const QIcon&) override {}
    void setToolTip(const QString&) override {}
    void setVisible(bool visible) override { *visible_ = visible; }

private:
    std::shared_ptr<bool> visible_;
};

// Delivers a drag and drop of local files as the window system does: to the
// widget under the point, from where it goes up to the first that takes drops.
// The names are also offered as text, as file managers do, which an edit would
// take. True when the window took the drop.
bool DropFiles(QWidget& window, QWidget& page, QPoint inPage,
               const std::vector<std::string>& names) {
    QList<QUrl> urls;
    QStringList lines;
    for (const std::string& name : names) {
        urls << QUrl::fromLocalFile(QString::fromStdString(name));
        lines << QString::fromStdString(name);
    }
    QMimeData data;
    data.setUrls(urls);
    data.setText(lines.join(u'\n'));
    const QPoint inWindow = page.mapTo(&window, inPage);
    QWidget* under = window.childAt(inWindow);
    QWidget* receiver = under ? under : &window;
    const QPoint local = receiver->mapFrom(&window, inWindow);
    QDragEnterEvent enter(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &enter);
    QDropEvent drop(QPointF(local), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &drop);
    // The names are routed once the drop is over.
    QCoreApplication::processEvents();
    return enter.isAccepted() && drop.isAccepted();
}

class DesktopWiringTest : public WindowTest {
protected:
    void SetUp() override {
        // The program sits in a folder of its own with its help page.
        ASSERT_TRUE(QDir(folder_.path()).mkpath(QStringLiteral("bin")));
        programPath_ = folder_.filePath(QStringLiteral("bin/zarvok"));
        QFile help(folder_.filePath(QStringLiteral("bin/zarvok.html")));
        ASSERT_TRUE(help.open(QIODevice::WriteOnly));

        DesktopShellEnvironment environment;
        environment.desktop = &desktopServices_;
        environment.trayIcon = std::make_unique<FakeTrayIcon>(iconVisible_);
        environment.programPath = programPath_;
        environment.homes = homes_;
        desktop_ = std::make_unique<ShellDesktopIntegration>(std::move(environment));
        TForm1& form = Create({}, desktop_.get());
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    void TearDown() override {
        // The integration goes first, as at the end of the program.
        desktop_.reset();
    }

    TForm1& form() { return *form_; }

    // Drops names at a distance from the window's reference top (the page's top
    // is 44 below it) on the page given, which is brought to the front.
    bool DropAt(QWidget* page, int x, int distance, const std::vector<std::string>& names) {
        form().PageControl1->setCurrentWidget(page);
        return DropFiles(form(), *page, QPoint(x, distance - kPageTopDistance), names);
    }

    // Which fields hold exactly this name.
    std::vector<DropTarget> FieldsHolding(const std::string& name) {
        std::vector<DropTarget> fields;
        if (form().CutEdit->Name() == name)
            fields.push_back(DropTarget::CutEdit);
        if (form().SaveEdit->Name() == name)
            fields.push_back(DropTarget::SaveEdit);
        const std::vector<std::string> items = form().ListItems();
        if (std::find(items.begin(), items.end(), name) != items.end())
            fields.push_back(DropTarget::ListBox1);
        if (form().CopyEdit->Name() == name)
            fields.push_back(DropTarget::CopyEdit);
        return fields;
    }

    TAboutBox* AboutBox() { return &desktop_->Shell()->AboutBox(); }

    QString programPath_;
    RecordingDesktopServices desktopServices_;
    std::shared_ptr<bool> iconVisible_ = std::make_shared<bool>(false);
    QTemporaryDir homesRoot_;
    XdgHomes homes_{homesRoot_.filePath(QStringLiteral("data")),
                    homesRoot_.filePath(QStringLiteral("config"))};
    std::unique_ptr<ShellDesktopIntegration> desktop_;
};

TEST_F(DesktopWiringTest, EachDropReachesTheFieldOfItsBandOnBothPages) {
    struct Case {
        bool mergePage;
        int distance;
        DropTarget field;
    };
    // Both ends of every band and the first line outside; the horizontal place
    // never matters, not even over the picture buttons at the right.
    const Case cases[] = {
        {false, 79, DropTarget::None},      {false, 80, DropTarget::CutEdit},
        {false, 100, DropTarget::CutEdit},  {false, 101, DropTarget::None},
        {false, 205, DropTarget::None},     {false, 206, DropTarget::SaveEdit},
        {false, 258, DropTarget::SaveEdit}, {false, 259, DropTarget::None},
        {true, 67, DropTarget::None},       {true, 68, DropTarget::ListBox1},
        {true, 180, DropTarget::ListBox1},  {true, 181, DropTarget::None},
        {true, 204, DropTarget::None},      {true, 205, DropTarget::CopyEdit},
        {true, 255, DropTarget::CopyEdit},  {true, 256, DropTarget::None},
    };
    int row = 0;
    for (const Case& c : cases) {
        ++row;
        SCOPED_TRACE(std::string(c.mergePage ? "merge page, " : "cut page, ") + "distance " +
                     std::to_string(c.distance));
        // A piece name, so neither the derived piece name nor the restored output
        // name equals it.
        const std::string name = Path("row" + std::to_string(row) + "$doc.001");
        QWidget* page = c.mergePage ? form().TabSheet3 : form().TabSheet2;
        for (const int x : {5, 140, 250}) {
            EXPECT_TRUE(DropAt(page, x, c.distance, {name})) << "the window takes every drop";
        }
        const std::vector<DropTarget> expected = c.field == DropTarget::None
                                                     ? std::vector<DropTarget>{}
                                                     : std::vector<DropTarget>{c.field};
        EXPECT_EQ(FieldsHolding(name), expected);
    }
    EXPECT_TRUE(dialogs_.asked().empty());
}

TEST_F(DesktopWiringTest, SourceDroppedOnTheCutPageDerivesThePieceNameAndReadsItsSize) {
    const std::string big = Path("big.bin");
    const std::string small = Path("small.bin");
    WriteFile(big, 5000 * kKb);
    WriteFile(small, 700 * kKb);
    // Several at once: each replaces the one before and has its size read; the
    // last stays.
    ASSERT_TRUE(DropAt(form().TabSheet2, 100, 90, {big, small}));
    EXPECT_EQ(form().CutEdit->Name(), small);
    EXPECT_EQ(form().CutEdit->toolTip().toStdString(), small);
    EXPECT_EQ(form().SaveEdit->Name(), MakePieceName(small));
    EXPECT_EQ(form().TrackBar1->toolTip(), QStringLiteral("文件大小为 700Kb"));
    EXPECT_EQ(form().TrackBar1->Max(), 700);
    EXPECT_EQ(form().Size1Edit->text(), QStringLiteral("700"));

    // The extraction mode has the same bands.
    form().CutOnlyOne->trigger();
    ASSERT_TRUE(DropAt(form().TabSheet2, 100, 90, {big}));
    EXPECT_EQ(form().CutEdit->Name(), big);
    EXPECT_EQ(form().TrackBar1->toolTip(), QStringLiteral("文件大小为 5000Kb"));
    // Over the end position's edit and slider: no band, nothing changes.
    const QString end = form().Size2Edit->text();
    const std::string stray = Path("stray$doc.001");
    ASSERT_TRUE(DropAt(form().TabSheet2, 250, kPageTopDistance + 130, {stray}));
    ASSERT_TRUE(DropAt(form().TabSheet2, 100, kPageTopDistance + 130, {stray}));
    EXPECT_TRUE(FieldsHolding(stray).empty());
    EXPECT_EQ(form().Size2Edit->text(), end);
    const std::string piece = Path("piece.000");
    ASSERT_TRUE(DropAt(form().TabSheet2, 100, 230, {Path("first.000"), piece}));
    EXPECT_EQ(form().SaveEdit->Name(), piece);
    EXPECT_EQ(form().SaveEdit->toolTip().toStdString(), piece);
}

TEST_F(DesktopWiringTest, FilesDroppedOnTheListAreAllAddedAndNameTheOutput) {
    // The list is sorted: the output follows the alphabetically first item.
    ASSERT_TRUE(DropAt(form().TabSheet3, 120, 120,
                       {Path("x$doc.002"), Path("x$doc.001"), Path("x$doc.003")}));
    EXPECT_EQ(form().ListItems(),
              (std::vector<std::string>{Path("x$doc.001"), Path("x$doc.002"), Path("x$doc.003")}));
    EXPECT_EQ(form().CopyEdit->Name(), Path("x.doc"));
    EXPECT_EQ(form().CopyEdit->toolTip().toStdString(), Path("x.doc"));

    // An output name dropped on its field replaces the restored one...
    ASSERT_TRUE(DropAt(form().TabSheet3, 120, 230, {Path("joined.doc")}));
    EXPECT_EQ(form().CopyEdit->Name(), Path("joined.doc"));
    // ...until the next drop on the list applies the rule again.
    ASSERT_TRUE(DropAt(form().TabSheet3, 120, 120, {Path("x$doc.004")}));
    EXPECT_EQ(form().CopyEdit->Name(), Path("x.doc"));
}

TEST_F(DesktopWiringTest, NameWithoutPieceMarkDroppedOnTheEmptyListBecomesTheOutput) {
    ASSERT_TRUE(DropAt(form().TabSheet3, 120, 100, {Path("plain.doc")}));
    EXPECT_EQ(form().ListItems(), std::vector<std::string>{Path("plain.doc")});
    EXPECT_EQ(form().CopyEdit->Name(), Path("plain.doc"));
}

TEST_F(DesktopWiringTest, HelpFromF1OnBothPagesAndFromTheTrayMenuOpensTheHelpPage) {
    form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    form().CutEdit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form().CutEdit);
    QTest::keyClick(form().CutEdit, Qt::Key_F1);
    form().PageControl1->setCurrentWidget(form().TabSheet3);
    form().ListBox1->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form().ListBox1);
    QTest::keyClick(form().ListBox1, Qt::Key_F1);
    form().HelpMenu->trigger();

    const QUrl help = QUrl::fromLocalFile(folder_.filePath(QStringLiteral("bin/zarvok.html")));
    EXPECT_EQ(desktopServices_.urls, (QList<QUrl>{help, help, help})) << "once per command";
    EXPECT_TRUE(dialogs_.asked().empty());
}

TEST_F(DesktopWiringTest, AboutOpensTheOneBoxWithoutHoldingTheWindow) {
    form().About1->trigger();
    TAboutBox* box = AboutBox();
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::mouseClick(box->OKButton, Qt::LeftButton);
    EXPECT_FALSE(box->isVisible());
    form().About1->trigger();
    form().About1->trigger();
    EXPECT_TRUE(box->isVisible());
    int boxes = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        boxes += qobject_cast<TAboutBox*>(widget) != nullptr;
    EXPECT_EQ(boxes, 1);

    // The window keeps working meanwhile.
    ASSERT_TRUE(DropAt(form().TabSheet2, 100, 90, {Path("a.doc")}));
    EXPECT_EQ(form().CutEdit->Name(), Path("a.doc"));
}

TEST_F(DesktopWiringTest, SystemMenuCommandsAddAndRemoveTheVerbForThisProgram) {
    form().AddToSystemMenu->trigger();
    const QStringList files = FileManagerVerbFiles(homes_);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_TRUE(file.readAll().contains(programPath_.toUtf8())) << path.toStdString();
    }
    form().DelSystemMenu->trigger();
    for (const QString& path : files)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(dialogs_.asked().empty()) << "neither command says anything";
}

TEST_F(DesktopWiringTest, StayOnTopShowsTheWindowAgainStillTakingDrops) {
    for (const bool onTop : {true, false}) {
        SCOPED_TRACE(onTop ? "turned on" : "turned off");
        form().StayOnTop->trigger();
        EXPECT_EQ(form().StayOnTop->isChecked(), onTop);
        EXPECT_EQ(bool(form().windowFlags() & Qt::WindowStaysOnTopHint), onTop);
        EXPECT_TRUE(form().isVisible());
        EXPECT_TRUE(form().acceptDrops());
        const std::string name = Path(onTop ? "on.doc" : "off.doc");
        ASSERT_TRUE(DropAt(form().TabSheet2, 100, 90, {name}));
        EXPECT_EQ(form().CutEdit->Name(), name);
    }
}

TEST_F(DesktopWiringTest, MinimisingHidesTheWindowAndTheIconBringsItBack) {
    EXPECT_TRUE(*iconVisible_) << "the icon is there from the window's creation";
    TrayController& tray = desktop_->Shell()->Tray();
    form().setWindowState(form().windowState() | Qt::WindowMinimized);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(tray.HiddenToTray, 1);

    tray.TrayMessage(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(form().isVisible());
    EXPECT_FALSE(form().windowState() & Qt::WindowMinimized);
    EXPECT_EQ(tray.HiddenToTray, 0);

    // Hidden by the icon, shown again from its menu.
    tray.TrayMessage(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(form().isVisible());
    form().ShowWindow->trigger();
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(tray.HiddenToTray, 1);

    desktop_.reset();
    EXPECT_FALSE(*iconVisible_) << "the icon goes before the window";
}

TEST_F(DesktopWiringTest, BothExitCommandsCloseTheWindow) {
    for (QAction* exit : {form().Exit, form().ReturnToForm1}) {
        SCOPED_TRACE(exit->objectName().toStdString());
        form().show();
        ASSERT_TRUE(form().isVisible());
        exit->trigger();
        EXPECT_FALSE(form().isVisible());
    }
}

TEST_F(DesktopWiringTest, ExitDuringAMergeClosesTheWindowOnceTheMergeHasEnded) {
    const std::string first = Path("m$bin.001");
    const std::string second = Path("m$bin.002");
    WriteFile(first, 64 * kKb);
    WriteFile(second, 10 * kKb);
    form().AddListItem(first);
    form().AddListItem(second);
    form().SetCopyEditText(Path("joined.bin"));
    bool visibleAfterExit = false;
    dialogs_.onAsked = [&](const ScriptedDialogs::Asked&) {
        form().Exit->trigger();
        visibleAfterExit = form().isVisible();
    };
    dialogs_.Answer(true);
    form().CopyFiles1->trigger();
    EXPECT_TRUE(visibleAfterExit) << "the merge is not cut short";
    EXPECT_EQ(ReadAll(Path("joined.bin")), ReadAll(first) + ReadAll(second));
    EXPECT_FALSE(form().isVisible());
}

} // namespace
} // namespace test
} // namespace zarvok
