// Recovery files from the window: the page menu's item for the split, and the
// merge of a whole series that rebuilds a lost piece.
#include "ProgramTexts.h"
#include "WindowFixture.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"
#include "platform/qt/GaugeWidget.h"

#include <QAction>
#include <QLineEdit>
#include <QTabWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

namespace zarvok::test {
namespace {

constexpr std::int64_t kKb = 1024;

class RecoveryWindowTest : public WindowTest {
protected:
    // Splits data.bin of 4 pieces with checksum and recovery files (1 block).
    // The window is made for it when the test has made none.
    void SplitWithRecovery(const std::string& bytes) {
        if (!window_) {
            WriteFile(Path("data.bin"), bytes);
            Create({Path("data.bin")});
        }
        Part<QAction>("recoveryAction")->trigger();
        dialogs_.Answer(true);
        Part<QAction>("goAction")->trigger();
        ASSERT_TRUE(Exists(Path("data.bin.vol0+1.par2")));
    }
    void AddSeriesOf(const std::string& piece) {
        Part<FileNameList>("mergeList")->clear();
        dialogs_.ChooseFile(QString::fromStdString(piece));
        Part<QAction>("addSeriesAction")->trigger();
    }
};

// The split's end box names what it wrote: the pieces, the checksum file and
// the recovery files with how many pieces they rebuild.
TEST_F(RecoveryWindowTest, TheSplitsEndBoxNamesWhatItWrote) {
    SplitWithRecovery(RandomBytes(5000 * kKb + 123));
    const std::vector<QString> said = dialogs_.TextsOf(ScriptedDialogs::Kind::Dlg);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].toStdString(), "已切割成 4 个存盘文件: data$bin.001 至 data$bin.004\n"
                                     "校验文件: data.bin.sha256\n"
                                     "恢复文件: data.bin.par2, data.bin.vol0+1.par2; "
                                     "可重建 1 个缺少或损坏的存盘文件");
    EXPECT_EQ(dialogs_.asked().back().dlgKind, DialogKind::Information);
}

// Two pieces lost, one recovery block: one warning box that names the missing
// pieces and what more is needed, not an error box and then another.
TEST_F(RecoveryWindowTest, TooLittleRecoveryDataIsOneWarningBox) {
    SplitWithRecovery(RandomBytes(5000 * kKb + 123, 5));
    std::filesystem::remove(Path("data$bin.002"));
    std::filesystem::remove(Path("data$bin.003"));
    AddSeriesOf(Path("data$bin.001"));
    dialogs_.Clear();
    Part<FileNameEdit>("outputEdit")->setText(QString::fromStdString(Path("joined.bin")));
    Part<QAction>("mergeAction")->trigger();
    ASSERT_EQ(dialogs_.asked().size(), 1u);
    const ScriptedDialogs::Asked& box = dialogs_.asked()[0];
    EXPECT_EQ(box.kind, ScriptedDialogs::Kind::Dlg);
    EXPECT_EQ(box.dlgKind, DialogKind::Warning);
    EXPECT_TRUE(box.text.contains(QStringLiteral("data$bin.002"))) << box.text.toStdString();
    // One box names the missing and the damaged pieces and what is short.
    EXPECT_TRUE(box.text.contains(QStringLiteral("2 个存盘文件损坏或缺少 (data$bin.")))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("), 还需要 1 个恢复块")))
        << box.text.toStdString();
    EXPECT_FALSE(Exists(Path("joined.bin")));
}

// The check before the merge's question shows in the gauge with its word, gone
// by the time the question is asked. Without the checksum file, the pieces
// are read against the set before the question.
TEST_F(RecoveryWindowTest, TheSeriesCheckShowsInTheGaugeWithAWord) {
    WriteFile(Path("data.bin"), RandomBytes(5000 * kKb + 123, 7));
    // The jobs pump events before every chunk; each pump notes the merge gauge's
    // word.
    std::vector<QString> statuses;
    window_ = std::make_unique<MainWindow>(dialogs_, files_);
    window_->setEventPacing({std::chrono::milliseconds{0}, [&] {
                                 const QString status =
                                     Part<GaugeWidget>("mergeProgress")->Status();
                                 if (statuses.empty() || statuses.back() != status)
                                     statuses.push_back(status);
                             }});
    window_->finishCreation({Path("data.bin")}, nullptr);
    SplitWithRecovery({});
    std::filesystem::remove(Path("data$bin.003"));
    std::filesystem::remove(Path("data.bin.sha256"));
    AddSeriesOf(Path("data$bin.002"));
    QString statusAtQuestion = QStringLiteral("unasked");
    dialogs_.onAsked = [&](const ScriptedDialogs::Asked&) {
        if (statusAtQuestion == QStringLiteral("unasked"))
            statusAtQuestion = Part<GaugeWidget>("mergeProgress")->Status();
    };
    statuses.clear();
    Part<FileNameEdit>("outputEdit")->setText(QString::fromStdString(Path("joined.bin")));
    dialogs_.Answer(true);
    Part<QAction>("mergeAction")->trigger();
    dialogs_.onAsked = nullptr;
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), kCheckingWord), statuses.end());
    EXPECT_EQ(statusAtQuestion, QString());
    EXPECT_EQ(Part<GaugeWidget>("mergeProgress")->Status(), QString());
}

