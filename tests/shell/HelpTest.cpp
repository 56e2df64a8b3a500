/*
 * Checks how the help page is looked up and opened, then the page the build produced. The lookup
 * tests work in a temporary installation prefix, with the XDG data variables pointed beside it,
 * and put pages where the lookup should find them. Opening goes through a recorder, so no viewer
 * starts and the requested URLs can be compared. The page tests read the built file through a path
 * macro and check its text and markup.
 */
#include "FileBytes.h"
#include "ProgramTexts.h"
#include "RecordingDesktopServices.h"
#include "shell/HelpLocator.h"
#include "zarvok/Version.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace zarvok;

namespace {

// A small page at path, in folders made for it.
void writePage(const QString& path) {
    // A failed assertion here leaves only this helper; the calling test runs on.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    test::WriteFile(QFile::encodeName(path).toStdString(), "<!DOCTYPE html>");
}

QByteArray readAll(const char* path) {
    return QByteArray::fromStdString(test::ReadFile(path));
}

// A program folder inside an installation prefix, and data folders of its own,
// so the user's real folders play no part.
class HelpLookup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        // Saved before being overwritten, because the environment belongs to the whole process and
        // TearDown has to put it back for later tests.
        savedDataHome = qgetenv("XDG_DATA_HOME");
        savedDataDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath("home-data")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(root.filePath("system-data")));
        // The program sits one level below the prefix, so the share folder beside it also falls
        // inside the temporary folder.
        programDir = root.filePath("prefix/bin");
        ASSERT_TRUE(QDir().mkpath(programDir));
    }
    void TearDown() override {
        qputenv("XDG_DATA_HOME", savedDataHome);
        qputenv("XDG_DATA_DIRS", savedDataDirs);
    }

    QTemporaryDir root;
    QString programDir;
    QByteArray savedDataHome;
    QByteArray savedDataDirs;
};

TEST_F(HelpLookup, LooksNextToTheProgramThenInTheShareFolders) {
    // No page exists yet: the candidates are listed whether or not they are there. The comparison
    // is textual, so a path still containing "bin/.." would fail.
    EXPECT_EQ(HelpFileCandidates(programDir),
              (QStringList{root.filePath("prefix/bin/zarvok.html"),
                           root.filePath("prefix/share/zarvok/zarvok.html"),
                           root.filePath("home-data/zarvok/zarvok.html"),
                           root.filePath("system-data/zarvok/zarvok.html")}));
}

TEST_F(HelpLookup, TakesTheFirstThatExists) {
    const QStringList candidates = HelpFileCandidates(programDir);
    EXPECT_EQ(FindHelpFile(programDir), QString());
    // Filled from the last candidate to the first, so each new page has to win over those already
    // written. In the other order the first page would be found every time and the order would go
    // untested. With four candidates, i runs from 3 down to 0.
    for (qsizetype i = candidates.size() - 1; i >= 0; --i) {
        writePage(candidates[i]);
        EXPECT_EQ(FindHelpFile(programDir), candidates[i]);
    }
}

TEST_F(HelpLookup, AFolderOfThatNameIsNoHelpFile) {
    // The folder takes the path of the first candidate, so a lookup that only asked whether the
    // path exists would stop here instead of going on to the share folder.
    ASSERT_TRUE(QDir().mkpath(programDir + "/zarvok.html"));
    writePage(root.filePath("prefix/share/zarvok/zarvok.html"));
    EXPECT_EQ(FindHelpFile(programDir), root.filePath("prefix/share/zarvok/zarvok.html"));
}

// The tests run in a Chinese locale: its page comes before the English one,
// which stays the fallback.
TEST_F(HelpLookup, PrefersThePageOfTheProgramsLanguage) {
    writePage(programDir + "/zarvok.html");
    EXPECT_EQ(FindHelpFile(programDir), programDir + "/zarvok.html");
    // The Chinese page is in a later place than the English one beside the program, so language
    // has to outrank place.
    writePage(root.filePath("prefix/share/zarvok/zarvok.zh_CN.html"));
    EXPECT_EQ(FindHelpFile(programDir), root.filePath("prefix/share/zarvok/zarvok.zh_CN.html"));
}

TEST_F(HelpLookup, OpensTheHelpPageWithTheDesktopsViewer) {
    writePage(root.filePath("prefix/share/zarvok/zarvok.html"));
    RecordingDesktopServices desktop;
    EXPECT_TRUE(OpenHelpFile(desktop, programDir));
    // Comparing the whole list also proves that the page was opened just once.
    EXPECT_EQ(desktop.urls,
              QList<QUrl>{QUrl::fromLocalFile(root.filePath("prefix/share/zarvok/zarvok.html"))});
}

TEST_F(HelpLookup, MissingHelpOpensNothingAndSaysNothing) {
    RecordingDesktopServices desktop;
    // The recorder answers true to any URL, so false can only come from the failed lookup.
    EXPECT_FALSE(OpenHelpFile(desktop, programDir));
    EXPECT_TRUE(desktop.urls.isEmpty());
}

// The page the build made from its template, as installed and shown.
QByteArray builtHelp() {
    return readAll(ZARVOK_BUILT_HELP);
}

