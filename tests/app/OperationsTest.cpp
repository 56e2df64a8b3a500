// Split, extraction and merge run from the window on real files; the window
// stays live meanwhile, holds off a second operation and closes afterwards.
#include "ProgramTexts.h"
#include "WindowFixture.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QShortcut>
#include <QTabWidget>
#include <cerrno>
#include <functional>

namespace zarvok::test {
namespace {

constexpr std::int64_t kKb = 1024;

// Copies through the buffer only (the kernel copy is refused), so a few hundred
// KB give several chunks and turns of the event pump.
class BufferedFileSystem : public FileSystem {
public:
    std::int64_t CopyRange(const FileHandle&, const FileHandle&, std::size_t) override {
        errno = EXDEV;
        return -1;
    }
};

TEST_F(WindowTest, DeviceSourceIsRefusedWithAMessage) {
    Create({"/dev/zero"});
    Part<QLineEdit>("sizeEdit")->setText(QStringLiteral("1423")); // a device measures 0 KB
    dialogs_.Answer(true);
    Part<QAction>("goAction")->trigger();
    EXPECT_EQ(dialogs_.TextsOf(ScriptedDialogs::Kind::Message),
              std::vector<QString>{QStringLiteral("错误: 不能读文件:/dev/zero (不是普通文件)")});
    EXPECT_TRUE(MergeItems().empty());
}

TEST_F(WindowTest, SplitFillsListAndTurnsToMergePageThenMergeRebuildsSource) {
    const std::string source = Path("data.bin");
    WriteFile(source, RandomBytes(5000 * kKb + 123));
    Create({source});
    dialogs_.Answer(true);
    Part<QAction>("goAction")->trigger();

    const std::vector<std::string> pieces = {Path("data$bin.001"), Path("data$bin.002"),
                                             Path("data$bin.003"), Path("data$bin.004")};
    EXPECT_EQ(MergeItems(), pieces);
    EXPECT_EQ(Part<QTabWidget>("pages")->currentWidget(), Part<QWidget>("mergePage"));
    EXPECT_EQ(OutputName(), source);
    EXPECT_EQ(ReadFile(pieces[0]).size(), 1423u * kKb);
    EXPECT_EQ(ReadFile(pieces[3]).size(), 5000u * kKb + 123 - 3 * 1423 * kKb);

    const std::string joined = Path("joined.bin");
    Part<FileNameEdit>("outputEdit")->setText(QString::fromStdString(joined));
    dialogs_.Answer(true);
    Part<QAction>("mergeAction")->trigger();
    // The split wrote the checksum file; the merge checked every piece and the whole.
    EXPECT_TRUE(Exists(Path("data.bin.sha256")));
    EXPECT_EQ(dialogs_.TextsOf(ScriptedDialogs::Kind::Dlg).back(),
              QStringLiteral("合并结束 - 4 个存盘文件与校验文件相符, 整个文件也相符"));
    EXPECT_EQ(ReadFile(joined), ReadFile(source));
    EXPECT_TRUE(dialogs_.ScriptUsedUp());
}

// Without the checksum file's item no checksum file; a damaged piece found by the
// merge's check is named, and the whole series comes from any one of its pieces.
TEST_F(WindowTest, ChecksumsAreOptionalAndADamagedPieceIsNamed) {
    const std::string source = Path("data.bin");
    WriteFile(source, RandomBytes(5000 * kKb + 123));
    Create({source});
    Part<QAction>("checksumsAction")->trigger();
    dialogs_.Answer(true);
    Part<QAction>("goAction")->trigger();
    EXPECT_FALSE(Exists(Path("data.bin.sha256")));

    // The item is live where a split starts: on the cut page.
    Part<QTabWidget>("pages")->setCurrentWidget(Part<QWidget>("cutPage"));
    Part<QAction>("checksumsAction")->trigger();
    dialogs_.Answer(true);
    Part<QAction>("goAction")->trigger();
    ASSERT_TRUE(Exists(Path("data.bin.sha256")));
    std::string third = ReadFile(Path("data$bin.003"));
    third[7] ^= 0x40;
    WriteFile(Path("data$bin.003"), third);

    Part<FileNameList>("mergeList")->clear();
    dialogs_.ChooseFile(QString::fromStdString(Path("data$bin.002")));
    Part<QAction>("addSeriesAction")->trigger();
    EXPECT_EQ(MergeItems(), (std::vector<std::string>{Path("data$bin.001"), Path("data$bin.002"),
                                                      Path("data$bin.003"), Path("data$bin.004")}));
    EXPECT_EQ(OutputName(), source);
    Part<FileNameEdit>("outputEdit")->setText(QString::fromStdString(Path("joined.bin")));
    dialogs_.Answer(true);
    Part<QAction>("mergeAction")->trigger();
    // The list is the whole series, so it is joined: with a warning icon, unlike
    // the plain error boxes, the damaged piece is named, and nothing wrong is
    // left under the output's name.
    const QString damaged =
        QString::fromStdString("错误: " + Path("data$bin.003") + " 与校验文件不符, 合并已停止");
    bool warned = false;
    for (const ScriptedDialogs::Asked& box : dialogs_.asked())
        warned = warned || (box.text.contains(damaged) && box.dlgKind == DialogKind::Warning);
    EXPECT_TRUE(warned);
    EXPECT_FALSE(Exists(Path("joined.bin")));
}

// Pieces without '$' (coreutils' f.bin.001): the output proposed for the series
// is the file it rebuilds, never piece 001, onto which a Yes would append the rest.
TEST_F(WindowTest, AWholeSeriesIsNeverMergedOntoItsFirstPiece) {
    const std::string first = RandomBytes(3000, 1), second = RandomBytes(2000, 2);
    WriteFile(Path("f.bin.001"), first);
    WriteFile(Path("f.bin.002"), second);
    Create({});
    dialogs_.ChooseFile(QString::fromStdString(Path("f.bin.001")));
    Part<QAction>("addSeriesAction")->trigger();
    EXPECT_EQ(Part<FileNameEdit>("outputEdit")->Name(), Path("f.bin"));
    dialogs_.Answer(true);
    Part<QAction>("mergeAction")->trigger();
    EXPECT_EQ(ReadFile(Path("f.bin.001")), first);
    EXPECT_EQ(ReadFile(Path("f.bin")), first + second);
}

TEST_F(WindowTest, ExtractCopiesTheRangeInKb) {
    const std::string source = Path("data.bin");
    WriteFile(source, RandomBytes(10 * kKb + 10));
    MainWindow& window = Create({source});
    Part<QAction>("extractModeAction")->trigger();
    Part<FileNameEdit>("targetEdit")->setText(QString::fromStdString(Path("part.bin")));
    Part<QLineEdit>("sizeEdit")->setText(QStringLiteral("2"));
    Part<QLineEdit>("endEdit")->setText(QStringLiteral("5"));
    dialogs_.Answer(true);
    Part<QAction>("goAction")->trigger();
    EXPECT_EQ(ReadFile(Path("part.bin")), ReadFile(source).substr(2 * kKb, 3 * kKb));
    EXPECT_TRUE(dialogs_.TextsOf(ScriptedDialogs::Kind::Error).empty());
    EXPECT_FALSE(window.operationRunning());
}

TEST_F(WindowTest, ExtractWithEndBelowStartShowsRangeError) {
    const std::string source = Path("data.bin");
    WriteFile(source, RandomBytes(10 * kKb));
    MainWindow& window = Create({source});
    Part<QAction>("extractModeAction")->trigger();
    Part<FileNameEdit>("targetEdit")->setText(QString::fromStdString(Path("part.bin")));
    Part<QLineEdit>("sizeEdit")->setText(QStringLiteral("5"));
    Part<QLineEdit>("endEdit")->setText(QStringLiteral("2"));
    dialogs_.Answer(true);
    Part<QAction>("goAction")->trigger();
    EXPECT_EQ(dialogs_.TextsOf(ScriptedDialogs::Kind::Error),
              std::vector<QString>{QStringLiteral("Value must be between 1 and 2147483647")});
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("part.bin"))));
    EXPECT_FALSE(window.operationRunning()) << "the command is free again after the error";
    EXPECT_TRUE(Part<QAction>("goAction")->isEnabled());
}

