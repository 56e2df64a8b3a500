// The main window with its desktop integration attached as the program does it:
// drops reach the fields of their bands, and every desktop command of the
// window's menus runs its handler.
#include "DesktopBusStandIns.h"
#include "FileBytes.h"
#include "ProgramTexts.h"
#include "RecordingDesktopServices.h"
#include "WindowFixture.h"
#include "app/ShellDesktopIntegration.h"
#include "engine/series/PieceNames.h"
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
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <ostream>

namespace zarvok {

// Field names in failure messages.
void PrintTo(DropField field, std::ostream* out) {
    constexpr const char* kNames[] = {"None", "SourceName", "TargetName", "MergeList",
                                      "OutputName"};
    *out << kNames[static_cast<int>(field)];
}

namespace test {
namespace {

constexpr std::int64_t kKb = 1024;

// A notification area that is there or not at the test's word; remembers
// whether the icon shows.
class FakeTrayIcon final : public TrayIconBackend {
public:
    FakeTrayIcon(std::shared_ptr<bool> visible, std::shared_ptr<bool> available)
        : visible_(std::move(visible)), available_(std::move(available)) {}
    bool available() const override { return *available_; }
    void setIcon(const QIcon&) override {}
    void setToolTip(const QString&) override {}
    void setVisible(bool visible) override { *visible_ = visible; }

private:
    std::shared_ptr<bool> visible_;
    std::shared_ptr<bool> available_;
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
        ASSERT_TRUE(QDir(Folder()).mkpath(ProgramFolder()));
        programPath_ = Folder() + u'/' + ProgramFolder() + QStringLiteral("/zarvok");
        QFile help(Folder() + u'/' + ProgramFolder() + QStringLiteral("/zarvok.html"));
        ASSERT_TRUE(help.open(QIODevice::WriteOnly));

        DesktopShellEnvironment environment;
        environment.desktop = &desktopServices_;
        environment.trayIcon = std::make_unique<FakeTrayIcon>(iconVisible_, trayAvailable_);
        environment.programPath = programPath_;
        environment.homes = homes_;
        desktop_ =
            std::make_unique<ShellDesktopIntegration>(std::move(environment), MakeAnnouncer());
        Create({}, desktop_.get());
        Window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
    }

    void TearDown() override {
        // The integration goes first, as at the end of the program.
        desktop_.reset();
    }

    // The program's folder in the test's folder.
    virtual QString ProgramFolder() const { return QStringLiteral("bin"); }
    // No session bus: the tests never reach the desktop of whoever runs them.
    virtual std::unique_ptr<JobAnnouncer> MakeAnnouncer() {
        return std::make_unique<JobAnnouncer>(
            QStringLiteral("zarvok-test"),
            QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                          QStringLiteral("noBus")));
    }

    MainWindow& Window() { return *window_; }
    QString Folder() const { return QString::fromStdString(folder_.Path()); }
    FileNameEdit* Edit(const char* name) const { return Part<FileNameEdit>(name); }
    QWidget* CutPage() const { return Part<QWidget>("cutPage"); }
    QWidget* MergePage() const { return Part<QWidget>("mergePage"); }
    void Trigger(const char* action) const { Part<QAction>(action)->trigger(); }

    // Drops names at a distance from the window's reference top (the page's top
    // is 44 below it) on the page given, which is brought to the front.
    bool DropAt(QWidget* page, int x, int distance, const std::vector<std::string>& names) {
        Part<QTabWidget>("pages")->setCurrentWidget(page);
        return DropFiles(Window(), *page, QPoint(x, distance - kPageTopDistance), names);
    }

    // Which fields hold exactly this name.
    std::vector<DropField> FieldsHolding(const std::string& name) {
        std::vector<DropField> fields;
        if (Edit("sourceEdit")->Name() == name)
            fields.push_back(DropField::SourceName);
        if (Edit("targetEdit")->Name() == name)
            fields.push_back(DropField::TargetName);
        const std::vector<std::string> items = MergeItems();
        if (std::find(items.begin(), items.end(), name) != items.end())
            fields.push_back(DropField::MergeList);
        if (Edit("outputEdit")->Name() == name)
            fields.push_back(DropField::OutputName);
        return fields;
    }

