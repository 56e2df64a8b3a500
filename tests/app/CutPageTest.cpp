// The cut page: presets, typed sizes, the sliders' extract-mode rules, the two
// modes, the page menu and the Go command's confirmations and conversions.
#include "ProgramTexts.h"
#include "WindowFixture.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"
#include "platform/qt/PositionSlider.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace zarvok::test {
namespace {

// The tests work the page as a user would: they write files of random bytes into the fixture's
// folder, create the window, use its edits, sliders and actions, then read the widgets, the
// recorded dialogs or the files left behind. The page counts in KB, and kKb turns that into bytes.
// Answers and file choices must be queued before the action that asks for them. A source given to
// Create or picked in the dialog is probed and sets the sliders' bound, while a name written into
// the edit is not probed.
constexpr std::int64_t kKb = 1024;

// QDir sorts by name unless told otherwise, so the result can be compared with a whole expected
// list. Such a comparison also catches files that a cancelled or refused command should not have
// left. Folders and hidden files are not listed.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files))
        names.push_back(name.toStdString());
    return names;
}

// The window with the size edit's menu at hand.
class CutPageTest : public WindowTest {
protected:
    // The item of the size edit's menu with this caption.
    QAction* SizePreset(const char* caption) const {
        for (QAction* item : Part<QMenu>("sizePresetMenu")->actions())
            if (item->text() == QString::fromUtf8(caption))
                return item;
        // Throwing names the missing caption in the failure, where a null pointer would crash at
        // trigger().
        throw std::logic_error(std::string("no size preset ") + caption);
    }
};

TEST_F(CutPageTest, PresetsWriteSizeAndMoveSliderClamped) {
    const std::string source = Path("src.bin");
    // 2000 KB lies between the presets 1423 and 2846, so the table covers positions that fit as
    // well as clamped ones.
    WriteFile(source, RandomBytes(2000 * kKb));
    Create({source});
    const struct {
        const char* caption;
        const char* size;
        int position;
    } presets[] = {{"2.88M", "2846", 2000},
                   {"1.44M", "1423", 1423},
                   {"1.20M", "1184", 1184},
                   {"720K", "713", 713},
                   {"360K", "353", 353},
                   // Sizes of today's media, shown whole; the slider stops at the source.
                   {"CD 700M", "716800", 2000},
                   {"DVD 4.7G", "4590208", 2000},
                   {"FAT32 4G", "4194303", 2000},
                   {kMailPreset, "18000", 2000}};
    for (const auto& preset : presets) {
        SCOPED_TRACE(preset.size);
        SizePreset(preset.caption)->trigger();
        // The edit gets the preset's full number even where the slider cannot follow. "CD 700M" is
        // 700 * 1024 = 716800 KB, and "FAT32 4G" is 4194303 KB, one less than the 4194304 KB of a
        // full 4 GB.
        EXPECT_EQ(Part<QLineEdit>("sizeEdit")->text().toStdString(), preset.size);
        EXPECT_EQ(Part<PositionSlider>("sizeSlider")->Position(), preset.position);
    }
}

TEST_F(CutPageTest, Preset288WithSmallerSourceSplitsIntoOnePiece) {
    const std::string source = Path("src.bin");
    WriteFile(source, RandomBytes(2000 * kKb));
    Create({source});
    SizePreset("2.88M")->trigger();
    dialogs_.Answer(true);
    Part<QAction>("goAction")->trigger();
    // The piece size of 2846 KB exceeds the 2000 KB source, so a single piece holds everything.
    // Pieces count from .001, although the derived target name ends in .000, and the checksum file
    // is written beside them.
    EXPECT_EQ(FilesIn(folder_.Path()),
              (std::vector<std::string>{"src$bin.001", "src.bin", "src.bin.sha256"}));
    EXPECT_EQ(ReadFile(Path("src$bin.001")), ReadFile(source));
}

