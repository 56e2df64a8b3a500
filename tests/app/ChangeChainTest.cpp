// Writing into an edit runs its change handler at once; the fields follow each other.
#include "WindowFixture.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/PositionSlider.h"

#include <QLineEdit>
#include <QTest>

namespace zarvok::test {
namespace {

TEST_F(WindowTest, TypingInCutEditRederivesPieceNameAtEveryKeystroke) {
    TForm1& form = Create();
    form.SaveEdit->setText(QStringLiteral("typed by hand"));
    const std::vector<std::pair<char, const char*>> steps = {
        {'a', "a.000"}, {'.', "a$.000"}, {'t', "a$t.000"}, {'x', "a$tx.000"}};
    for (const auto& [key, piece] : steps) {
        QTest::keyClick(form.CutEdit, key);
        EXPECT_EQ(form.SaveEditText(), piece);
        EXPECT_EQ(form.SaveEdit->toolTip().toStdString(), piece);
        EXPECT_EQ(form.CutEdit->toolTip(), form.CutEdit->text());
    }
    EXPECT_EQ(form.CutEditText(), "a.tx");
    EXPECT_EQ(form.TrackBar1->Max(), 2048) << "typing does not probe the size";
}

TEST_F(WindowTest, SameTextAgainRunsNothing) {
    TForm1& form = Create();
    form.CutEdit->setText(QStringLiteral("x.txt"));
    form.SaveEdit->setText(QStringLiteral("mine"));
    form.CutEdit->setText(QStringLiteral("x.txt"));
    EXPECT_EQ(form.SaveEditText(), "mine");
}

TEST_F(WindowTest, CopyEditHintFollowsItsText) {
    TForm1& form = Create();
    form.CopyEdit->setText(QStringLiteral("/some/where/out.bin"));
    EXPECT_EQ(form.CopyEdit->toolTip(), QStringLiteral("/some/where/out.bin"));
}

TEST_F(WindowTest, SizeTypedMovesSliderClampedAndKeepsText) {
    TForm1& form = Create();
    form.Size1Edit->setText(QStringLiteral("5000"));
    EXPECT_EQ(form.TrackBar1->Position(), 2048);
    EXPECT_EQ(form.Size1Edit->text(), QStringLiteral("5000"));
    form.Size1Edit->setText(QStringLiteral("$10"));
    EXPECT_EQ(form.TrackBar1->Position(), 16);
    form.Size1Edit->setText(QString());
    EXPECT_EQ(form.TrackBar1->Position(), 16) << "an empty text is ignored";
    EXPECT_TRUE(dialogs_.asked().empty());
}

TEST_F(WindowTest, InvalidSizeShowsErrorBoxAndLeavesSlider) {
    TForm1& form = Create();
    form.Size1Edit->setText(QStringLiteral("700"));
    form.Size1Edit->selectAll();
    QTest::keyClick(form.Size1Edit, '-');
    ASSERT_EQ(dialogs_.TextsOf(ScriptedDialogs::Kind::Error),
              std::vector<QString>{QStringLiteral("'-' is not a valid integer value.")});
    EXPECT_EQ(form.TrackBar1->Position(), 700);
    QTest::keyClick(form.Size1Edit, 'x');
    EXPECT_EQ(dialogs_.TextsOf(ScriptedDialogs::Kind::Error).back(),
              QStringLiteral("'-x' is not a valid integer value."));
    EXPECT_EQ(form.TrackBar1->Position(), 700);
    EXPECT_EQ(form.Size1Edit->text(), QStringLiteral("-x"));
}

} // namespace
} // namespace zarvok::test