// "Merge the series" from the file manager: a piece, the checksum file or a
// recovery file puts the whole series on the merge page with its output.
TEST_F(RecoveryWindowTest, TheSeriesOfAnyOfItsFilesFillsTheMergePage) {
    SplitWithRecovery(RandomBytes(5000 * kKb + 123, 9));
    const std::vector<std::string> pieces = {Path("data$bin.001"), Path("data$bin.002"),
                                             Path("data$bin.003"), Path("data$bin.004")};
    for (const char* file :
         {"data$bin.003", "data.bin.sha256", "data.bin.par2", "data.bin.vol0+1.par2"}) {
        SCOPED_TRACE(file);
        Part<FileNameList>("mergeList")->clear();
        Part<QTabWidget>("pages")->setCurrentWidget(Part<QWidget>("cutPage"));
        window_->openSeriesToMerge(Path(file));
        EXPECT_EQ(MergeItems(), pieces);
        EXPECT_EQ(OutputName(), Path("data.bin"));
        EXPECT_EQ(Part<QTabWidget>("pages")->currentWidget(), Part<QWidget>("mergePage"));
    }
    dialogs_.Clear();
    window_->openSeriesToMerge(Path("data.bin"));
    EXPECT_EQ(dialogs_.TextsOf(ScriptedDialogs::Kind::Message).size(), 1u) << "no series";
}

TEST_F(WindowTest, RecoveryItemIsOffAtStartShowsItsAmountAndMakesTheSplitWriteThem) {
    const std::string source = Path("data.bin");
    WriteFile(source, RandomBytes(5000 * kKb + 123));
    Create({source});
    QAction* item = Part<QAction>("recoveryAction");
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(item->text(), kRecovery10Item);

    dialogs_.Answer(true);
    Part<QAction>("goAction")->trigger();
    EXPECT_FALSE(Exists(Path("data.bin.par2")));

    // Greyed where no split starts: on the merge page and in extract mode.
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(item->isEnabled());
    Part<QTabWidget>("pages")->setCurrentWidget(Part<QWidget>("cutPage"));
    EXPECT_TRUE(item->isEnabled());
    Part<QAction>("extractModeAction")->trigger();
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(Part<QAction>("checksumsAction")->isEnabled());
    Part<QAction>("cutModeAction")->trigger();
    EXPECT_TRUE(Part<QAction>("checksumsAction")->isEnabled());
    item->trigger();
    dialogs_.Answer(true);
    Part<QAction>("goAction")->trigger();
    EXPECT_TRUE(Exists(Path("data.bin.sha256")));
    EXPECT_TRUE(Exists(Path("data.bin.par2")));
    EXPECT_TRUE(Exists(Path("data.bin.vol0+1.par2"))); // 10% of 4 pieces, rounded up
    EXPECT_TRUE(dialogs_.ScriptUsedUp());
}

TEST_F(WindowTest, MergeOfAWholeSeriesRebuildsAMissingPieceAndSaysWhich) {
    const std::string source = Path("data.bin");
    const std::string bytes = RandomBytes(5000 * kKb + 123, 3);
    WriteFile(source, bytes);
    Create({source});
    Part<QAction>("recoveryAction")->trigger();
    dialogs_.Answer(true);
    Part<QAction>("goAction")->trigger();
    ASSERT_TRUE(Exists(Path("data.bin.vol0+1.par2")));
    std::filesystem::remove(Path("data$bin.003"));

    Part<FileNameList>("mergeList")->clear();
    dialogs_.ChooseFile(QString::fromStdString(Path("data$bin.002")));
    Part<QAction>("addSeriesAction")->trigger();
    EXPECT_EQ(Part<FileNameList>("mergeList")->Names(),
              (std::vector<std::string>{Path("data$bin.001"), Path("data$bin.002"),
                                        Path("data$bin.004")}));
    const std::string joined = Path("joined.bin");
    Part<FileNameEdit>("outputEdit")->setText(QString::fromStdString(joined));
    dialogs_.Answer(true);
    Part<QAction>("mergeAction")->trigger();
    EXPECT_EQ(ReadFile(joined), bytes);
    const std::vector<QString> said = dialogs_.TextsOf(ScriptedDialogs::Kind::Dlg);
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said[said.size() - 2].toStdString(), "已用恢复文件重建: data$bin.003");
    EXPECT_FALSE(Exists(Path("data$bin.003"))); // the pieces stay as they are
}