TEST_F(WindowTest, TypedSizeAboveBoundIsWhatGoUses) {
    const std::string probed = Path("probed.bin");
    const std::string source = Path("big.bin");
    WriteFile(probed, RandomBytes(30 * kKb));
    WriteFile(source, RandomBytes(80 * kKb));
    Create({probed});
    // The bound stays at the 30 KB of probed.bin although the source is now 80 KB long, so text
    // and slider are bound to differ.
    Part<FileNameEdit>("sourceEdit")->SetName(source); // typed: not probed again
    Part<QLineEdit>("sizeEdit")->setText(QStringLiteral("50"));
    EXPECT_EQ(Part<PositionSlider>("sizeSlider")->Position(), 30);
    EXPECT_EQ(Part<QLineEdit>("sizeEdit")->text(), QStringLiteral("50"));

    dialogs_.Answer(true);
    Part<QAction>("goAction")->trigger();
    // 80 KB cut by the typed 50 gives 50 and 30. Had Go taken the slider's 30, the pieces would be
    // 30, 30 and 20.
    EXPECT_EQ(ReadFile(Path("big$bin.001")).size(), 50u * kKb);
    EXPECT_EQ(ReadFile(Path("big$bin.002")).size(), 30u * kKb);
}

TEST_F(WindowTest, ExtractModeStartMovedToTheEndIsPulledBack) {
    const std::string source = Path("src.bin");
    WriteFile(source, RandomBytes(100 * kKb));
    Create({source});
    Part<QAction>("extractModeAction")->trigger();
    Part<PositionSlider>("endSlider")->SetPosition(50);
    // A key counts as the user's move and runs the slider's rules, unlike SetPosition, which is
    // the program's.
    QTest::keyClick(Part<PositionSlider>("sizeSlider"), Qt::Key_End);
    // End sends the start to 100, the bound. The end of the range goes from 50 to 100 and the
    // start comes back to 98, which keeps them 2 KB apart.
    EXPECT_EQ(Part<PositionSlider>("sizeSlider")->Position(), 98);
    EXPECT_EQ(Part<QLineEdit>("sizeEdit")->text(), QStringLiteral("98"));
    EXPECT_EQ(Part<PositionSlider>("endSlider")->Position(), 100);
    EXPECT_EQ(Part<QLineEdit>("endEdit")->text(), QStringLiteral("100"));
}

TEST_F(WindowTest, ExtractModeEndMovedOntoStartSpringsAbove) {
    Create();
    Part<QAction>("extractModeAction")->trigger();
    Part<QLineEdit>("sizeEdit")->setText(QStringLiteral("40"));
    Part<PositionSlider>("endSlider")->SetPosition(45);
    // Home sends the end to the bottom of its slider, below the start at 40. It comes to rest at
    // 40 + 2 = 42, and here the start does not give way.
    QTest::keyClick(Part<PositionSlider>("endSlider"), Qt::Key_Home);
    EXPECT_EQ(Part<PositionSlider>("endSlider")->Position(), 42);
    EXPECT_EQ(Part<QLineEdit>("endEdit")->text(), QStringLiteral("42"));
    EXPECT_EQ(Part<PositionSlider>("sizeSlider")->Position(), 40);
}

TEST_F(WindowTest, SplitModeSliderFollowsUserOnlyWithoutRules) {
    const std::string source = Path("src.bin");
    WriteFile(source, RandomBytes(100 * kKb));
    Create({source});
    QTest::keyClick(Part<PositionSlider>("sizeSlider"), Qt::Key_End);
    // In cut mode the slider may stay on its bound; the pull back to 98 belongs to extract mode.
    EXPECT_EQ(Part<PositionSlider>("sizeSlider")->Position(), 100);
    EXPECT_EQ(Part<QLineEdit>("sizeEdit")->text(), QStringLiteral("100"));
    QTest::keyClick(Part<PositionSlider>("sizeSlider"), Qt::Key_Left);
    EXPECT_EQ(Part<QLineEdit>("sizeEdit")->text(), QStringLiteral("99"));
    // The slider now stands at 10 while the edit reads 99. Go works from the edit, so the two must
    // not be taken for the same value.
    Part<PositionSlider>("sizeSlider")->SetPosition(10);
    EXPECT_EQ(Part<QLineEdit>("sizeEdit")->text(), QStringLiteral("99"))
        << "set by the program: no handler";
}

