// Recovery files from the window: the page menu's item for the split, and the
// merge of a whole series that rebuilds a lost piece.
#include "WindowFixture.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"

#include <QAction>
#include <QTabWidget>
#include <filesystem>

namespace zarvok::test {
namespace {

constexpr std::int64_t kKb = 1024;

TEST_F(WindowTest, RecoveryItemIsOffAtStartShowsItsAmountAndMakesTheSplitWriteThem) {
    const std::string source = Path("data.bin");
    WriteFile(source, RandomBytes(5000 * kKb + 123));
    Create({source});
    QAction* item = Part<QAction>("recoveryAction");
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(item->text(), QStringLiteral("&R生成恢复文件 10%"));

    dialogs_.Answer(true);
    Part<QAction>("goAction")->trigger();
    EXPECT_FALSE(Exists(Path("data.bin.par2")));

    item->trigger();
    Part<QTabWidget>("pages")->setCurrentWidget(Part<QWidget>("cutPage"));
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

} // namespace
} // namespace zarvok::test