TEST(HelpPage, SitsNextToTheBuiltProgramWithTheVersionFilledIn) {
    QByteArray expected = readAll(ZARVOK_HELP_TEMPLATE);
    // Without the placeholder the replacement below would change nothing, and the comparison would
    // no longer show that a version was filled in.
    ASSERT_TRUE(expected.contains("@PROJECT_VERSION@"));
    expected.replace("@PROJECT_VERSION@", kVersion);
    EXPECT_FALSE(builtHelp().isEmpty());
    EXPECT_EQ(builtHelp(), expected);
    EXPECT_TRUE(QString::fromUtf8(builtHelp())
                    .contains(QStringLiteral("<title>Zarvok ") + QLatin1String(kVersion)));
    RecordingDesktopServices desktop;
    // The built page's own folder is passed as the program folder, so the page is found as the one
    // next to the program.
    EXPECT_TRUE(OpenHelpFile(desktop, QFileInfo(QStringLiteral(ZARVOK_BUILT_HELP)).path()));
    EXPECT_EQ(desktop.urls, QList<QUrl>{QUrl::fromLocalFile(ZARVOK_BUILT_HELP)});
}

TEST(HelpPage, IsWellFormedSelfContainedUtf8) {
    const QByteArray bytes = builtHelp();
    // A decoder object remembers invalid input, whereas QString::fromUtf8 would quietly put
    // replacement characters in its place.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    ASSERT_FALSE(decoder.hasError());

    // An XML reader is stricter than a browser: each element must be closed, so the page has to
    // write "<meta .../>".
    QXmlStreamReader xml(bytes);
    QStringList anchors;
    QStringList links;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                if (attribute.name() == u"id") {
                    anchors << attribute.value().toString();
                }
                if (attribute.name() == u"href" || attribute.name() == u"src") {
                    // Only collected here and checked after the loop, since a link may come before
                    // the anchor it points to.
                    links << attribute.value().toString();
                }
            }
            EXPECT_NE(xml.name(), u"script");
            EXPECT_NE(xml.name(), u"link");
            EXPECT_NE(xml.name(), u"img");
        }
    }
    // The loop also ends at a parse error, which leaves both lists incomplete, so this has to be
    // ruled out before the links are judged.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line "
                                 << xml.lineNumber();
    // Every link stays on the page and leads somewhere on it.
    for (const QString& link : links) {
        ASSERT_TRUE(link.startsWith(u'#')) << link.toStdString();
        // The leading '#' is dropped before the comparison: "#split" needs an element whose id is
        // "split".
        EXPECT_TRUE(anchors.contains(link.mid(1))) << link.toStdString();
    }
    EXPECT_TRUE(text.contains(QStringLiteral("<meta charset=\"utf-8\"/>")));
    EXPECT_TRUE(text.contains(QStringLiteral("lang=\"zh-CN\"")));
}

TEST(HelpPage, ExplainsWhatTheProgramOffers) {
    const QString text = QString::fromUtf8(builtHelp());
    // The phrases are sought in the raw markup, so captions carry their <u> tags and a change of
    // tagging alone makes them fail.
    const char* const expected[] = {
        // the presets and their sizes
        "2.88M", "2846 KB", "1.44M", "1423 KB", "1.20M", "1184 KB", "720K", "713 KB", "360K",
        "353 KB",
        // the disk question, the piece names and merging back
        test::kDiskFull.c_str(), "report$doc.001", "report.doc", "<u>C</u>执行文件合并",
        // split and extract commands
        "<u>G</u>o,进行切割", "<u>G</u>o,执行截取",
        // tray, drops, verb
        "<u>S</u>显示主画面", "<u>x</u>退出程序", "<u>S</u>保持在最前面", "拖放", test::kSplitVerb,
        "<u>A</u>将功能添加到系统菜单", "<u>D</u>将功能从系统菜单中删除"};
    for (const char* phrase : expected) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(phrase))) << phrase;
    }
}

// A menu shows "&H帮助" as "H帮助" with the H underlined; so does the page.
TEST(HelpPage, ShowsMenuCaptionsAsTheMenusShowThem) {
    const QString text = QString::fromUtf8(builtHelp());
    EXPECT_FALSE(text.contains(QStringLiteral("&amp;"))) << "an access-key marker shows as '&'";
    // The lazy match ends at the first closing tag; a greedy one would join several items on a
    // line into one.
    const QRegularExpression menuItem(QStringLiteral("<span class=\"menu\">(.*?)</span>"));
    // Exactly one underlined letter and no other tag: "<u>H</u>帮助" passes, a bare "H帮助" does not.
    const QRegularExpression accessKey(QStringLiteral("^[^<]*<u>[A-Za-z]</u>[^<]*$"));
    int items = 0;
    for (const QRegularExpressionMatch& item : menuItem.globalMatch(text)) {
        ++items;
        EXPECT_TRUE(accessKey.match(item.captured(1)).hasMatch()) << item.captured(1).toStdString();
    }
    // Guards against a changed class name, with which the loop would find nothing and check
    // nothing.
    EXPECT_GE(items, 18);
}

} // namespace
