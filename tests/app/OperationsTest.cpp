// Split, extraction and merge run from the window on real files; the window
// stays live meanwhile, holds off a second operation and closes afterwards.
#include "WindowFixture.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"

#include <QAction>
#include <QLineEdit>
#include <QTabWidget>
#include <cerrno>
#include <functional>

namespace zarvok::test {
namespace {

constexpr std::int64_t kKb = 1024;

// Copies through the buffer only (the kernel copy is refused), so a few MB give
// many chunks and many turns of the event pump.
class BufferedFileSystem : public FileSystem {
public:
    std::int64_t CopyRange(const FileHandle&, const FileHandle&, std::size_t) override {
        errno = EXDEV;
        return -1;
    }
};

// A window whose event pump runs before every chunk and lets a test act there.
class PumpedForm : public TForm1 {
public:
    using TForm1::TForm1;
    std::function<void(int call)> onPump;

    std::chrono::milliseconds EventInterval() const override { return {}; }
    void ProcessMessages() override {
        ++calls_;
        if (onPump)
            onPump(calls_);
        TForm1::ProcessMessages();
    }

private:
    int calls_ = 0;
};

TEST_F(WindowTest, DeviceSourceIsRefusedWithAMessage) {
    TForm1& form = Create({"/dev/zero"});
    form.Size1Edit->setText(QStringLiteral("1423")); // a device measures 0 KB
    dialogs_.Answer(true);
    form.CutFile->trigger();
    EXPECT_EQ(dialogs_.TextsOf(ScriptedDialogs::Kind::Message),
              std::vector<QString>{QStringLiteral("错误: 不能读文件:/dev/zero (不是普通文件)")});
    EXPECT_TRUE(form.ListItems().empty());
}

TEST_F(WindowTest, SplitFillsListAndTurnsToMergePageThenMergeRebuildsSource) {
    const std::string source = Path("data.bin");
    WriteFile(source, 5000 * kKb + 123);
    TForm1& form = Create({source});
    dialogs_.Answer(true);
    form.CutFile->trigger();

    const std::vector<std::string> pieces = {Path("data$bin.001"), Path("data$bin.002"),
                                             Path("data$bin.003"), Path("data$bin.004")};
    EXPECT_EQ(form.ListItems(), pieces);
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet3);
    EXPECT_EQ(form.CopyEditText(), source);
    EXPECT_EQ(ReadAll(pieces[0]).size(), 1423u * kKb);
    EXPECT_EQ(ReadAll(pieces[3]).size(), 5000u * kKb + 123 - 3 * 1423 * kKb);

    const std::string joined = Path("joined.bin");
    form.CopyEdit->setText(QString::fromStdString(joined));
    dialogs_.Answer(true);
    form.CopyFiles1->trigger();
    EXPECT_EQ(dialogs_.TextsOf(ScriptedDialogs::Kind::Dlg).back(), QStringLiteral("合并结束"));
    EXPECT_EQ(ReadAll(joined), ReadAll(source));
    EXPECT_TRUE(dialogs_.ScriptUsedUp());
}

TEST_F(WindowTest, ExtractCopiesTheRangeInKb) {
    const std::string source = Path("data.bin");
    WriteFile(source, 10 * kKb + 10);
    TForm1& form = Create({source});
    form.CutOnlyOne->trigger();
    form.SaveEdit->setText(QString::fromStdString(Path("part.bin")));
    form.Size1Edit->setText(QStringLiteral("2"));
    form.Size2Edit->setText(QStringLiteral("5"));
    dialogs_.Answer(true);
    form.CutFile->trigger();
    EXPECT_EQ(ReadAll(Path("part.bin")), ReadAll(source).substr(2 * kKb, 3 * kKb));
    EXPECT_TRUE(dialogs_.TextsOf(ScriptedDialogs::Kind::Error).empty());
    EXPECT_FALSE(form.OperationRunning());
}

TEST_F(WindowTest, ExtractWithEndBelowStartShowsRangeError) {
    const std::string source = Path("data.bin");
    WriteFile(source, 10 * kKb);
    TForm1& form = Create({source});
    form.CutOnlyOne->trigger();
    form.SaveEdit->setText(QString::fromStdString(Path("part.bin")));
    form.Size1Edit->setText(QStringLiteral("5"));
    form.Size2Edit->setText(QStringLiteral("2"));
    dialogs_.Answer(true);
    form.CutFile->trigger();
    EXPECT_EQ(dialogs_.TextsOf(ScriptedDialogs::Kind::Error),
              std::vector<QString>{QStringLiteral("Value must be between 1 and 2147483647")});
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("part.bin"))));
    EXPECT_FALSE(form.OperationRunning()) << "the command is free again after the error";
    EXPECT_TRUE(form.CutFile->isEnabled());
}

