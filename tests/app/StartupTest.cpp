// Start-up: a second copy is refused with a box; otherwise the window opens.
#include "app/Startup.h"

#include "PrivateRuntimeDir.h"
#include "ScriptedDialogs.h"
#include "app/MainWindow.h"
#include "app/Pictures.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/FileNameEdit.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace zarvok::test {
namespace {

// The name in one of the window's name fields.
std::string NameIn(const MainWindow& window, const char* field) {
    return window.findChild<FileNameEdit*>(QString::fromLatin1(field))->Name();
}

// How many main windows exist.
int MainWindows() {
    int count = 0;
    for (QWidget* widget : QApplication::allWidgets())
        count += qobject_cast<MainWindow*>(widget) != nullptr;
    return count;
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(runtime_.isValid()); }

    PrivateRuntimeDir runtime_;
    ScriptedDialogs dialogs_;
};

TEST_F(StartupTest, SecondCopyIsRefusedWithBoxAndNoWindow) {
    const InstanceLock first = InstanceLock::Acquire(kInstanceName);
    ASSERT_EQ(first.Outcome(), InstanceGuardResult::Acquired);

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

// What the real boxes look like when they open; each is answered OK.
class BoxWatcher {
public:
    BoxWatcher() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            texts.push_back(box->text());
            onTop.push_back(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            box->button(QMessageBox::Ok)->click();
        });
        timer_.start();
    }

    std::vector<QString> texts;
    std::vector<bool> onTop;

private:
    QTimer timer_;
};

// The first copy's window may stay on top; the box of a refused start belongs to
// no window that could bring it to the front, so it stays above every window.
// A box of the window goes with its window.
TEST_F(StartupTest, BoxOfARefusedStartStaysAboveEveryWindow) {
    const InstanceLock first = InstanceLock::Acquire(kInstanceName);
    ASSERT_EQ(first.Outcome(), InstanceGuardResult::Acquired);
    QtDialogs dialogs(kApplicationTitle);
    BoxWatcher boxes;
    EXPECT_EQ(StartProgram(dialogs, {}, {}), nullptr);
    QWidget window;
    window.show();
    dialogs.MessageBox(&window, QStringLiteral("of the window"), QStringLiteral("Caption"), false);

    EXPECT_EQ(boxes.texts, (std::vector<QString>{"Program already running!", "of the window"}));
    EXPECT_EQ(boxes.onTop, (std::vector<bool>{true, false}));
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
    EXPECT_EQ(NameIn(*program->window, "sourceEdit"), file);
    EXPECT_EQ(InstanceLock::Acquire(kInstanceName).Outcome(), InstanceGuardResult::AlreadyRunning);

    program.reset();
    EXPECT_EQ(MainWindows(), 0);
    EXPECT_EQ(InstanceLock::Acquire(kInstanceName).Outcome(), InstanceGuardResult::Acquired)
        << "the guard ends with the program";
}

// The refused copy's box opens before any window: it, the About box and the file
// dialogs, which have no icon of their own, take the application's.
TEST_F(StartupTest, EveryWindowCarriesTheProgramsIconFromTheFirstBoxOn) {
    QApplication::setWindowIcon(QIcon());
    const InstanceLock first = InstanceLock::Acquire(kInstanceName);
    ASSERT_EQ(first.Outcome(), InstanceGuardResult::Acquired);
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
        seen_.sourceAtAttach = NameIn(window, "sourceEdit");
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