// A window whose jobs pump events before every chunk (or once per interval, when
// one is given), counting each pump and letting a test act there.
class PumpedWindowTest : public WindowTest {
protected:
    MainWindow& CreatePumped(const std::vector<std::string>& arguments = {},
                             std::chrono::milliseconds interval = {}) {
        window_ = std::make_unique<MainWindow>(dialogs_, bufferedFiles_);
        window_->setEventPacing({interval, [this] {
                                     ++pumps_;
                                     if (onPump)
                                         onPump(pumps_);
                                 }});
        window_->finishCreation(arguments, nullptr);
        return *window_;
    }

    // Three pieces of 2 MB in the merge list and a new output.
    std::string PrepareMerge() {
        std::string whole;
        // Files of no series: the list merges as it stands.
        for (const char* n : {"first", "second", "third"}) {
            const std::string piece = Path(std::string(n) + ".bin");
            WriteFile(piece, RandomBytes(2048 * kKb));
            whole += ReadFile(piece);
            AddToMergeList(piece);
        }
        Part<FileNameEdit>("outputEdit")->setText(QString::fromStdString(Path("out.bin")));
        return whole;
    }

    BufferedFileSystem bufferedFiles_;
    std::function<void(int pump)> onPump;
    int pumps_ = 0;
};