    AboutBox* ShellAboutBox() { return &desktop_->shell()->aboutBox(); }

    QString programPath_;
    RecordingDesktopServices desktopServices_;
    std::shared_ptr<bool> iconVisible_ = std::make_shared<bool>(false);
    std::shared_ptr<bool> trayAvailable_ = std::make_shared<bool>(true);
    QTemporaryDir homesRoot_;
    XdgHomes homes_{homesRoot_.filePath(QStringLiteral("data")),
                    homesRoot_.filePath(QStringLiteral("config"))};
    std::unique_ptr<ShellDesktopIntegration> desktop_;
};

TEST_F(DesktopWiringTest, EachDropReachesTheFieldOfItsBandOnBothPages) {
    struct Case {
        bool mergePage;
        int distance;
        DropField field;
    };
    // Both ends of every band and the first line outside; the horizontal place
    // never matters, not even over the picture buttons at the right.
    const Case cases[] = {
        {false, 79, DropField::None},        {false, 80, DropField::SourceName},
        {false, 100, DropField::SourceName}, {false, 101, DropField::None},
        {false, 205, DropField::None},       {false, 206, DropField::TargetName},
        {false, 258, DropField::TargetName}, {false, 259, DropField::None},
        {true, 67, DropField::None},         {true, 68, DropField::MergeList},
        {true, 180, DropField::MergeList},   {true, 181, DropField::None},
        {true, 204, DropField::None},        {true, 205, DropField::OutputName},
        {true, 255, DropField::OutputName},  {true, 256, DropField::None},
    };
    int row = 0;
    for (const Case& c : cases) {
        ++row;
        SCOPED_TRACE(std::string(c.mergePage ? "merge page, " : "cut page, ") + "distance " +
                     std::to_string(c.distance));
        // A piece name, so neither the derived piece name nor the restored output
        // name equals it.
        const std::string name = Path("row" + std::to_string(row) + "$doc.001");
        QWidget* page = c.mergePage ? MergePage() : CutPage();
        for (const int x : {5, 140, 250}) {
            EXPECT_TRUE(DropAt(page, x, c.distance, {name})) << "the window takes every drop";
        }
        const std::vector<DropField> expected =
            c.field == DropField::None ? std::vector<DropField>{} : std::vector<DropField>{c.field};
        EXPECT_EQ(FieldsHolding(name), expected);
    }
    EXPECT_TRUE(dialogs_.asked().empty());
}

TEST_F(DesktopWiringTest, SourceDroppedOnTheCutPageDerivesThePieceNameAndReadsItsSize) {
    const std::string big = Path("big.bin");
    const std::string small = Path("small.bin");
    WriteFile(big, RandomBytes(5000 * kKb));
    WriteFile(small, RandomBytes(700 * kKb));
    // Several at once: each replaces the one before and has its size read; the
    // last stays.
    ASSERT_TRUE(DropAt(CutPage(), 100, 90, {big, small}));
    EXPECT_EQ(Edit("sourceEdit")->Name(), small);
    EXPECT_EQ(Edit("sourceEdit")->toolTip().toStdString(), small);
    EXPECT_EQ(Edit("targetEdit")->Name(), MakePieceName(small));
    EXPECT_EQ(Part<PositionSlider>("sizeSlider")->toolTip(), kSizeOf700Kb);
    EXPECT_EQ(Part<PositionSlider>("sizeSlider")->Max(), 700);
    EXPECT_EQ(Part<QLineEdit>("sizeEdit")->text(), QStringLiteral("700"));

    // The extraction mode has the same bands.
    Trigger("extractModeAction");
    ASSERT_TRUE(DropAt(CutPage(), 100, 90, {big}));
    EXPECT_EQ(Edit("sourceEdit")->Name(), big);
    EXPECT_EQ(Part<PositionSlider>("sizeSlider")->toolTip(), kSizeOf5000Kb);
    // Over the end position's edit and slider: no band, nothing changes.
    const QString end = Part<QLineEdit>("endEdit")->text();
    const std::string stray = Path("stray$doc.001");
    ASSERT_TRUE(DropAt(CutPage(), 250, kPageTopDistance + 130, {stray}));
    ASSERT_TRUE(DropAt(CutPage(), 100, kPageTopDistance + 130, {stray}));
    EXPECT_TRUE(FieldsHolding(stray).empty());
    EXPECT_EQ(Part<QLineEdit>("endEdit")->text(), end);
    const std::string piece = Path("piece.000");
    ASSERT_TRUE(DropAt(CutPage(), 100, 230, {Path("first.000"), piece}));
    EXPECT_EQ(Edit("targetEdit")->Name(), piece);
    EXPECT_EQ(Edit("targetEdit")->toolTip().toStdString(), piece);
}

TEST_F(DesktopWiringTest, FilesDroppedOnTheListAreAllAddedAndNameTheOutput) {
    // The list is sorted: the output follows the alphabetically first item.
    ASSERT_TRUE(
        DropAt(MergePage(), 120, 120, {Path("x$doc.002"), Path("x$doc.001"), Path("x$doc.003")}));
    EXPECT_EQ(MergeItems(),
              (std::vector<std::string>{Path("x$doc.001"), Path("x$doc.002"), Path("x$doc.003")}));
    EXPECT_EQ(Edit("outputEdit")->Name(), Path("x.doc"));
    EXPECT_EQ(Edit("outputEdit")->toolTip().toStdString(), Path("x.doc"));

    // An output name dropped on its field replaces the restored one...
    ASSERT_TRUE(DropAt(MergePage(), 120, 230, {Path("joined.doc")}));
    EXPECT_EQ(Edit("outputEdit")->Name(), Path("joined.doc"));
    // ...until the next drop on the list applies the rule again.
    ASSERT_TRUE(DropAt(MergePage(), 120, 120, {Path("x$doc.004")}));
    EXPECT_EQ(Edit("outputEdit")->Name(), Path("x.doc"));
}

TEST_F(DesktopWiringTest, NameWithoutPieceMarkDroppedOnTheEmptyListBecomesTheOutput) {
    ASSERT_TRUE(DropAt(MergePage(), 120, 100, {Path("plain.doc")}));
    EXPECT_EQ(MergeItems(), std::vector<std::string>{Path("plain.doc")});
    EXPECT_EQ(Edit("outputEdit")->Name(), Path("plain.doc"));
}

TEST_F(DesktopWiringTest, HelpFromF1OnBothPagesAndFromTheTrayMenuOpensTheHelpPage) {
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    Edit("sourceEdit")->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), Edit("sourceEdit"));
    QTest::keyClick(Edit("sourceEdit"), Qt::Key_F1);
    Part<QTabWidget>("pages")->setCurrentWidget(MergePage());
    auto* mergeList = Part<FileNameList>("mergeList");
    mergeList->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), mergeList);
    QTest::keyClick(mergeList, Qt::Key_F1);
    Trigger("trayHelpAction");

    const QUrl help = QUrl::fromLocalFile(Folder() + QStringLiteral("/bin/zarvok.html"));
    EXPECT_EQ(desktopServices_.urls, (QList<QUrl>{help, help, help})) << "once per command";
    EXPECT_TRUE(dialogs_.asked().empty());
}