TEST_F(WindowTest, SwitchingModesShowsControlsAndKeepsPositions) {
    Create();
    Part<QLineEdit>("sizeEdit")->setText(QStringLiteral("300"));
    Part<QAction>("extractModeAction")->trigger();
    EXPECT_TRUE(Part<QAction>("extractModeAction")->isChecked());
    // The two modes exclude each other: triggering one unchecks the other.
    EXPECT_FALSE(Part<QAction>("cutModeAction")->isChecked());
    EXPECT_EQ(Part<QLabel>("sizeLabel")->text(), QStringLiteral("设置截取文件的起始位置(kb):"));
    // isHidden is asked because this window is never shown, and isVisible would be false for every
    // control in it.
    EXPECT_FALSE(Part<QLabel>("endLabel")->isHidden());
    EXPECT_FALSE(Part<PositionSlider>("endSlider")->isHidden());
    EXPECT_FALSE(Part<QLineEdit>("endEdit")->isHidden());
    EXPECT_EQ(Part<QAction>("goAction")->text(), QStringLiteral("&Go,执行截取"));
    EXPECT_EQ(Part<PositionSlider>("sizeSlider")->Position(), 300);
    // The end of the range starts at 1423, independent of the 300 typed for the start.
    EXPECT_EQ(Part<PositionSlider>("endSlider")->Position(), 1423);
    EXPECT_EQ(Part<QLineEdit>("endEdit")->text(), QStringLiteral("1423"));

    // Going back restores the captions and hides the end row, but must not touch the 300 already
    // typed.
    Part<QAction>("cutModeAction")->trigger();
    EXPECT_EQ(Part<QLabel>("sizeLabel")->text(), QStringLiteral("设置切割后小文件的大小(Kb):"));
    EXPECT_TRUE(Part<QLabel>("endLabel")->isHidden());
    EXPECT_TRUE(Part<PositionSlider>("endSlider")->isHidden());
    EXPECT_TRUE(Part<QLineEdit>("endEdit")->isHidden());
    EXPECT_EQ(Part<QAction>("goAction")->text(), kGoCutItem);
    EXPECT_EQ(Part<QLineEdit>("sizeEdit")->text(), QStringLiteral("300"));
    EXPECT_EQ(Part<PositionSlider>("sizeSlider")->Position(), 300);
}

TEST_F(WindowTest, PageMenuGreysCutItemsOnMergePage) {
    MainWindow& window = Create();
    window.show();
    auto* pageMenu = Part<QMenu>("pageMenu");
    // popup returns at once, where exec would block the test until somebody closed the menu. The
    // items are read only after the menu has been opened on the page in question.
    const auto open = [&] {
        pageMenu->popup(window.mapToGlobal(QPoint(10, 10)));
        pageMenu->close();
    };
    auto* pages = Part<QTabWidget>("pages");
    const auto actions = [&](std::initializer_list<const char*> names) {
        std::vector<QAction*> found;
        for (const char* name : names)
            found.push_back(Part<QAction>(name));
        return found;
    };
    const auto cutItems = actions({"cutModeAction", "extractModeAction", "goAction"});
    pages->setCurrentWidget(Part<QWidget>("mergePage"));
    open();
    for (QAction* item : cutItems)
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    // Items that have nothing to do with cutting stay usable, so greying the whole menu would be
    // wrong.
    for (QAction* item : actions({"stayOnTopAction", "helpAction", "quitAction"}))
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    // Coming back to the cut page must enable the items again, not just leave them as they were.
    pages->setCurrentWidget(Part<QWidget>("cutPage"));
    open();
    for (QAction* item : cutItems)
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
}