// Every path that puts a whole series on the merge list merges it as one: the
// lost piece rebuilt, no piece twice, and without recovery files nothing under
// the output's name.
TEST_F(WindowTest, EveryPathToAWholeSeriesMergesItAsOne) {
    const std::string source = Path("data.bin");
    const std::string bytes = RandomBytes(5000 * kKb + 123, 5);
    WriteFile(source, bytes);
    Create({source});
    Part<QAction>("recoveryAction")->trigger();
    dialogs_.Answer(true);
    Part<QAction>("goAction")->trigger();
    std::filesystem::remove(source);
    std::filesystem::remove(Path("data$bin.003"));
    auto* list = Part<FileNameList>("mergeList");
    const auto merge = [&] {
        Part<FileNameEdit>("outputEdit")->setText(QString::fromStdString(source));
        dialogs_.Answer(true);
        Part<QAction>("mergeAction")->trigger();
    };
    {
        SCOPED_TRACE("the split's own list");
        EXPECT_EQ(list->count(), 4);
        merge();
        EXPECT_EQ(ReadFile(source), bytes);
        std::filesystem::remove(source);
    }
    {
        SCOPED_TRACE("a whole series added onto the filled list");
        dialogs_.ChooseFile(QString::fromStdString(Path("data$bin.002")));
        dialogs_.Answer(true); // the note that piece 3 is missing
        Part<QAction>("addSeriesAction")->trigger();
        EXPECT_EQ(list->count(), 4);
        merge();
        EXPECT_EQ(ReadFile(source), bytes);
        std::filesystem::remove(source);
    }
    {
        SCOPED_TRACE("pieces dropped in any order");
        list->clear();
        for (const char* piece : {"data$bin.004", "data$bin.001", "data$bin.002"})
            list->AddName(Path(piece));
        merge();
        EXPECT_EQ(ReadFile(source), bytes);
        std::filesystem::remove(source);
    }
    {
        SCOPED_TRACE("no recovery files");
        for (const char* name : {"data.bin.par2", "data.bin.vol0+1.par2"})
            std::filesystem::remove(Path(name));
        merge();
        EXPECT_FALSE(Exists(source));
        bool named = false;
        for (const auto kind : {ScriptedDialogs::Kind::Dlg, ScriptedDialogs::Kind::Message})
            for (const QString& text : dialogs_.TextsOf(kind))
                named = named || text.contains(QStringLiteral("data$bin.003"));
        EXPECT_TRUE(named);
    }
}

// A series carried on two sticks merges as one join from a list of both, and
// the last piece, on a third, is asked for with a box.
TEST_F(WindowTest, ASeriesFromTwoFoldersMergesAsOneAndAsksForAMissingPiece) {
    const std::string source = Path("data.bin");
    const std::string bytes = RandomBytes(3 * kKb + 123, 7);
    WriteFile(source, bytes);
    Create({source});
    Part<QLineEdit>("sizeEdit")->setText(QStringLiteral("1"));
    dialogs_.Answer(true);
    Part<QAction>("goAction")->trigger();
    ASSERT_TRUE(Exists(Path("data$bin.004")));
    std::filesystem::remove(source);
    for (const char* folder : {"stick", "disc"})
        std::filesystem::create_directory(Path(folder));
    for (const char* piece : {"data$bin.003", "data$bin.004"})
        std::filesystem::rename(Path(piece), Path("stick/") + piece);

    auto* list = Part<FileNameList>("mergeList");
    list->clear();
    for (const char* piece :
         {"data$bin.001", "data$bin.002", "stick/data$bin.003", "stick/data$bin.004"})
        list->AddName(Path(piece));
    Part<FileNameEdit>("outputEdit")->setText(QString::fromStdString(source));
    dialogs_.Answer(true);
    Part<QAction>("mergeAction")->trigger();
    EXPECT_EQ(ReadFile(source), bytes);
    std::filesystem::remove(source);

    std::filesystem::rename(Path("stick/data$bin.004"), Path("disc/data$bin.004"));
    list->clear();
    for (const char* piece : {"data$bin.001", "data$bin.002", "stick/data$bin.003"})
        list->AddName(Path(piece));
    dialogs_.Clear();
    dialogs_.Answer(true);
    dialogs_.ChooseFile(QString::fromStdString(Path("disc")));
    Part<QAction>("mergeAction")->trigger();
    EXPECT_EQ(ReadFile(source), bytes);
    const std::vector<QString> asked = dialogs_.TextsOf(ScriptedDialogs::Kind::Folder);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("data$bin.004"))) << asked[0].toStdString();
    EXPECT_TRUE(dialogs_.ScriptUsedUp());
}

} // namespace
} // namespace zarvok::test
