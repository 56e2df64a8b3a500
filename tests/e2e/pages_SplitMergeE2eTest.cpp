// The real program split a file from the page menu and merged the pieces back
// from the merge list's menu, driven with the mouse and keys on an X display.
#include "XSession.h"
#include "zarvok/Version.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace zarvok::e2e {
namespace {

// Where the pages start inside the window: below the tab row.
constexpr int kPageLeft = 2;
constexpr int kPageTop = 27;

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits until every file has the size given.
bool WaitForFiles(const std::vector<std::pair<QString, qint64>>& files) {
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        bool all = true;
        for (const auto& [path, size] : files)
            all = all && QFile(path).size() == size;
        if (all)
            return true;
        QThread::msleep(50);
    }
    return false;
}

// In a dotted folder, as mktemp and versioned folders make them: the pieces land
// beside the source.
TEST(PagesE2eTest, SplitFromPageMenuThenMergeUnderNewName) {
    XSession session;
    ASSERT_TRUE(session.Ready()) << session.Error().toStdString();
    QTemporaryDir top;
    ASSERT_TRUE(QDir(top.path()).mkpath(QStringLiteral("tmp.AbC123/v1.2")));
    const QDir folder(top.filePath(QStringLiteral("tmp.AbC123/v1.2")));
    const QString source = folder.filePath(QStringLiteral("data.bin"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes(3000 * 1024 + 77, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 31 / 7);
        file.write(bytes);
    }

    auto program = session.Start(QStringLiteral(ZARVOK_PROGRAM), {source}, folder.path());
    const unsigned long window = session.WaitForWindow(
        QStringLiteral("^Zarvok ") + QRegularExpression::escape(QLatin1String(kVersion)));
    ASSERT_NE(window, 0u);

    // Right click on an empty part of the cut page, then Go by its access key.
    session.Click(window, kPageLeft + 150, kPageTop + 115, 3);
    session.KeysToFocus({QStringLiteral("g")});
    ASSERT_NE(session.AnswerBox(QStringLiteral("^注意\\.\\.\\.$")), 0u);

    const QString piece1 = folder.filePath(QStringLiteral("data$bin.001"));
    const QString piece2 = folder.filePath(QStringLiteral("data$bin.002"));
    const QString piece3 = folder.filePath(QStringLiteral("data$bin.003"));
    ASSERT_TRUE(WaitForFiles(
        {{piece1, 1423 * 1024}, {piece2, 1423 * 1024}, {piece3, (3000 - 2 * 1423) * 1024 + 77}}));

    // The merge page is in front now: a new output name, then the merge from the
    // list's menu, confirmed, and its end acknowledged.
    const QString joined = folder.filePath(QStringLiteral("joined.bin"));
    session.Click(window, kPageLeft + 100, kPageTop + 180);
    session.KeysToFocus({QStringLiteral("ctrl+a")});
    session.Type(window, joined);
    session.Click(window, kPageLeft + 130, kPageTop + 70, 3);
    session.KeysToFocus({QStringLiteral("c")});
    ASSERT_NE(session.AnswerBox(QStringLiteral("^警告$")), 0u);
    ASSERT_NE(session.AnswerBox(QStringLiteral("^信息$")), 0u);

    ASSERT_TRUE(WaitForFiles({{joined, QFile(source).size()}}));
    EXPECT_EQ(Contents(joined), Contents(source));

    // The page menu's exit command, from a free spot of the merge page.
    session.Click(window, kPageLeft + 200, kPageTop + 145, 3);
    session.KeysToFocus({QStringLiteral("x")});
    ASSERT_TRUE(WaitForExit(*program));
    EXPECT_EQ(program->exitCode(), 0);
}

} // namespace
} // namespace zarvok::e2e