TEST_F(DesktopWiringTest, AboutOpensTheOneBoxWithoutHoldingTheWindow) {
    Trigger("aboutAction");
    AboutBox* box = ShellAboutBox();
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    EXPECT_FALSE(box->isVisible());
    Trigger("aboutAction");
    Trigger("aboutAction");
    EXPECT_TRUE(box->isVisible());
    int boxes = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        boxes += qobject_cast<AboutBox*>(widget) != nullptr;
    EXPECT_EQ(boxes, 1);

    // The window keeps working meanwhile.
    ASSERT_TRUE(DropAt(CutPage(), 100, 90, {Path("a.doc")}));
    EXPECT_EQ(Edit("sourceEdit")->Name(), Path("a.doc"));
}

TEST_F(DesktopWiringTest, FileManagerEntryCommandsAddAndRemoveTheVerbForThisProgram) {
    Trigger("addFileManagerEntryAction");
    const QStringList files = FileManagerVerbFiles(homes_);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_TRUE(file.readAll().contains(programPath_.toUtf8())) << path.toStdString();
    }
    Trigger("removeFileManagerEntryAction");
    for (const QString& path : files)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(dialogs_.asked().empty()) << "neither command says anything";
}

// The program lies in a folder whose name the file managers' menus cannot start.
class DesktopWiringPercentFolderTest : public DesktopWiringTest {
protected:
    QString ProgramFolder() const override { return QStringLiteral("100%"); }
};