class PumpedWindowTest : public WindowTest {
protected:
    PumpedForm& CreatePumped(const std::vector<std::string>& arguments = {}) {
        auto form = std::make_unique<PumpedForm>(dialogs_, bufferedFiles_);
        PumpedForm& pumped = *form;
        form_ = std::move(form);
        pumped.FormCreate(arguments, nullptr);
        return pumped;
    }

    // Three pieces of 2 MB in the merge list and a new output.
    std::string PrepareMerge(TForm1& form) {
        std::string whole;
        for (const char* n : {"001", "002", "003"}) {
            const std::string piece = Path(std::string("big$bin.") + n);
            WriteFile(piece, 2048 * kKb);
            whole += ReadAll(piece);
            form.AddListItem(piece);
        }
        form.CopyEdit->setText(QString::fromStdString(Path("out.bin")));
        return whole;
    }

    BufferedFileSystem bufferedFiles_;
};

TEST_F(PumpedWindowTest, CancelFromMenuWhileMergeRunsEndsItShorter) {
    PumpedForm& form = CreatePumped();
    const std::string whole = PrepareMerge(form);
    form.onPump = [&](int call) {
        if (call == 5)
            form.CancelCopyMenu->trigger();
    };
    dialogs_.Answer(true);
    form.CopyFiles1->trigger();
    EXPECT_EQ(dialogs_.TextsOf(ScriptedDialogs::Kind::Dlg).back(), QStringLiteral("合并结束"));
    const std::string out = ReadAll(Path("out.bin"));
    EXPECT_LT(out.size(), whole.size());
    EXPECT_EQ(out, whole.substr(0, out.size())) << "what was written is the start of the whole";
}

TEST_F(PumpedWindowTest, SecondOperationIsHeldOffWhileOneRuns) {
    PumpedForm& form = CreatePumped();
    const std::string whole = PrepareMerge(form);
    std::vector<bool> commandsEnabled;
    form.onPump = [&](int call) {
        if (call != 3)
            return;
        commandsEnabled = {form.CopyFiles1->isEnabled(), form.CutFile->isEnabled(),
                           form.CancelCopyMenu->isEnabled()};
        form.CopyFiles1->trigger(); // would ask its confirmation again
        form.PageControl1->setCurrentWidget(form.TabSheet2);
        form.CutFile->trigger();
    };
    dialogs_.Answer(true);
    form.CopyFiles1->trigger();
    EXPECT_EQ(commandsEnabled, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(dialogs_.TextsOf(ScriptedDialogs::Kind::Dlg).size(), 2u)
        << "one confirmation and one end, nothing from the held-off commands";
    EXPECT_TRUE(dialogs_.TextsOf(ScriptedDialogs::Kind::Box).empty());
    EXPECT_EQ(ReadAll(Path("out.bin")), whole);
    EXPECT_TRUE(form.CopyFiles1->isEnabled());
    EXPECT_TRUE(form.CutFile->isEnabled());
}

TEST_F(PumpedWindowTest, CloseDuringMergeWaitsForItsEndAndLosesNothing) {
    PumpedForm& form = CreatePumped();
    const std::string whole = PrepareMerge(form);
    form.show();
    bool visibleAfterClose = false;
    form.onPump = [&](int call) {
        if (call != 3)
            return;
        form.ReturnToForm1->trigger();
        visibleAfterClose = form.isVisible();
    };
    dialogs_.Answer(true);
    form.CopyFiles1->trigger();
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_EQ(ReadAll(Path("out.bin")), whole);
    EXPECT_EQ(dialogs_.TextsOf(ScriptedDialogs::Kind::Dlg).back(), QStringLiteral("合并结束"));
    EXPECT_FALSE(form.isVisible()) << "closed once the merge returned";
}

TEST_F(PumpedWindowTest, SplitKeepsWindowLiveBetweenChunks) {
    const std::string source = Path("data.bin");
    WriteFile(source, 3000 * kKb);
    PumpedForm& form = CreatePumped({source});
    int pumps = 0;
    form.onPump = [&](int) { ++pumps; };
    dialogs_.Answer(true);
    form.CutFile->trigger();
    EXPECT_GT(pumps, 3);
    EXPECT_EQ(form.ListItems().size(), 3u);
}

} // namespace
} // namespace zarvok::test
