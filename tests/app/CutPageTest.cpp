// The cut page: presets, typed sizes, the sliders' extract-mode rules, the two
// modes, the page menu and the Go command's confirmations and conversions.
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

namespace zarvok::test {
namespace {

constexpr std::int64_t kKb = 1024;

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files))
        names.push_back(name.toStdString());
    return names;
}

TEST_F(WindowTest, PresetsWriteSizeAndMoveSliderClamped) {
    const std::string source = Path("src.bin");
    WriteFile(source, 2000 * kKb);
    TForm1& form = Create({source});
    const struct {
        QAction* item;
        const char* size;
        int position;
    } presets[] = {{form.N288M1, "2846", 2000},
                   {form.N144M1, "1423", 1423},
                   {form.N120M1, "1184", 1184},
                   {form.N720K1, "713", 713},
                   {form.N360K1, "353", 353}};
    for (const auto& preset : presets) {
        SCOPED_TRACE(preset.size);
        preset.item->trigger();
        EXPECT_EQ(form.Size1Edit->text().toStdString(), preset.size);
        EXPECT_EQ(form.TrackBar1->Position(), preset.position);
    }
}

TEST_F(WindowTest, Preset288WithSmallerSourceSplitsIntoOnePiece) {
    const std::string source = Path("src.bin");
    WriteFile(source, 2000 * kKb);
    TForm1& form = Create({source});
    form.N288M1->trigger();
    dialogs_.Answer(true);
    form.CutFile->trigger();
    EXPECT_EQ(FilesIn(folder_.path().toStdString()),
              (std::vector<std::string>{"src$bin.001", "src.bin"}));
    EXPECT_EQ(ReadAll(Path("src$bin.001")), ReadAll(source));
}

TEST_F(WindowTest, TypedSizeAboveBoundIsWhatGoUses) {
    const std::string probed = Path("probed.bin");
    const std::string source = Path("big.bin");
    WriteFile(probed, 3000 * kKb);
    WriteFile(source, 8000 * kKb);
    TForm1& form = Create({probed});
    form.CutEdit->SetName(source); // typed: not probed again
    form.Size1Edit->setText(QStringLiteral("5000"));
    EXPECT_EQ(form.TrackBar1->Position(), 3000);
    EXPECT_EQ(form.Size1Edit->text(), QStringLiteral("5000"));

    dialogs_.Answer(true);
    form.CutFile->trigger();
    EXPECT_EQ(ReadAll(Path("big$bin.001")).size(), 5000u * kKb);
    EXPECT_EQ(ReadAll(Path("big$bin.002")).size(), 3000u * kKb);
}

TEST_F(WindowTest, ExtractModeStartMovedToTheEndIsPulledBack) {
    const std::string source = Path("src.bin");
    WriteFile(source, 100 * kKb);
    TForm1& form = Create({source});
    form.CutOnlyOne->trigger();
    form.TrackBar2->SetPosition(50);
    QTest::keyClick(form.TrackBar1, Qt::Key_End);
    EXPECT_EQ(form.TrackBar1->Position(), 98);
    EXPECT_EQ(form.Size1Edit->text(), QStringLiteral("98"));
    EXPECT_EQ(form.TrackBar2->Position(), 100);
    EXPECT_EQ(form.Size2Edit->text(), QStringLiteral("100"));
}

TEST_F(WindowTest, ExtractModeEndMovedOntoStartSpringsAbove) {
    TForm1& form = Create();
    form.CutOnlyOne->trigger();
    form.Size1Edit->setText(QStringLiteral("40"));
    form.TrackBar2->SetPosition(45);
    QTest::keyClick(form.TrackBar2, Qt::Key_Home);
    EXPECT_EQ(form.TrackBar2->Position(), 42);
    EXPECT_EQ(form.Size2Edit->text(), QStringLiteral("42"));
    EXPECT_EQ(form.TrackBar1->Position(), 40);
}

TEST_F(WindowTest, SplitModeSliderFollowsUserOnlyWithoutRules) {
    const std::string source = Path("src.bin");
    WriteFile(source, 100 * kKb);
    TForm1& form = Create({source});
    QTest::keyClick(form.TrackBar1, Qt::Key_End);
    EXPECT_EQ(form.TrackBar1->Position(), 100);
    EXPECT_EQ(form.Size1Edit->text(), QStringLiteral("100"));
    QTest::keyClick(form.TrackBar1, Qt::Key_Left);
    EXPECT_EQ(form.Size1Edit->text(), QStringLiteral("99"));
    form.TrackBar1->SetPosition(10);
    EXPECT_EQ(form.Size1Edit->text(), QStringLiteral("99")) << "set by the program: no handler";
}