TEST_F(DesktopWiringPercentFolderTest, AddingTheVerbIsRefusedInTheMessageBox) {
    Trigger("addFileManagerEntryAction");
    EXPECT_EQ(dialogs_.TextsOf(ScriptedDialogs::Kind::Message),
              std::vector<QString>{*VerbRefusalText(programPath_)});
    EXPECT_EQ(dialogs_.asked().size(), 1u);
    for (const QString& path : FileManagerVerbFiles(homes_))
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
}

TEST_F(DesktopWiringTest, StayOnTopShowsTheWindowAgainStillTakingDrops) {
    for (const bool onTop : {true, false}) {
        SCOPED_TRACE(onTop ? "turned on" : "turned off");
        Trigger("stayOnTopAction");
        EXPECT_EQ(Part<QAction>("stayOnTopAction")->isChecked(), onTop);
        EXPECT_EQ(bool(Window().windowFlags() & Qt::WindowStaysOnTopHint), onTop);
        EXPECT_TRUE(Window().isVisible());
        EXPECT_TRUE(Window().acceptDrops());
        const std::string name = Path(onTop ? "on.doc" : "off.doc");
        ASSERT_TRUE(DropAt(CutPage(), 100, 90, {name}));
        EXPECT_EQ(Edit("sourceEdit")->Name(), name);
    }
}

TEST_F(DesktopWiringTest, MinimisingHidesTheWindowAndTheIconBringsItBack) {
    EXPECT_TRUE(*iconVisible_) << "the icon is there from the window's creation";
    TrayController& tray = desktop_->shell()->tray();
    Window().setWindowState(Window().windowState() | Qt::WindowMinimized);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Window().isVisible());
    EXPECT_TRUE(tray.hiddenToTray());

    tray.iconActivated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(Window().isVisible());
    EXPECT_FALSE(Window().windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(tray.hiddenToTray());

    // Hidden by the icon, shown again from its menu.
    tray.iconActivated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(Window().isVisible());
    Trigger("showWindowAction");
    EXPECT_TRUE(Window().isVisible());
    EXPECT_TRUE(tray.hiddenToTray());

    desktop_.reset();
    EXPECT_FALSE(*iconVisible_) << "the icon goes before the window";
}

TEST_F(DesktopWiringTest, BothExitCommandsCloseTheWindow) {
    for (QAction* exit : {Part<QAction>("exitAction"), Part<QAction>("quitAction")}) {
        SCOPED_TRACE(exit->objectName().toStdString());
        Window().show();
        ASSERT_TRUE(Window().isVisible());
        exit->trigger();
        EXPECT_FALSE(Window().isVisible());
    }
}

TEST_F(DesktopWiringTest, ExitDuringAMergeClosesTheWindowOnceTheMergeHasEnded) {
    const std::string first = Path("m$bin.001");
    const std::string second = Path("m$bin.002");
    WriteFile(first, RandomBytes(64 * kKb));
    WriteFile(second, RandomBytes(10 * kKb));
    AddToMergeList(first);
    AddToMergeList(second);
    Edit("outputEdit")->SetName(Path("joined.bin"));
    bool visibleAfterExit = false;
    dialogs_.onAsked = [&](const ScriptedDialogs::Asked&) {
        Trigger("exitAction");
        visibleAfterExit = Window().isVisible();
    };
    dialogs_.Answer(true);
    Trigger("mergeAction");
    EXPECT_TRUE(visibleAfterExit) << "the merge is not cut short";
    EXPECT_EQ(ReadFile(Path("joined.bin")), ReadFile(first) + ReadFile(second));
    EXPECT_FALSE(Window().isVisible());
}

