// The window's state after its creation steps, by command line and folder.
#include "ProgramTexts.h"
#include "WindowFixture.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"
#include "platform/qt/PositionSlider.h"
#include "zarvok/Version.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace zarvok::test {
namespace {

// One row of the table: the command line, the file made for it, and what the size controls then
// show. Slider values count whole KB.
struct Start {
    const char* name;
    // Arguments; "<file>" is replaced by the path of a file of fileSize bytes.
    std::vector<std::string> arguments;
    std::int64_t fileSize; // -1: no file is made
    const char* sliderHint;
    // File size in KB, rounded down: 700 * 1024 + 5 bytes give 700. Rows without exactly one
    // argument expect 2048.
    int sliderMax;
    // 1423 or sliderMax, whichever is less: a 5000 KB file gives 1423, a 700 KB one 700.
    int sliderPosition;
    const char* sizeText;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of the struct's raw bytes.
void PrintTo(const Start& start, std::ostream* out) {
    *out << start.name;
}

class WindowCreationTest : public WindowTest, public ::testing::WithParamInterface<Start> {};

TEST_P(WindowCreationTest, FillsFieldsFromCommandLineAndFolder) {
    const Start& start = GetParam();
    const std::string file = Path("report.doc");
    // The file has to exist before Create(), after which the sliders show its size. The
    // MissingFile row passes the path with nothing on disk and expects a size of 0.
    if (start.fileSize >= 0)
        WriteFile(file, RandomBytes(static_cast<std::size_t>(start.fileSize)));
    std::vector<std::string> arguments;
    for (const std::string& a : start.arguments)
        arguments.push_back(a == "<file>" ? file : a);

    Create(arguments);

    // One argument names the source; with two, the fields are expected as if none were given, even
    // though the first names a real file.
    const bool taken = arguments.size() == 1;
    const std::string folder = folder_.Path();
    EXPECT_EQ(OutputName(), folder + "/Saved.dat");
    EXPECT_EQ(Part<FileNameEdit>("outputEdit")->toolTip().toStdString(), folder + "/Saved.dat");
    EXPECT_EQ(SourceName(), taken ? file : "");
    // The source name's dot turns into '$' and .000 is appended: report.doc gives report$doc.000.
    const std::string target = taken ? folder + "/report$doc.000" : folder + "/Cuted.QXJ";
    EXPECT_EQ(TargetName(), target);
    EXPECT_EQ(Part<FileNameEdit>("targetEdit")->toolTip().toStdString(), target);
    EXPECT_EQ(Part<FileNameEdit>("sourceEdit")->toolTip().toStdString(),
              taken ? file : kSourceHint);
    EXPECT_EQ(Part<PositionSlider>("sizeSlider")->toolTip().toStdString(), start.sliderHint);
    for (const char* name : {"sizeSlider", "endSlider"}) {
        SCOPED_TRACE(name);
        const PositionSlider* slider = Part<PositionSlider>(name);
        EXPECT_EQ(slider->minimum(), 0);
        EXPECT_EQ(slider->Max(), start.sliderMax);
        EXPECT_EQ(slider->Position(), start.sliderPosition);
    }
    EXPECT_EQ(Part<QLineEdit>("sizeEdit")->text().toStdString(), start.sizeText);
    EXPECT_EQ(Part<QLineEdit>("endEdit")->text().toStdString(), start.sizeText);
    EXPECT_TRUE(dialogs_.asked().empty()) << "nothing is reported at start";
}

// The rows sit around the 1423 KB default: above it, exactly on it, below it, and under 1 KB,
// where the range shrinks to 0..0. The last argument names the tests after the rows; GoogleTest
// wants those names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Starts, WindowCreationTest,
    ::testing::Values(
        Start{"NoArgument", {}, -1, "", 2048, 1423, "1423"},
        Start{"FileOf5000Kb", {"<file>"}, 5000 * 1024, kSizeOf5000Kb, 5000, 1423, "1423"},
        Start{"FileOf700Kb", {"<file>"}, 700 * 1024 + 5, kSizeOf700Kb, 700, 700, "700"},
        Start{"FileOfExactly1423Kb",
              {"<file>"},
              1423 * 1024,
              "文件大小为 1423Kb",
              1423,
              1423,
              "1423"},
        Start{"FileUnder1Kb", {"<file>"}, 500, "文件大小为 0Kb", 0, 0, "0"},
        Start{"MissingFile", {"<file>"}, -1, "文件大小为 0Kb", 0, 0, "0"},
        Start{"TwoArguments", {"<file>", "other"}, 5000 * 1024, "", 2048, 1423, "1423"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, RootFolderGivesDoubledSeparator) {
    // Leaves the fixture's folder for this body alone: the destructor goes back to it before the
    // fixture's own teardown.
    CurrentDirectory root("/");
    Create();
    EXPECT_EQ(TargetName(), "//Cuted.QXJ");
    EXPECT_EQ(OutputName(), "//Saved.dat");
}

TEST_F(WindowTest, NameThatIsNoValidTextComesBackAsTheSameBytes) {
    // 0xff and 0xfe occur in no UTF-8 text, so a plain conversion to QString and back would lose
    // them.
    const std::string name = Path("bad\xff\xfe.bin");
    WriteFile(name, RandomBytes(3000));
    Create({name});
    EXPECT_EQ(SourceName(), name);
    // 3000 / 1024 is 2; the remaining 952 bytes are dropped.
    EXPECT_EQ(Part<PositionSlider>("sizeSlider")->toolTip().toStdString(), "文件大小为 2Kb");
}

TEST_F(WindowTest, OpensWithCutPageInFrontInSplitMode) {
    MainWindow& window = Create();
    window.show();
    window.activateWindow();
    // Focus belongs to the active window: without this wait focusWidget() below could still be
    // null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zarvok ") + QLatin1String(kVersion) +
                                        QStringLiteral("版        1999.05"));
    EXPECT_EQ(window.size(), QSize(281, 280));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "not resizable";
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    auto* pages = Part<QTabWidget>("pages");
    EXPECT_EQ(pages->indexOf(Part<QWidget>("mergePage")), 0);
    EXPECT_EQ(pages->tabText(0), kMergePageTab);
    EXPECT_EQ(pages->tabText(1), kCutPageTab);
    EXPECT_EQ(pages->currentWidget(), Part<QWidget>("cutPage"));
    EXPECT_EQ(QApplication::focusWidget(), Part<FileNameEdit>("sourceEdit"));
    EXPECT_TRUE(Part<QAction>("cutModeAction")->isChecked());
    EXPECT_FALSE(Part<QAction>("extractModeAction")->isChecked());
    EXPECT_TRUE(Part<QLabel>("endLabel")->isHidden());
    EXPECT_TRUE(Part<PositionSlider>("endSlider")->isHidden());
    EXPECT_TRUE(Part<QLineEdit>("endEdit")->isHidden());
    EXPECT_EQ(Part<QAction>("goAction")->text(), kGoCutItem);
    EXPECT_TRUE(Part<QAction>("sortAction")->isChecked());
    EXPECT_EQ(Part<FileNameList>("mergeList")->count(), 0);
}

} // namespace
} // namespace zarvok::test
