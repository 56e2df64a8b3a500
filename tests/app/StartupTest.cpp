// Start-up: a second copy is refused with a box; otherwise the window opens.
#include "app/Startup.h"

#include "ScriptedDialogs.h"
#include "app/MainWindow.h"
#include "app/Pictures.h"
#include "platform/qt/FileNameEdit.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zarvok::test {
namespace {

// How many main windows exist.
int MainWindows() {
    int count = 0;
    for (QWidget* widget : QApplication::allWidgets())
        count += qobject_cast<MainWindow*>(widget) != nullptr;
    return count;
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime_.isValid());
        previous_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", previous_); }

    QTemporaryDir runtime_;
    QByteArray previous_;
    ScriptedDialogs dialogs_;
};

TEST_F(StartupTest, SecondCopyIsRefusedWithBoxAndNoWindow) {
    const InstanceLock first = InstanceLock::Acquire(kInstanceName);
    ASSERT_EQ(first.result(), InstanceGuardResult::Acquired);

    bool desktopMade = false;
    StartupParts parts;
    parts.makeDesktopIntegration = [&] {
        desktopMade = true;
        return std::unique_ptr<DesktopIntegration>();
    };
    const auto program = StartProgram(dialogs_, {"some-file"}, parts);

    EXPECT_EQ(program, nullptr);
    ASSERT_EQ(dialogs_.asked().size(), 1u);
    const auto& box = dialogs_.asked().front();
    EXPECT_EQ(box.kind, ScriptedDialogs::Kind::Box);
    EXPECT_EQ(box.text, QStringLiteral("Program already running!"));
    EXPECT_EQ(box.caption, QStringLiteral("Warning!"));
    EXPECT_FALSE(box.withCancel);
    EXPECT_FALSE(desktopMade);
    EXPECT_EQ(MainWindows(), 0);
}

TEST_F(StartupTest, FirstCopyShowsWindowAndHoldsTheGuard) {
    QTemporaryDir folder;
    const std::string file = folder.filePath("a.txt").toStdString();
    auto program = StartProgram(dialogs_, {file}, {});

    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(dialogs_.asked().empty());
    ASSERT_NE(program->window, nullptr);
    EXPECT_EQ(MainWindows(), 1);
    EXPECT_TRUE(program->window->isVisible());
    EXPECT_EQ(program->window->sourceName(), file);
    EXPECT_EQ(InstanceLock::Acquire(kInstanceName).result(), InstanceGuardResult::AlreadyRunning);

    program.reset();
    EXPECT_EQ(MainWindows(), 0);
    EXPECT_EQ(InstanceLock::Acquire(kInstanceName).result(), InstanceGuardResult::Acquired)
        << "the guard ends with the program";
}

// The refused copy's box opens before any window: it, the About box and the file
// dialogs, which have no icon of their own, take the application's.
TEST_F(StartupTest, EveryWindowCarriesTheProgramsIconFromTheFirstBoxOn) {
    QApplication::setWindowIcon(QIcon());
    const InstanceLock first = InstanceLock::Acquire(kInstanceName);
    ASSERT_EQ(first.result(), InstanceGuardResult::Acquired);
    QImage iconOfTheBox;
    dialogs_.onAsked = [&](const ScriptedDialogs::Asked&) {
        iconOfTheBox = QApplication::windowIcon().pixmap(32, 32).toImage();
    };
    EXPECT_EQ(StartProgram(dialogs_, {}, {}), nullptr);
    ASSERT_EQ(dialogs_.asked().size(), 1u);
    EXPECT_EQ(iconOfTheBox, WindowIcon().pixmap(32, 32).toImage());
}

// Records what the window looked like when the desktop was attached and whether
// the window was still there when the desktop went.
class RecordingDesktop final : public DesktopIntegration {
public:
    struct Seen {
        std::string sourceAtAttach;
        bool attached = false;
        bool windowAliveAtDetach = false;
    };
    explicit RecordingDesktop(Seen& seen) : seen_(seen) {}
    ~RecordingDesktop() override { seen_.windowAliveAtDetach = !window_.isNull(); }
    void attach(MainWindow& window) override {
        seen_.attached = true;
        seen_.sourceAtAttach = window.sourceName();
        window_ = &window;
    }

private:
    Seen& seen_;
    QPointer<MainWindow> window_;
};

TEST_F(StartupTest, DesktopIsAttachedLastAndGoesBeforeTheWindow) {
    RecordingDesktop::Seen seen;
    StartupParts parts;
    parts.makeDesktopIntegration = [&] { return std::make_unique<RecordingDesktop>(seen); };
    auto program = StartProgram(dialogs_, {"some-file"}, parts);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(seen.attached);
    EXPECT_EQ(seen.sourceAtAttach, "some-file") << "after the command line was taken";
    program.reset();
    EXPECT_TRUE(seen.windowAliveAtDetach);
}

} // namespace
} // namespace zarvok::test