TEST_F(WindowTest, SwitchingModesShowsControlsAndKeepsPositions) {
    TForm1& form = Create();
    form.Size1Edit->setText(QStringLiteral("300"));
    form.CutOnlyOne->trigger();
    EXPECT_TRUE(form.CutOnlyOne->isChecked());
    EXPECT_FALSE(form.CutAverage->isChecked());
    EXPECT_EQ(form.Label4->text(), QStringLiteral("设置截取文件的起始位置(kb):"));
    EXPECT_FALSE(form.Label5->isHidden());
    EXPECT_FALSE(form.TrackBar2->isHidden());
    EXPECT_FALSE(form.Size2Edit->isHidden());
    EXPECT_EQ(form.CutFile->text(), QStringLiteral("&Go,执行截取"));
    EXPECT_EQ(form.TrackBar1->Position(), 300);
    EXPECT_EQ(form.TrackBar2->Position(), 1423);
    EXPECT_EQ(form.Size2Edit->text(), QStringLiteral("1423"));

    form.CutAverage->trigger();
    EXPECT_EQ(form.Label4->text(), QStringLiteral("设置切割后小文件的大小(Kb):"));
    EXPECT_TRUE(form.Label5->isHidden());
    EXPECT_TRUE(form.TrackBar2->isHidden());
    EXPECT_TRUE(form.Size2Edit->isHidden());
    EXPECT_EQ(form.CutFile->text(), QStringLiteral("&Go,进行切割"));
    EXPECT_EQ(form.Size1Edit->text(), QStringLiteral("300"));
    EXPECT_EQ(form.TrackBar1->Position(), 300);
}

TEST_F(WindowTest, PageMenuGreysCutItemsOnMergePage) {
    TForm1& form = Create();
    form.show();
    const auto open = [&] {
        form.PopupMenu1->popup(form.mapToGlobal(QPoint(10, 10)));
        form.PopupMenu1->close();
    };
    form.PageControl1->setCurrentWidget(form.TabSheet3);
    open();
    for (QAction* item : {form.CutAverage, form.CutOnlyOne, form.CutFile})
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    for (QAction* item : {form.StayOnTop, form.Help1, form.ReturnToForm1})
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    open();
    for (QAction* item : {form.CutAverage, form.CutOnlyOne, form.CutFile})
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
}

TEST_F(WindowTest, CancelInEitherConfirmationDoesNothing) {
    const std::string source = Path("src.bin");
    WriteFile(source, 3 * kKb);
    TForm1& form = Create({source});
    for (QAction* mode : {form.CutAverage, form.CutOnlyOne}) {
        mode->trigger();
        dialogs_.Answer(false);
        form.CutFile->trigger();
    }
    const auto boxes = dialogs_.asked();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("执行切割文件 - 确认吗?"));
    EXPECT_EQ(boxes[1].text, QStringLiteral("从文件中截取片断 - 确认吗?"));
    for (const auto& box : boxes) {
        EXPECT_EQ(box.caption, QStringLiteral("注意..."));
        EXPECT_TRUE(box.withCancel);
    }
    EXPECT_EQ(FilesIn(folder_.path().toStdString()), std::vector<std::string>{"src.bin"});
    EXPECT_EQ(form.ListBox1->count(), 0);
}

TEST_F(WindowTest, GoWithSizeThatIsNoNumberShowsErrorAndOpensNothing) {
    const std::string source = Path("src.bin");
    WriteFile(source, 3 * kKb);
    TForm1& form = Create({source});
    form.Size1Edit->clear(); // ignored while editing
    ASSERT_TRUE(dialogs_.asked().empty());
    dialogs_.Answer(true);
    form.CutFile->trigger();
    EXPECT_EQ(dialogs_.TextsOf(ScriptedDialogs::Kind::Error),
              std::vector<QString>{QStringLiteral("'' is not a valid integer value.")});

    form.CutOnlyOne->trigger();
    form.Size1Edit->setText(QStringLiteral("1"));
    form.Size2Edit->setText(QStringLiteral("2x"));
    dialogs_.Answer(true);
    form.CutFile->trigger();
    EXPECT_EQ(dialogs_.TextsOf(ScriptedDialogs::Kind::Error).back(),
              QStringLiteral("'2x' is not a valid integer value."));
    EXPECT_EQ(FilesIn(folder_.path().toStdString()), std::vector<std::string>{"src.bin"});
}