TEST_F(PumpedWindowTest, CancelFromMenuWhileMergeRunsEndsItShorter) {
    CreatePumped();
    const std::string whole = PrepareMerge();
    onPump = [&](int call) {
        if (call == 5)
            Part<QAction>("cancelMergeAction")->trigger();
    };
    dialogs_.Answer(true);
    Part<QAction>("mergeAction")->trigger();
    EXPECT_TRUE(dialogs_.TextsOf(ScriptedDialogs::Kind::Dlg)
                    .back()
                    .startsWith(QStringLiteral("合并已取消")));
    const std::string out = ReadFile(Path("out.bin"));
    EXPECT_LT(out.size(), whole.size());
    EXPECT_EQ(out, whole.substr(0, out.size())) << "what was written is the start of the whole";
}

// A cancel given while no merge runs is no order for the next one.
// The split's pump paces the events after each piece as after each chunk, so
// many small pieces do not cost a repaint each.
TEST_F(PumpedWindowTest, SplitIntoManyPiecesProcessesEventsOncePerInterval) {
    const std::string source = Path("data.bin");
    WriteFile(source, RandomBytes(40 * kKb));
    CreatePumped({source}, std::chrono::hours(1));
    Part<QLineEdit>("sizeEdit")->setText(QStringLiteral("1"));
    dialogs_.Answer(true);
    Part<QAction>("goAction")->trigger();
    EXPECT_EQ(pumps_, 1);
    EXPECT_EQ(MergeItems().size(), 40u);
    EXPECT_EQ(MergeItems().back(), Path("data$bin.040"));
    EXPECT_EQ(Part<QTabWidget>("pages")->currentWidget(), Part<QWidget>("mergePage"));
    EXPECT_EQ(OutputName(), source);
}

// Both pages' cancel items follow one rule: live only while their own job runs.
TEST_F(PumpedWindowTest, EachCancelItemIsLiveOnlyWhileItsJobRuns) {
    CreatePumped();
    PrepareMerge();
    auto* cancelMerge = Part<QAction>("cancelMergeAction");
    auto* cancelCut = Part<QAction>("cancelCutAction");
    EXPECT_FALSE(cancelMerge->isEnabled());
    EXPECT_FALSE(cancelCut->isEnabled());
    bool mergeCancelLive = false;
    bool cutCancelLive = true;
    onPump = [&](int) {
        mergeCancelLive = cancelMerge->isEnabled();
        cutCancelLive = cancelCut->isEnabled();
    };
    dialogs_.Answer(true);
    Part<QAction>("mergeAction")->trigger();
    EXPECT_TRUE(mergeCancelLive);
    EXPECT_FALSE(cutCancelLive);
    EXPECT_FALSE(cancelMerge->isEnabled());
}

TEST_F(PumpedWindowTest, CancelBeforeTheMergeDoesNotCount) {
    CreatePumped();
    const std::string whole = PrepareMerge();
    Part<QAction>("cancelMergeAction")->trigger();
    dialogs_.Answer(true);
    Part<QAction>("mergeAction")->trigger();
    EXPECT_EQ(ReadFile(Path("out.bin")), whole);
}

