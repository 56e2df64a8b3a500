// The window's state after its creation steps, by command line and folder.
#include "WindowFixture.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"
#include "platform/qt/PositionSlider.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace zarvok::test {
namespace {

struct Start {
    const char* name;
    // Arguments; "<file>" is replaced by the path of a file of fileSize bytes.
    std::vector<std::string> arguments;
    std::int64_t fileSize; // -1: no file is made
    const char* trackBarHint;
    int sliderMax;
    int sliderPosition;
    const char* sizeText;
};

void PrintTo(const Start& start, std::ostream* out) {
    *out << start.name;
}

class FormCreateTest : public WindowTest, public ::testing::WithParamInterface<Start> {};

TEST_P(FormCreateTest, FillsFieldsFromCommandLineAndFolder) {
    const Start& start = GetParam();
    const std::string file = Path("report.doc");
    if (start.fileSize >= 0)
        WriteFile(file, start.fileSize);
    std::vector<std::string> arguments;
    for (const std::string& a : start.arguments)
        arguments.push_back(a == "<file>" ? file : a);

    TForm1& form = Create(arguments);

    const bool taken = arguments.size() == 1;
    const std::string folder = folder_.path().toStdString();
    EXPECT_EQ(form.CopyEditText(), folder + "/Saved.dat");
    EXPECT_EQ(form.CopyEdit->toolTip().toStdString(), folder + "/Saved.dat");
    EXPECT_EQ(form.CutEditText(), taken ? file : "");
    const std::string save = taken ? folder + "/report$doc.000" : folder + "/Cuted.QXJ";
    EXPECT_EQ(form.SaveEditText(), save);
    EXPECT_EQ(form.SaveEdit->toolTip().toStdString(), save);
    EXPECT_EQ(form.CutEdit->toolTip().toStdString(), taken ? file : "在此键入要切割的文件名及路径");
    EXPECT_EQ(form.TrackBar1->toolTip().toStdString(), start.trackBarHint);
    for (TrackBar* bar : {form.TrackBar1, form.TrackBar2}) {
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->Max(), start.sliderMax);
        EXPECT_EQ(bar->Position(), start.sliderPosition);
    }
    EXPECT_EQ(form.Size1Edit->text().toStdString(), start.sizeText);
    EXPECT_EQ(form.Size2Edit->text().toStdString(), start.sizeText);
    EXPECT_TRUE(dialogs_.asked().empty()) << "nothing is reported at start";
}

INSTANTIATE_TEST_SUITE_P(
    Starts, FormCreateTest,
    ::testing::Values(
        Start{"NoArgument", {}, -1, "", 2048, 1423, "1423"},
        Start{"FileOf5000Kb", {"<file>"}, 5000 * 1024, "文件大小为 5000Kb", 5000, 1423, "1423"},
        Start{"FileOf700Kb", {"<file>"}, 700 * 1024 + 5, "文件大小为 700Kb", 700, 700, "700"},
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
    CurrentDirectory root("/");
    TForm1& form = Create();
    EXPECT_EQ(form.SaveEditText(), "//Cuted.QXJ");
    EXPECT_EQ(form.CopyEditText(), "//Saved.dat");
}

TEST_F(WindowTest, NameThatIsNoValidTextComesBackAsTheSameBytes) {
    const std::string name = Path("bad\xff\xfe.bin");
    WriteFile(name, 3000);
    TForm1& form = Create({name});
    EXPECT_EQ(form.CutEditText(), name);
    EXPECT_EQ(form.TrackBar1->toolTip().toStdString(), "文件大小为 2Kb");
}

TEST_F(WindowTest, OpensWithCutPageInFrontInSplitMode) {
    TForm1& form = Create();
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Zarvok 1.33版        1999.05"));
    EXPECT_EQ(form.size(), QSize(281, 280));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "not resizable";
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form.PageControl1->indexOf(form.TabSheet3), 0);
    EXPECT_EQ(form.PageControl1->tabText(0), QStringLiteral("合并文件"));
    EXPECT_EQ(form.PageControl1->tabText(1), QStringLiteral("切割文件"));
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet2);
    EXPECT_EQ(QApplication::focusWidget(), form.CutEdit);
    EXPECT_TRUE(form.CutAverage->isChecked());
    EXPECT_FALSE(form.CutOnlyOne->isChecked());
    EXPECT_TRUE(form.Label5->isHidden());
    EXPECT_TRUE(form.TrackBar2->isHidden());
    EXPECT_TRUE(form.Size2Edit->isHidden());
    EXPECT_EQ(form.CutFile->text(), QStringLiteral("&Go,进行切割"));
    EXPECT_TRUE(form.SortFiles1->isChecked());
    EXPECT_EQ(form.ListBox1->count(), 0);
}

} // namespace
} // namespace zarvok::test
