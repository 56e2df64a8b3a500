// The merge page: the list's order, add, delete, sort, selection hint and the
// output-name rule.
#include "WindowFixture.h"
#include "engine/PieceNames.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"

#include <QAction>
#include <algorithm>
#include <random>

namespace zarvok::test {
namespace {

const QString kListHint = QStringLiteral("按鼠标右键弹出菜单");

class MergePageTest : public WindowTest {
protected:
    void SetUp() override { Create(); }

    std::vector<std::string> Items() const { return form_->ListItems(); }
    void Select(std::initializer_list<int> indices) {
        form_->ListBox1->clearSelection();
        for (int i : indices)
            form_->ListBox1->item(i)->setSelected(true);
    }
};

TEST_F(MergePageTest, PiecesSortInNumberOrderAndGiveSourceName) {
    std::vector<std::string> pieces;
    for (int i = 1; i <= 12; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", i);
        pieces.push_back(Path("x$txt.") + number);
    }
    std::vector<std::string> shuffled = pieces;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    for (const std::string& piece : shuffled)
        form_->AddListItem(piece);
    EXPECT_EQ(Items(), pieces);

    dialogs_.ChooseFile(std::nullopt);
    form_->AddItem->trigger();
    EXPECT_EQ(form_->CopyEditText(), Path("x.txt"));
    EXPECT_EQ(form_->CopyEdit->toolTip().toStdString(), Path("x.txt"));
}

TEST_F(MergePageTest, PiecesPast999FollowTheirNumbers) {
    std::vector<std::string> pieces;
    for (int i = 98; i <= 1101; ++i)
        pieces.push_back(NumberedPieceName("x$bin.", i));
    std::vector<std::string> shuffled = pieces;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(11));
    for (const std::string& piece : shuffled)
        form_->AddListItem(piece);
    EXPECT_EQ(Items(), pieces) << "sorted insertion";

    // Sorting turned off and on again puts them back in the same order.
    form_->SortFiles1->trigger();
    dialogs_.ChooseFile(QStringLiteral("x$bin.0999"));
    form_->AddItem->trigger();
    form_->SortFiles1->trigger();
    pieces.insert(pieces.begin() + (999 - 98), "x$bin.0999"); // the same number: by its bytes
    EXPECT_EQ(Items(), pieces) << "re-sorted";
    EXPECT_EQ(form_->CopyEditText(), "x.bin");
}

TEST_F(MergePageTest, AddCancelledStillResetsHintAndDerivesOutput) {
    form_->AddListItem(Path("a$b.001"));
    form_->CopyEdit->setText(QStringLiteral("typed by hand"));
    form_->ListBox1->setToolTip(QStringLiteral("something"));
    dialogs_.ChooseFile(std::nullopt);
    form_->AddItem->trigger();
    EXPECT_EQ(Items().size(), 1u);
    EXPECT_EQ(form_->ListBox1->toolTip(), kListHint);
    EXPECT_EQ(form_->CopyEditText(), Path("a.b"));
}

TEST_F(MergePageTest, AddPutsChosenFileAtItsSortedPlace) {
    form_->AddListItem(Path("b.dat"));
    dialogs_.ChooseFile(QString::fromStdString(Path("a.dat")));
    form_->AddItem->trigger();
    EXPECT_EQ(Items(), (std::vector<std::string>{Path("a.dat"), Path("b.dat")}));
    EXPECT_EQ(form_->CopyEditText(), Path("a.dat")) << "no '$': the name itself";
}

TEST_F(MergePageTest, DeleteWithNothingSelectedRederivesOutput) {
    form_->AddListItem(Path("p$q.001"));
    form_->AddListItem(Path("p$q.002"));
    form_->CopyEdit->setText(QStringLiteral("elsewhere"));
    form_->ListBox1->clearSelection();
    form_->DeleteItem->trigger();
    EXPECT_EQ(Items().size(), 2u);
    EXPECT_EQ(form_->ListBox1->toolTip(), kListHint);
    EXPECT_EQ(form_->CopyEditText(), Path("p.q"));
}

TEST_F(MergePageTest, DeleteRemovesSelectedAndAllKeepsOutputName) {
    for (const char* n : {"1", "2", "3", "4"})
        form_->AddListItem(Path(std::string("f") + n));
    Select({0, 2});
    form_->DeleteItem->trigger();
    EXPECT_EQ(Items(), (std::vector<std::string>{Path("f2"), Path("f4")}));
    EXPECT_EQ(form_->CopyEditText(), Path("f2"));

    form_->ListBox1->selectAll();
    form_->DeleteItem->trigger();
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(form_->CopyEditText(), Path("f2"));
}

TEST_F(MergePageTest, LowestSelectedIndexBecomesHint) {
    for (const char* n : {"0", "1", "2", "3", "4", "5", "6"})
        form_->AddListItem(std::string("item") + n);
    Select({5, 2});
    EXPECT_EQ(form_->ListBox1->toolTip(), QStringLiteral("item2"));
    form_->ListBox1->clearSelection();
    EXPECT_EQ(form_->ListBox1->toolTip(), QStringLiteral("item2")) << "kept with none selected";
}

TEST_F(MergePageTest, SortOffAddSortOnMovesNewItemFirst) {
    form_->AddListItem(Path("m$x.001"));
    form_->AddListItem(Path("m$x.002"));
    form_->SortFiles1->trigger();
    EXPECT_FALSE(form_->SortFiles1->isChecked());
    EXPECT_FALSE(form_->ListBox1->Sorted());
    dialogs_.ChooseFile(QString::fromStdString(Path("a$x.001")));
    form_->AddItem->trigger();
    EXPECT_EQ(Items().back(), Path("a$x.001"));
    EXPECT_EQ(form_->CopyEditText(), Path("m.x"));

    form_->SortFiles1->trigger();
    EXPECT_TRUE(form_->SortFiles1->isChecked());
    EXPECT_EQ(Items().front(), Path("a$x.001"));
    EXPECT_EQ(form_->CopyEditText(), Path("a.x"));
    EXPECT_EQ(form_->ListBox1->toolTip(), kListHint);
}

TEST_F(MergePageTest, OutputPickerSetsOnlyTheOutput) {
    form_->AddListItem(Path("k$z.001"));
    dialogs_.ChooseFile(QString::fromStdString(Path("out.bin")));
    form_->SpeedButton6Click();
    EXPECT_EQ(form_->CopyEditText(), Path("out.bin"));
    EXPECT_EQ(form_->CopyEdit->toolTip().toStdString(), Path("out.bin"));
    EXPECT_EQ(Items().size(), 1u);
    dialogs_.ChooseFile(std::nullopt);
    form_->SpeedButton6Click();
    EXPECT_EQ(form_->CopyEditText(), Path("out.bin"));
}

} // namespace
} // namespace zarvok::test