TEST_F(WindowTest, CancelInEitherConfirmationDoesNothing) {
    const std::string source = Path("src.bin");
    WriteFile(source, RandomBytes(3 * kKb));
    Create({source});
    // Each mode asks a question of its own, so each pass queues one refusal for one Go.
    for (QAction* mode : {Part<QAction>("cutModeAction"), Part<QAction>("extractModeAction")}) {
        mode->trigger();
        dialogs_.Answer(false);
        Part<QAction>("goAction")->trigger();
    }
    const auto boxes = dialogs_.asked();
    // Exactly two boxes: a refusal is final and brings up no further message or error.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("执行切割文件 - 确认吗?"));
    EXPECT_EQ(boxes[1].text, QStringLiteral("从文件中截取片断 - 确认吗?"));
    for (const auto& box : boxes) {
        EXPECT_EQ(box.caption, QStringLiteral("注意..."));
        EXPECT_TRUE(box.withCancel);
    }
    EXPECT_EQ(FilesIn(folder_.Path()), std::vector<std::string>{"src.bin"});
    EXPECT_EQ(Part<FileNameList>("mergeList")->count(), 0);
}

TEST_F(WindowTest, GoWithSizeThatIsNoNumberShowsErrorAndOpensNothing) {
    const std::string source = Path("src.bin");
    WriteFile(source, RandomBytes(3 * kKb));
    Create({source});
    // The change handler ignores an empty text, but Go needs a number and reports the same text as
    // ''.
    Part<QLineEdit>("sizeEdit")->clear(); // ignored while editing
    ASSERT_TRUE(dialogs_.asked().empty());
    dialogs_.Answer(true);
    Part<QAction>("goAction")->trigger();
    EXPECT_EQ(dialogs_.TextsOf(ScriptedDialogs::Kind::Error),
              std::vector<QString>{QStringLiteral("'' is not a valid integer value.")});

    Part<QAction>("extractModeAction")->trigger();
    // The start is a valid number, so only the end can be what Go rejects.
    Part<QLineEdit>("sizeEdit")->setText(QStringLiteral("1"));
    Part<QLineEdit>("endEdit")->setText(QStringLiteral("2x"));
    dialogs_.Answer(true);
    Part<QAction>("goAction")->trigger();
    // Errors pile up over the whole test, so the newest is read from the back.
    EXPECT_EQ(dialogs_.TextsOf(ScriptedDialogs::Kind::Error).back(),
              QStringLiteral("'2x' is not a valid integer value."));
    EXPECT_EQ(FilesIn(folder_.Path()), std::vector<std::string>{"src.bin"});
}

TEST_F(WindowTest, PieceSizeBelowOneKbIsRefusedWithMessage) {
    const std::string source = Path("small.bin");
    WriteFile(source, RandomBytes(500));
    Create({source});
    // The size is counted in whole KB, so a source of 500 bytes gives 0, and the page itself
    // offers a size that Go has to refuse.
    ASSERT_EQ(Part<QLineEdit>("sizeEdit")->text(), QStringLiteral("0"));
    // Both texts are valid integers and pass the conversion; it is the lower limit of 1 KB that
    // stops them, with a message instead of an error box.
    for (const char* size : {"0", "-5"}) {
        Part<QLineEdit>("sizeEdit")->setText(QString::fromLatin1(size));
        dialogs_.Answer(true);
        Part<QAction>("goAction")->trigger();
        const auto messages = dialogs_.TextsOf(ScriptedDialogs::Kind::Message);
        ASSERT_FALSE(messages.empty());
        EXPECT_TRUE(messages.back().contains(QStringLiteral("1 KB")))
            << messages.back().toStdString();
    }
    EXPECT_EQ(FilesIn(folder_.Path()), std::vector<std::string>{"small.bin"});
    EXPECT_EQ(Part<FileNameList>("mergeList")->count(), 0);
}