TEST_F(WindowTest, PieceSizeBelowOneKbIsRefusedWithMessage) {
    const std::string source = Path("small.bin");
    WriteFile(source, 500);
    TForm1& form = Create({source});
    ASSERT_EQ(form.Size1Edit->text(), QStringLiteral("0"));
    for (const char* size : {"0", "-5"}) {
        form.Size1Edit->setText(QString::fromLatin1(size));
        dialogs_.Answer(true);
        form.CutFile->trigger();
        const auto messages = dialogs_.TextsOf(ScriptedDialogs::Kind::Message);
        ASSERT_FALSE(messages.empty());
        EXPECT_TRUE(messages.back().contains(QStringLiteral("1 KB")))
            << messages.back().toStdString();
    }
    EXPECT_EQ(FilesIn(folder_.path().toStdString()), std::vector<std::string>{"small.bin"});
    EXPECT_EQ(form.ListBox1->count(), 0);
}

TEST_F(WindowTest, SizesOfTwoGbAndMoreWork) {
    // A sparse source of 3 GB: its size is probed in 64 bits.
    const std::string huge = Path("huge.bin");
    {
        QFile file(QString::fromStdString(huge));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(3 * kKb * kKb * kKb));
    }
    TForm1& form = Create({huge});
    EXPECT_EQ(form.TrackBar1->toolTip(), QStringLiteral("文件大小为 3145728Kb"));
    EXPECT_EQ(form.TrackBar1->Max(), 3145728);

    // A piece size of 2 GB (2097152 KB) does not wrap: a small source gives one piece.
    const std::string source = Path("small.bin");
    WriteFile(source, 3 * kKb);
    form.CutEdit->SetName(source);
    form.Size1Edit->setText(QStringLiteral("2097152"));
    dialogs_.Answer(true);
    form.CutFile->trigger();
    EXPECT_EQ(ReadAll(Path("small$bin.001")), ReadAll(source));
    EXPECT_TRUE(dialogs_.TextsOf(ScriptedDialogs::Kind::Message).empty());
}

TEST_F(WindowTest, PickingSourceDerivesPieceNameAndProbes) {
    const std::string source = Path("report.doc");
    WriteFile(source, 700 * kKb);
    TForm1& form = Create();
    const QString picked = QString::fromStdString(source);
    dialogs_.ChooseFile(picked);
    form.SpeedButton4Click();
    EXPECT_EQ(form.CutEditText(), source);
    EXPECT_EQ(form.SaveEditText(), Path("report$doc.000"));
    EXPECT_EQ(form.TrackBar1->toolTip(), QStringLiteral("文件大小为 700Kb"));
    EXPECT_EQ(form.Size1Edit->text(), QStringLiteral("700"));

    // The same file again restores the default piece name over a typed one; the
    // dialog opens with the name last chosen.
    form.SaveEdit->setText(QStringLiteral("mine"));
    dialogs_.ChooseFile(picked);
    form.SpeedButton4Click();
    EXPECT_EQ(dialogs_.asked().back().text, picked);
    EXPECT_EQ(form.SaveEditText(), Path("report$doc.000"));

    dialogs_.ChooseFile(std::nullopt);
    form.SpeedButton4Click();
    EXPECT_EQ(form.CutEditText(), source);
}

TEST_F(WindowTest, PickingTargetWritesSaveEditOnly) {
    TForm1& form = Create();
    const std::string before = form.CutEditText();
    dialogs_.ChooseFile(QString::fromStdString(Path("target.000")));
    form.SpeedButton5Click();
    EXPECT_EQ(form.SaveEditText(), Path("target.000"));
    EXPECT_EQ(form.SaveEdit->toolTip().toStdString(), Path("target.000"));
    EXPECT_EQ(form.CutEditText(), before);
    dialogs_.ChooseFile(std::nullopt);
    form.SpeedButton5Click();
    EXPECT_EQ(form.SaveEditText(), Path("target.000"));
}

} // namespace
} // namespace zarvok::test
