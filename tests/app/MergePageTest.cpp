// The merge page: the list's order, add, delete, sort, selection hint and the
// output-name rule.
#include "ProgramTexts.h"
#include "WindowFixture.h"
#include "engine/series/PieceNames.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <random>

namespace zarvok::test {
namespace {

// Each test starts from a fresh window, fills the merge list with names, triggers the page's
// actions and then compares the list, the output name and the tool tips. An action that asks for a
// file takes its reply from dialogs_, so the reply has to be queued before the trigger. The output
// name is derived from the first item of the list, which is why so many checks of order are
// followed by a check of that name. The names are only text here; the tests write no files for
// them.
class MergePageTest : public WindowTest {
protected:
    void SetUp() override { Create(); }

    std::vector<std::string> Items() const { return MergeItems(); }
    // Replaces the selection instead of adding to it. Items are selected one by one in the order
    // given, so the list's selection handling also runs for the states in between. Every index
    // must be an existing row, as item() returns null for others.
    void Select(std::initializer_list<int> indices) {
        MergeList()->clearSelection();
        for (int i : indices)
            MergeList()->item(i)->setSelected(true);
    }
    FileNameList* MergeList() const { return Part<FileNameList>("mergeList"); }
    FileNameEdit* OutputEdit() const { return Part<FileNameEdit>("outputEdit"); }
    // The connected work has finished when this returns, so callers check results on the next
    // line. A checkable action also flips its state, and a disabled one does nothing.
    void Trigger(const char* action) const { Part<QAction>(action)->trigger(); }
};

TEST_F(MergePageTest, PiecesSortInNumberOrderAndGiveSourceName) {
    std::vector<std::string> pieces;
    for (int i = 1; i <= 12; ++i) {
        char number[8];
        // Zero padding gives "001" to "012", so byte order and number order agree for these twelve
        // names.
        std::snprintf(number, sizeof number, "%03d", i);
        pieces.push_back(Path("x$txt.") + number);
    }
    std::vector<std::string> shuffled = pieces;
    // The fixed seed keeps the order of insertion the same from run to run, so a failure can be
    // repeated.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    for (const std::string& piece : shuffled)
        AddToMergeList(piece);
    EXPECT_EQ(Items(), pieces);

    // An empty reply is a cancelled file dialog. The add action still derives the output from the
    // first piece: "x$txt.001" loses its number and '$' becomes '.', giving "x.txt".
    dialogs_.ChooseFile(std::nullopt);
    Trigger("addFilesAction");
    EXPECT_EQ(OutputName(), Path("x.txt"));
    EXPECT_EQ(OutputEdit()->toolTip().toStdString(), Path("x.txt"));
}

TEST_F(MergePageTest, PiecesPast999FollowTheirNumbers) {
    std::vector<std::string> pieces;
    // The range crosses from 999 to 1000, where plain text order would put "1000" before "999".
    for (int i = 98; i <= 1101; ++i)
        pieces.push_back(NumberedPieceName("x$bin.", i));
    std::vector<std::string> shuffled = pieces;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(11));
    for (const std::string& piece : shuffled)
        AddToMergeList(piece);
    EXPECT_EQ(Items(), pieces) << "sorted insertion";