TEST_F(PumpedWindowTest, SecondOperationIsHeldOffWhileOneRuns) {
    CreatePumped();
    const std::string whole = PrepareMerge();
    std::vector<bool> commandsEnabled;
    onPump = [&](int call) {
        if (call != 3)
            return;
        commandsEnabled = {Part<QAction>("mergeAction")->isEnabled(),
                           Part<QAction>("goAction")->isEnabled(),
                           Part<QAction>("cancelMergeAction")->isEnabled()};
        Part<QAction>("mergeAction")->trigger(); // would ask its confirmation again
        Part<QTabWidget>("pages")->setCurrentWidget(Part<QWidget>("cutPage"));
        Part<QAction>("goAction")->trigger();
    };
    dialogs_.Answer(true);
    Part<QAction>("mergeAction")->trigger();
    EXPECT_EQ(commandsEnabled, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(dialogs_.TextsOf(ScriptedDialogs::Kind::Dlg).size(), 2u)
        << "one confirmation and one end, nothing from the held-off commands";
    EXPECT_TRUE(dialogs_.TextsOf(ScriptedDialogs::Kind::Box).empty());
    EXPECT_EQ(ReadFile(Path("out.bin")), whole);
    EXPECT_TRUE(Part<QAction>("mergeAction")->isEnabled());
    EXPECT_TRUE(Part<QAction>("goAction")->isEnabled());
}

TEST_F(PumpedWindowTest, CloseDuringMergeWaitsForItsEndAndLosesNothing) {
    MainWindow& window = CreatePumped();
    const std::string whole = PrepareMerge();
    window.show();
    bool visibleAfterClose = false;
    onPump = [&](int call) {
        if (call != 3)
            return;
        Part<QAction>("quitAction")->trigger();
        visibleAfterClose = window.isVisible();
    };
    dialogs_.Answer(true);
    Part<QAction>("mergeAction")->trigger();
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_EQ(ReadFile(Path("out.bin")), whole);
    EXPECT_EQ(dialogs_.TextsOf(ScriptedDialogs::Kind::Dlg).back(),
              QString::fromStdString(kMergeDone));
    EXPECT_FALSE(window.isVisible()) << "closed once the merge returned";
}

// The page menu's cancel item stops a split (and only a split or extraction:
// the merge list's cancel leaves it running); the pieces written stay, and the
// window says so.
TEST_F(PumpedWindowTest, CancelFromPageMenuStopsTheSplitAndKeepsItsPieces) {
    const std::string source = Path("data.bin");
    WriteFile(source, RandomBytes(900 * kKb));
    CreatePumped({source});
    Part<QLineEdit>("sizeEdit")->setText(QStringLiteral("300"));
    std::vector<bool> cancelEnabled{Part<QAction>("cancelCutAction")->isEnabled()};
    onPump = [&](int call) {
        if (call == 2)
            Part<QAction>("cancelMergeAction")->trigger();
        if (MergeItems().size() == 2) {
            cancelEnabled.push_back(Part<QAction>("cancelCutAction")->isEnabled());
            Part<QAction>("cancelCutAction")->trigger();
        }
    };
    dialogs_.Answer(true);
    Part<QAction>("goAction")->trigger();
    cancelEnabled.push_back(Part<QAction>("cancelCutAction")->isEnabled());
    EXPECT_EQ(cancelEnabled, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(ReadFile(Path("data$bin.001")).size(), 300 * kKb);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("data$bin.003"))));
    const auto said = dialogs_.TextsOf(ScriptedDialogs::Kind::Dlg);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], QString::fromStdString(
                           "切割已取消 - 已写好的 1 个存盘文件保留: " + Path("data$bin.001") +
                           "; " + Path("data$bin.002") + " 只写了一部分"));
    // The checksum file lists the whole piece and marks the series unfinished.
    EXPECT_TRUE(said[1].startsWith(QStringLiteral("切割没有完成")));
}

// Esc cancels the running job, here an extraction, and the close asked for
// meanwhile shows in the title until the job has stopped and the window closes.
TEST_F(PumpedWindowTest, EscapeCancelsTheExtractionAndAPendingCloseShows) {
    const std::string source = Path("data.bin");
    WriteFile(source, RandomBytes(900 * kKb));
    MainWindow& window = CreatePumped({source});
    window.show();
    Part<QAction>("extractModeAction")->trigger();
    Part<FileNameEdit>("targetEdit")->setText(QString::fromStdString(Path("part.bin")));
    Part<QLineEdit>("sizeEdit")->setText(QStringLiteral("0"));
    Part<QLineEdit>("endEdit")->setText(QStringLiteral("800"));
    QString titleAfterClose;
    onPump = [&](int call) {
        if (call == 2) {
            Part<QAction>("quitAction")->trigger();
            titleAfterClose = window.windowTitle();
        }
        if (call == 4)
            emit Part<QShortcut>("cancelShortcut")->activated();
    };
    dialogs_.Answer(true);
    Part<QAction>("goAction")->trigger();
    EXPECT_TRUE(titleAfterClose.startsWith(QStringLiteral("待退出(Esc) - Zarvok")))
        << titleAfterClose.toStdString();
    const std::size_t kept = ReadFile(Path("part.bin")).size();
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, 800 * kKb);
    EXPECT_EQ(dialogs_.TextsOf(ScriptedDialogs::Kind::Dlg),
              std::vector<QString>{QString::fromStdString("截取已取消 - " + Path("part.bin") +
                                                          " 只含所截取的前 " +
                                                          std::to_string(kept / kKb) + " KB")});
    EXPECT_FALSE(window.isVisible()) << "closed once the extraction returned";
}

TEST_F(PumpedWindowTest, SplitKeepsWindowLiveBetweenChunks) {
    const std::string source = Path("data.bin");
    WriteFile(source, RandomBytes(900 * kKb));
    CreatePumped({source});
    Part<QLineEdit>("sizeEdit")->setText(QStringLiteral("300"));
    int pumps = 0;
    onPump = [&](int) { ++pumps; };
    dialogs_.Answer(true);
    Part<QAction>("goAction")->trigger();
    EXPECT_GT(pumps, 3);
    EXPECT_EQ(MergeItems().size(), 3u);
}

} // namespace
} // namespace zarvok::test