// The tray menu's own commands are in the page menu too, with a notification
// area or without one (as on stock GNOME), reachable from the keyboard.
class PageMenuWiringTest : public DesktopWiringTest {
protected:
    // Opens the page menu and chooses an item by its access key, as a user does.
    void ChooseFromPageMenu(Qt::Key key) {
        auto* menu = Part<QMenu>("pageMenu");
        menu->popup(Window().mapToGlobal(QPoint(100, 100)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::keyClick(menu, key);
        EXPECT_FALSE(menu->isVisible());
    }
};

TEST_F(PageMenuWiringTest, PageMenuOffersAboutAndTheFileManagerEntriesAfterHelp) {
    QStringList names;
    for (const QAction* action : Part<QMenu>("pageMenu")->actions())
        names << action->objectName();
    const QStringList trayMenu = [this] {
        QStringList items;
        for (const QAction* action : Part<QMenu>("trayMenu")->actions())
            items << action->objectName();
        return items;
    }();
    EXPECT_TRUE(trayMenu.contains("aboutAction")) << "the tray menu keeps its items";
    EXPECT_TRUE(trayMenu.contains("addFileManagerEntryAction"));
    EXPECT_EQ(names,
              (QStringList{"stayOnTopAction", "helpAction", "aboutAction", "",
                           "addFileManagerEntryAction", "removeFileManagerEntryAction", "",
                           "cutModeAction", "extractModeAction", "checksumsAction",
                           "recoveryAction", "", "goAction", "cancelCutAction", "", "quitAction"}));

    ChooseFromPageMenu(Qt::Key_B);
    EXPECT_TRUE(ShellAboutBox()->isVisible());
    ShellAboutBox()->hide();

    const QStringList files = FileManagerVerbFiles(homes_);
    ASSERT_FALSE(files.isEmpty());
    ChooseFromPageMenu(Qt::Key_A);
    for (const QString& path : files)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    ChooseFromPageMenu(Qt::Key_D);
    for (const QString& path : files)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();

    ChooseFromPageMenu(Qt::Key_H);
    const QUrl help = QUrl::fromLocalFile(Folder() + QStringLiteral("/bin/zarvok.html"));
    EXPECT_EQ(desktopServices_.urls, QList<QUrl>{help});

    // The tray goes away: the same menu.
    *trayAvailable_ = false;
    ChooseFromPageMenu(Qt::Key_B);
    EXPECT_TRUE(ShellAboutBox()->isVisible());
    EXPECT_TRUE(dialogs_.asked().empty());
}

} // namespace
} // namespace test
} // namespace zarvok

namespace zarvok::test {
namespace {

// The desktop around the window on a private session bus: a notification
// service and a dock.
class JobNoticesTest : public DesktopWiringTest {
protected:
    std::unique_ptr<JobAnnouncer> MakeAnnouncer() override {
        return std::make_unique<JobAnnouncer>(QStringLiteral("zarvok-test"),
                                              bus_.Connect(QStringLiteral("program")));
    }

    // Splits a file of 3 pieces, answering yes to the question.
    void Split() {
        const std::string source = Path("data.bin");
        WriteFile(source, RandomBytes(3 * 1423 * kKb));
        Edit("sourceEdit")->SetName(source);
        Part<QTabWidget>("pages")->setCurrentWidget(CutPage());
        dialogs_.Answer(true);
        Trigger("goAction");
        QTest::qWait(300); // the bus delivers
    }

    PrivateSessionBus bus_;
    NotificationsStandIn service_{bus_.Connect(QStringLiteral("service"))};
    LauncherListener dock_{bus_.Connect(QStringLiteral("dock"))};
};

TEST_F(JobNoticesTest, AJobEndingOutOfSightIsNotifiedAndItsProgressShownOnTheDock) {
    ASSERT_TRUE(service_.Registered());
    ASSERT_TRUE(dock_.Listening());
    Window().hide(); // in the tray
    Split();
    ASSERT_EQ(service_.shown().size(), 1u);
    EXPECT_EQ(service_.shown()[0].body, kSplitEndedNotice);
    ASSERT_GE(dock_.updates().size(), 2u);
    EXPECT_TRUE(dock_.updates().front().visible);
    EXPECT_DOUBLE_EQ(dock_.updates()[dock_.updates().size() - 2].progress, 1.0);
    EXPECT_FALSE(dock_.updates().back().visible) << "the end takes the progress off";
}

TEST_F(JobNoticesTest, AJobEndingInFrontOfTheUserIsNotNotified) {
    ASSERT_TRUE(service_.Registered());
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    Split();
    EXPECT_TRUE(service_.shown().empty());
    EXPECT_FALSE(dock_.updates().empty());
}

} // namespace
} // namespace zarvok::test
