// Writing into an edit runs its change handler at once; the fields follow each other.
#include "WindowFixture.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/PositionSlider.h"

#include <QLineEdit>
#include <QTest>

namespace zarvok::test {
namespace {

// Text is written into an edit, by key or by setText, and the field, hint or slider that follows
// it is checked right after. The source name drives the piece name, the size text drives the
// slider, and bad numbers end up as error boxes in the scripted dialogs. Each test calls Create
// before it takes a Part. In the first one the key "a" already gives a.000, so a piece name typed
// by hand is lost at the first keystroke of the source.
TEST_F(WindowTest, TypingTheSourceNameRederivesTheTargetNameAtEveryKeystroke) {
    Create();
    auto* sourceEdit = Part<FileNameEdit>("sourceEdit");
    auto* targetEdit = Part<FileNameEdit>("targetEdit");
    targetEdit->setText(QStringLiteral("typed by hand"));
    const std::vector<std::pair<char, const char*>> steps = {
        {'a', "a.000"}, {'.', "a$.000"}, {'t', "a$t.000"}, {'x', "a$tx.000"}};
    for (const auto& [key, piece] : steps) {
        QTest::keyClick(sourceEdit, key);
        EXPECT_EQ(TargetName(), piece);
        EXPECT_EQ(targetEdit->toolTip().toStdString(), piece);
        EXPECT_EQ(sourceEdit->toolTip(), sourceEdit->text());
    }
    EXPECT_EQ(SourceName(), "a.tx");
    EXPECT_EQ(Part<PositionSlider>("sizeSlider")->Max(), 2048) << "typing does not probe the size";
}

TEST_F(WindowTest, SameTextAgainRunsNothing) {
    Create();
    auto* sourceEdit = Part<FileNameEdit>("sourceEdit");
    sourceEdit->setText(QStringLiteral("x.txt"));
    Part<FileNameEdit>("targetEdit")->setText(QStringLiteral("mine"));
    // QLineEdit reports no change for equal text, so the piece name is not derived again;
    // otherwise "mine" would become x$txt.000.
    sourceEdit->setText(QStringLiteral("x.txt"));
    EXPECT_EQ(TargetName(), "mine");
}

TEST_F(WindowTest, OutputNameHintFollowsItsText) {
    Create();
    auto* outputEdit = Part<FileNameEdit>("outputEdit");
    outputEdit->setText(QStringLiteral("/some/where/out.bin"));
    EXPECT_EQ(outputEdit->toolTip(), QStringLiteral("/some/where/out.bin"));
}

TEST_F(WindowTest, SizeTypedMovesSliderClampedAndKeepsText) {
    Create();
    auto* sizeEdit = Part<QLineEdit>("sizeEdit");
    auto* sizeSlider = Part<PositionSlider>("sizeSlider");
    sizeEdit->setText(QStringLiteral("5000"));
    // 2048 is the slider's bound while no source has been probed. Only the position is clamped;
    // the text keeps the number typed.
    EXPECT_EQ(sizeSlider->Position(), 2048);
    EXPECT_EQ(sizeEdit->text(), QStringLiteral("5000"));
    // A leading "$" marks a hexadecimal number, so $10 is 16.
    sizeEdit->setText(QStringLiteral("$10"));
    EXPECT_EQ(sizeSlider->Position(), 16);
    sizeEdit->setText(QString());
    EXPECT_EQ(sizeSlider->Position(), 16) << "an empty text is ignored";
    EXPECT_TRUE(dialogs_.asked().empty());
}

TEST_F(WindowTest, InvalidSizeShowsErrorBoxAndLeavesSlider) {
    Create();
    auto* sizeEdit = Part<QLineEdit>("sizeEdit");
    auto* sizeSlider = Part<PositionSlider>("sizeSlider");
    sizeEdit->setText(QStringLiteral("700"));
    // With everything selected the minus replaces 700 in one step, leaving "-" alone as the text.
    // The rejected text stays in the edit, so the next key makes it "-x".
    sizeEdit->selectAll();
    QTest::keyClick(sizeEdit, '-');
    ASSERT_EQ(dialogs_.TextsOf(ScriptedDialogs::Kind::Error),
              std::vector<QString>{QStringLiteral("'-' is not a valid integer value.")});
    EXPECT_EQ(sizeSlider->Position(), 700);
    QTest::keyClick(sizeEdit, 'x');
    EXPECT_EQ(dialogs_.TextsOf(ScriptedDialogs::Kind::Error).back(),
              QStringLiteral("'-x' is not a valid integer value."));
    EXPECT_EQ(sizeSlider->Position(), 700);
    EXPECT_EQ(sizeEdit->text(), QStringLiteral("-x"));
}

} // namespace
} // namespace zarvok::test