    // Sorting turned off and on again puts them back in the same order.
    Trigger("sortAction");
    // Sorting is off at this point, so the extra name is not placed by number until sortAction is
    // triggered again.
    dialogs_.ChooseFile(QStringLiteral("x$bin.0999"));
    Trigger("addFilesAction");
    Trigger("sortAction");
    // Piece 999 stands at index 999 - 98 = 901. "0999" has the same number, and its '0' is a lower
    // byte than '9', so it goes directly before that piece.
    pieces.insert(pieces.begin() + (999 - 98), "x$bin.0999"); // the same number: by its bytes
    EXPECT_EQ(Items(), pieces) << "re-sorted";
    EXPECT_EQ(OutputName(), "x.bin");
}

TEST_F(MergePageTest, AddCancelledStillResetsHintAndDerivesOutput) {
    AddToMergeList(Path("a$b.001"));
    // Both values are set to something the page would not produce, so the checks below fail if the
    // cancelled add leaves either untouched.
    OutputEdit()->setText(QStringLiteral("typed by hand"));
    MergeList()->setToolTip(QStringLiteral("something"));
    dialogs_.ChooseFile(std::nullopt);
    Trigger("addFilesAction");
    EXPECT_EQ(Items().size(), 1u);
    EXPECT_EQ(MergeList()->toolTip(), kMergeListHint);
    EXPECT_EQ(OutputName(), Path("a.b"));
}

TEST_F(MergePageTest, AddPutsChosenFileAtItsSortedPlace) {
    AddToMergeList(Path("b.dat"));
    // "a.dat" sorts before the item already there, so it becomes the first item and the output
    // name must follow it.
    dialogs_.ChooseFile(QString::fromStdString(Path("a.dat")));
    Trigger("addFilesAction");
    EXPECT_EQ(Items(), (std::vector<std::string>{Path("a.dat"), Path("b.dat")}));
    EXPECT_EQ(OutputName(), Path("a.dat")) << "no '$': the name itself";
}

TEST_F(MergePageTest, DeleteWithNothingSelectedRederivesOutput) {
    AddToMergeList(Path("p$q.001"));
    AddToMergeList(Path("p$q.002"));
    OutputEdit()->setText(QStringLiteral("elsewhere"));
    // Makes the empty selection certain, whatever adding the items did to it.
    MergeList()->clearSelection();
    Trigger("removeSelectedAction");
    EXPECT_EQ(Items().size(), 2u);
    EXPECT_EQ(MergeList()->toolTip(), kMergeListHint);
    EXPECT_EQ(OutputName(), Path("p.q"));
}

TEST_F(MergePageTest, DeleteRemovesSelectedAndAllKeepsOutputName) {
    for (const char* n : {"1", "2", "3", "4"})
        AddToMergeList(Path(std::string("f") + n));
    // Rows 0 and 2 are "f1" and "f3". Deleting upwards by the old indices would fail here: once
    // "f1" is gone, row 2 is "f4".
    Select({0, 2});
    Trigger("removeSelectedAction");
    EXPECT_EQ(Items(), (std::vector<std::string>{Path("f2"), Path("f4")}));
    EXPECT_EQ(OutputName(), Path("f2"));

    MergeList()->selectAll();
    Trigger("removeSelectedAction");
    EXPECT_TRUE(Items().empty());
    // An empty list has no first item to derive a name from, so the last derived name stays.
    EXPECT_EQ(OutputName(), Path("f2"));
}

TEST_F(MergePageTest, LowestSelectedIndexBecomesHint) {
    for (const char* n : {"0", "1", "2", "3", "4", "5", "6"})
        AddToMergeList(std::string("item") + n);
    // The higher row is selected first, so the hint must come from the lowest index and not from
    // the first or the last item selected by chance of order.
    Select({5, 2});
    EXPECT_EQ(MergeList()->toolTip(), QStringLiteral("item2"));
    MergeList()->clearSelection();
    EXPECT_EQ(MergeList()->toolTip(), QStringLiteral("item2")) << "kept with none selected";
}

TEST_F(MergePageTest, SortOffAddSortOnMovesNewItemFirst) {
    AddToMergeList(Path("m$x.001"));
    AddToMergeList(Path("m$x.002"));
    // The action starts checked, so this first trigger turns sorting off.
    Trigger("sortAction");
    EXPECT_FALSE(Part<QAction>("sortAction")->isChecked());
    EXPECT_FALSE(MergeList()->Sorted());
    dialogs_.ChooseFile(QString::fromStdString(Path("a$x.001")));
    Trigger("addFilesAction");
    // "a$x.001" would sort first but is appended, so "m$x.001" still leads and the output remains
    // "m.x".
    EXPECT_EQ(Items().back(), Path("a$x.001"));
    EXPECT_EQ(OutputName(), Path("m.x"));

    // Turning sorting on reorders the existing items, and with a new first item the output is
    // derived again and the hint reset.
    Trigger("sortAction");
    EXPECT_TRUE(Part<QAction>("sortAction")->isChecked());
    EXPECT_EQ(Items().front(), Path("a$x.001"));
    EXPECT_EQ(OutputName(), Path("a.x"));
    EXPECT_EQ(MergeList()->toolTip(), kMergeListHint);
}

// A name too long for the list keeps its end, the piece number, in sight, and
// the item's tool tip shows it whole.
TEST_F(MergePageTest, LongNamesKeepTheirPieceNumberInSightAndShowWholeAsToolTip) {
    // Twelve times ten characters make a stem too wide for the list. The two names differ only in
    // their last digit, so cutting off the end would make them look the same.
    std::string stem;
    for (int i = 0; i < 12; ++i)
        stem += "一个很长很长的文件名";
    const std::string first = Path(stem + "$doc.1001");
    const std::string second = Path(stem + "$doc.1002");
    AddToMergeList(first);
    AddToMergeList(second);
    Part<QTabWidget>("pages")->setCurrentWidget(Part<QWidget>("mergePage"));
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    // Neither the focus frame nor the mouse on either item.
    OutputEdit()->setFocus();
    // A highlight on just one of the rows would make the two pictures differ even if their texts
    // looked the same.
    QTest::mouseMove(window_->windowHandle(), OutputEdit()->mapTo(window_.get(), QPoint(4, 4)));

    FileNameList* list = MergeList();
    const QRect firstRect = list->visualItemRect(list->item(0));
    const QRect secondRect = list->visualItemRect(list->item(1));
    // Images of unequal size never compare equal, so the picture check below means something only
    // for rows of the same size.
    ASSERT_EQ(firstRect.size(), secondRect.size());
    const QImage shown = list->viewport()->grab().toImage();
    EXPECT_NE(shown.copy(firstRect), shown.copy(secondRect))
        << "names that differ only in their number look alike";

    const struct {
        QRect rect;
        std::string name;
    } items[] = {{firstRect, first}, {secondRect, second}};
    for (const auto& item : items) {
        // The viewport is the widget that receives help events for the items, and item.rect is
        // already in its coordinates.
        QHelpEvent help(QEvent::ToolTip, item.rect.center(),
                        list->viewport()->mapToGlobal(item.rect.center()));
        QApplication::sendEvent(list->viewport(), &help);
        EXPECT_EQ(QToolTip::text().toStdString(), item.name);
        QToolTip::hideText();
    }
}

TEST_F(MergePageTest, OutputPickerSetsOnlyTheOutput) {
    AddToMergeList(Path("k$z.001"));
    dialogs_.ChooseFile(QString::fromStdString(Path("out.bin")));
    Part<QToolButton>("pickOutputButton")->click();
    EXPECT_EQ(OutputName(), Path("out.bin"));
    EXPECT_EQ(OutputEdit()->toolTip().toStdString(), Path("out.bin"));
    EXPECT_EQ(Items().size(), 1u);
    // Cancelling here leaves the field alone, unlike a cancelled add, which would derive "k.z"
    // from the list again.
    dialogs_.ChooseFile(std::nullopt);
    Part<QToolButton>("pickOutputButton")->click();
    EXPECT_EQ(OutputName(), Path("out.bin"));
}

} // namespace
} // namespace zarvok::test