TEST_F(WindowTest, SizesOfTwoGbAndMoreWork) {
    // A sparse source of 3 GB: its size is probed in 64 bits.
    const std::string huge = Path("huge.bin");
    {
        // The inner block closes the file before the window opens on it.
        QFile file(QString::fromStdString(huge));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // kKb is 64 bits wide, so the product 3221225472 fits; in a 32-bit int it would overflow.
        ASSERT_TRUE(file.resize(3 * kKb * kKb * kKb));
    }
    Create({huge});
    EXPECT_EQ(Part<PositionSlider>("sizeSlider")->toolTip(),
              QStringLiteral("文件大小为 3145728Kb"));
    // 3 GB is 3 * 1024 * 1024 = 3145728 KB.
    EXPECT_EQ(Part<PositionSlider>("sizeSlider")->Max(), 3145728);

    // A piece size of 2 GB (2097152 KB) does not wrap: a small source gives one piece.
    const std::string source = Path("small.bin");
    WriteFile(source, RandomBytes(3 * kKb));
    Part<FileNameEdit>("sourceEdit")->SetName(source);
    // 2097152 * 1024 is 2147483648 bytes, one more than a signed 32-bit integer holds.
    Part<QLineEdit>("sizeEdit")->setText(QStringLiteral("2097152"));
    dialogs_.Answer(true);
    Part<QAction>("goAction")->trigger();
    EXPECT_EQ(ReadFile(Path("small$bin.001")), ReadFile(source));
    // A size wrapped to a negative number would be refused with the message about 1 KB, as -5 is.
    EXPECT_TRUE(dialogs_.TextsOf(ScriptedDialogs::Kind::Message).empty());
}

TEST_F(WindowTest, PickingSourceDerivesPieceNameAndProbes) {
    const std::string source = Path("report.doc");
    WriteFile(source, RandomBytes(700 * kKb));
    Create();
    const QString picked = QString::fromStdString(source);
    dialogs_.ChooseFile(picked);
    Part<QToolButton>("pickSourceButton")->click();
    EXPECT_EQ(SourceName(), source);
    // The piece name stays in the source's folder, and the dot before the extension becomes "$":
    // report.doc gives report$doc.000.
    EXPECT_EQ(TargetName(), Path("report$doc.000"));
    EXPECT_EQ(Part<PositionSlider>("sizeSlider")->toolTip(), kSizeOf700Kb);
    EXPECT_EQ(Part<QLineEdit>("sizeEdit")->text(), QStringLiteral("700"));

    // The same file again restores the default piece name over a typed one; the
    // dialog opens with the name last chosen.
    Part<FileNameEdit>("targetEdit")->setText(QStringLiteral("mine"));
    // Picking derives the piece name even when the source text stays the same, while setText with
    // equal text runs nothing.
    dialogs_.ChooseFile(picked);
    Part<QToolButton>("pickSourceButton")->click();
    EXPECT_EQ(dialogs_.asked().back().text, picked);
    EXPECT_EQ(TargetName(), Path("report$doc.000"));

    // nullopt stands for a cancelled dialog, which must leave the names alone.
    dialogs_.ChooseFile(std::nullopt);
    Part<QToolButton>("pickSourceButton")->click();
    EXPECT_EQ(SourceName(), source);
}

TEST_F(WindowTest, PickingTargetWritesTheTargetNameOnly) {
    Create();
    // Names are derived in one direction only, from source to target, so picking a target must
    // leave the source as it was.
    const std::string before = SourceName();
    dialogs_.ChooseFile(QString::fromStdString(Path("target.000")));
    Part<QToolButton>("pickTargetButton")->click();
    EXPECT_EQ(TargetName(), Path("target.000"));
    EXPECT_EQ(Part<FileNameEdit>("targetEdit")->toolTip().toStdString(), Path("target.000"));
    EXPECT_EQ(SourceName(), before);
    dialogs_.ChooseFile(std::nullopt);
    Part<QToolButton>("pickTargetButton")->click();
    EXPECT_EQ(TargetName(), Path("target.000"));
}

} // namespace
} // namespace zarvok::test
