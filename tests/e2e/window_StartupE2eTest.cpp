// The real program on a real X display without a notification area: its window,
// both pages, its command line, one copy only.
#include "XSession.h"
#include "zarvok/Version.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>

namespace zarvok::e2e {
namespace {

const QString kCaption =
    QStringLiteral("Zarvok ") + QLatin1String(kVersion) + QStringLiteral("版        1999.05");
const QString kWindowPattern =
    QStringLiteral("^Zarvok ") + QRegularExpression::escape(QLatin1String(kVersion));
const QString kAboutPattern = QStringLiteral("^关于Zarvok ") +
                              QRegularExpression::escape(QLatin1String(kVersion)) +
                              QStringLiteral("版$");

// A point of the cut page, in front at start, that opens the page menu.
constexpr int kCutPageX = 152;
constexpr int kCutPageY = 142;

class WindowE2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session_.Ready()) << session_.Error().toStdString();
        ASSERT_TRUE(folder_.isValid());
        QDir().mkpath(QStringLiteral(ZARVOK_ARTIFACTS_DIR));
    }

    static QString Artifact(const QString& name) {
        return QStringLiteral(ZARVOK_ARTIFACTS_DIR "/") + name;
    }

    // The window's X properties of this name.
    QString Property(unsigned long window, const QString& name) {
        return session_.Run(QStringLiteral("xprop"),
                            {QStringLiteral("-id"), QString::number(window), name});
    }

    // Closes the window with Alt+F4, as a user would; true when its program ended.
    bool CloseWithAltF4(unsigned long window, QProcess& program) {
        session_.Activate(window);
        session_.KeysToFocus({QStringLiteral("alt+F4")});
        return WaitForExit(program);
    }

    // The windows the window manager manages, from the bottom to the top.
    QList<unsigned long> Stacking() {
        const QString list =
            session_.Run(QStringLiteral("xprop"),
                         {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        QList<unsigned long> windows;
        for (const QString& id : list.section(QLatin1Char('#'), 1).split(QLatin1Char(',')))
            windows << id.trimmed().toULong(nullptr, 16);
        return windows;
    }

    XSession session_;
    QTemporaryDir folder_;
};

// The window in the language of the locale it starts in.
struct WindowLanguage {
    const char* name;
    QMap<QString, QString> environment;
    QString caption;
};

class WindowLanguageE2eTest : public WindowE2eTest,
                              public testing::WithParamInterface<WindowLanguage> {};

TEST_P(WindowLanguageE2eTest, ShowsCaptionSizeAndBothPages) {
    const WindowLanguage& language = GetParam();
    auto program =
        session_.Start(QStringLiteral(ZARVOK_PROGRAM), {}, folder_.path(), language.environment);
    const unsigned long window = session_.WaitForWindow(kWindowPattern);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(session_.Title(window), language.caption);
    EXPECT_EQ(session_.ClientSize(window), QSize(281, 280));

    const QString suffix = QLatin1String(language.name) + QStringLiteral(".png");
    const QString cutPage = Artifact(QStringLiteral("cut-page-") + suffix);
    ASSERT_TRUE(session_.Screenshot(window, cutPage));
    std::cout << "cut page: " << cutPage.toStdString() << std::endl;

    // The merge tab is the first one, at the left of the tab row.
    const QString mergePage = Artifact(QStringLiteral("merge-page-") + suffix);
    // The white of the empty merge list, larger than the cut page's edits, tells
    // it is shown.
    const QString white = QStringLiteral("#ffffff");
    const int cutWhite = PixelsOfColour(cutPage, white);
    session_.Click(window, 30, 10);
    for (int attempt = 0; attempt < 100; ++attempt) {
        ASSERT_TRUE(session_.Screenshot(window, mergePage));
        if (PixelsOfColour(mergePage, white) > cutWhite + 10000)
            break;
    }
    std::cout << "merge page: " << mergePage.toStdString() << std::endl;

    for (const QString& page : {cutPage, mergePage}) {
        SCOPED_TRACE(page.toStdString());
        EXPECT_GT(ColourCount(page), 50) << "a page of several colours, not a blank";
        // The captions of the labels are drawn in teal.
        EXPECT_GT(PixelsOfColour(page, QStringLiteral("#008080")), 100);
    }
    EXPECT_GT(PixelsOfColour(mergePage, white), cutWhite + 10000);

    // The page menu's exit command ends the program. Right click between the
    // merge list and the label below it.
    session_.Click(window, 202, 172, 3);
    session_.KeysToFocus({QStringLiteral("x")});
    ASSERT_TRUE(WaitForExit(*program));
    EXPECT_EQ(program->exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Locales, WindowLanguageE2eTest,
                         testing::Values(WindowLanguage{"zh_CN", {}, kCaption},
                                         WindowLanguage{
                                             "en",
                                             {{QStringLiteral("LANG"), QStringLiteral("C")},
                                              {QStringLiteral("LANGUAGE"), QString()}},
                                             QStringLiteral("Zarvok ") + QLatin1String(kVersion) +
                                                 QStringLiteral("        1999.05")}),
                         [](const testing::TestParamInfo<WindowLanguage>& info) {
                             return std::string(info.param.name);
                         });

// A box of the program, as the window manager shows it: its caption, the
// program's icon, and no maximise.
TEST_F(WindowE2eTest, ErrorBoxCarriesTheIconAndCannotBeMaximised) {
    auto program = session_.Start(QStringLiteral(ZARVOK_PROGRAM), {}, folder_.path());
    const unsigned long window = session_.WaitForWindow(kWindowPattern);
    ASSERT_NE(window, 0u);
    // From the source field to the size field, whose text the key replaces.
    session_.Activate(window);
    session_.KeysToFocus({QStringLiteral("Tab"), QStringLiteral("x")});
    const unsigned long box = session_.WaitForWindow(QStringLiteral("^Zarvok For Windows"));
    ASSERT_NE(box, 0u);
    const QString boxPicture = Artifact(QStringLiteral("error-box.png"));
    ASSERT_TRUE(session_.Screenshot(box, boxPicture));
    std::cout << "error box: " << boxPicture.toStdString() << std::endl;

    const QString id = QString::number(box);
    const QString actions =
        session_.Run(QStringLiteral("xprop"),
                     {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
    EXPECT_TRUE(actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE"))) << actions.toStdString();
    EXPECT_FALSE(actions.contains(QStringLiteral("MAXIMIZE"))) << actions.toStdString();
    const QString icon = session_.Run(QStringLiteral("xprop"),
                                      {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_ICON")});
    EXPECT_TRUE(icon.contains(QStringLiteral("Icon (32 x 32)"))) << icon.left(200).toStdString();

    session_.Keys(box, {QStringLiteral("Return")});
    ASSERT_TRUE(CloseWithAltF4(window, *program));
}

TEST_F(WindowE2eTest, SecondStartWarnsAndExitsWhileFirstRuns) {
    auto first = session_.Start(QStringLiteral(ZARVOK_PROGRAM), {}, folder_.path());
    const unsigned long window = session_.WaitForWindow(kWindowPattern);
    ASSERT_NE(window, 0u);

    auto second = session_.Start(QStringLiteral(ZARVOK_PROGRAM), {QStringLiteral("file.txt")},
                                 folder_.path());
    const unsigned long box = session_.WaitForWindow(QStringLiteral("^Warning!$"));
    ASSERT_NE(box, 0u);
    EXPECT_EQ(session_.Title(box), QStringLiteral("Warning!"));
    const QString boxPicture = Artifact(QStringLiteral("already-running.png"));
    ASSERT_TRUE(session_.Screenshot(box, boxPicture));
    std::cout << "warning box: " << boxPicture.toStdString() << std::endl;

    session_.Keys(box, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForExit(*second));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(session_.Title(window), kCaption);

    ASSERT_TRUE(CloseWithAltF4(window, *first));
}

TEST_F(WindowE2eTest, SecondStartsBoxShowsAboveAFirstCopyThatStaysOnTop) {
    auto first = session_.Start(QStringLiteral(ZARVOK_PROGRAM), {}, folder_.path());
    const unsigned long before = session_.WaitForWindow(kWindowPattern);
    ASSERT_NE(before, 0u);
    session_.Click(before, kCutPageX, kCutPageY, 3);
    session_.KeysToFocus({QStringLiteral("s")});
    // The window is made anew, in front of the others.
    unsigned long window = 0;
    ASSERT_TRUE(WaitUntil([&] {
        window = session_.WaitForWindow(kWindowPattern);
        return window != before &&
               Property(window, QStringLiteral("_NET_WM_STATE")).contains("_NET_WM_STATE_ABOVE");
    }));

    auto second = session_.Start(QStringLiteral(ZARVOK_PROGRAM), {}, folder_.path());
    const unsigned long box = session_.WaitForWindow(QStringLiteral("^Warning!$"));
    ASSERT_NE(box, 0u);
    EXPECT_TRUE(WaitUntil([&] {
        return Property(box, QStringLiteral("_NET_WM_STATE")).contains("_NET_WM_STATE_ABOVE");
    })) << "the box stays on top too";
    EXPECT_TRUE(WaitUntil([&] {
        const QList<unsigned long> stacking = Stacking();
        return stacking.contains(window) && stacking.indexOf(box) > stacking.indexOf(window);
    })) << "the box is above the window";
    const QString shot = Artifact(QStringLiteral("already-running-on-top.png"));
    session_.Run(QStringLiteral("import"),
                 {QStringLiteral("-window"), QStringLiteral("root"), shot});
    std::cout << "warning box over the window that stays on top: " << shot.toStdString()
              << std::endl;

    session_.Keys(box, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForExit(*second));
    EXPECT_EQ(second->exitCode(), 0);
    ASSERT_TRUE(CloseWithAltF4(window, *first));
}

// Stock GNOME has no notification area: the page menu carries the About box.
TEST_F(WindowE2eTest, WithoutATrayThePageMenuOpensTheAboutBox) {
    auto program = session_.Start(QStringLiteral(ZARVOK_PROGRAM), {}, folder_.path());
    const unsigned long window = session_.WaitForWindow(kWindowPattern);
    ASSERT_NE(window, 0u);
    session_.Click(window, kCutPageX, kCutPageY, 3);
    session_.KeysToFocus({QStringLiteral("b")});
    const unsigned long about = session_.WaitForWindow(kAboutPattern);
    ASSERT_NE(about, 0u);
    const QString shot = Artifact(QStringLiteral("about-without-tray.png"));
    session_.Run(QStringLiteral("import"),
                 {QStringLiteral("-window"), QStringLiteral("root"), shot});
    std::cout << "about box from the page menu: " << shot.toStdString() << std::endl;
}

// A file whose name is one of Qt's own options reaches the window after "--",
// while Qt still takes its options before it; the page menu's Go cuts the file.
TEST_F(WindowE2eTest, FileAfterTheEndOfOptionsIsTakenWhateverItsName) {
    const QString name = QStringLiteral("-reverse");
    QFile source(folder_.filePath(name));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(QByteArray(2000 * 1024 + 77, 'z'));
    source.close();

    auto program = session_.Start(
        QStringLiteral(ZARVOK_PROGRAM),
        {QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--"), name},
        folder_.path());
    const unsigned long window = session_.WaitForWindow(kWindowPattern);
    ASSERT_NE(window, 0u);
    session_.Click(window, kCutPageX, kCutPageY, 3);
    session_.KeysToFocus({QStringLiteral("g")});
    ASSERT_NE(session_.AnswerBox(QStringLiteral("^注意\\.\\.\\.$")), 0u)
        << "Go asks before it cuts";
    const QString piece1 = folder_.filePath(name + QStringLiteral(".001"));
    const QString piece2 = folder_.filePath(name + QStringLiteral(".002"));
    EXPECT_TRUE(WaitUntil([&] {
        return QFileInfo(piece1).size() == 1423 * 1024 &&
               QFileInfo(piece2).size() == (2000 - 1423) * 1024 + 77;
    })) << "the file was cut into two pieces";
}

} // namespace
} // namespace zarvok::e2e
