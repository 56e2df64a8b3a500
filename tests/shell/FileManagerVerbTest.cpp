/*
 * Tests the files that put the program's two verbs, split and merge series, into file managers'
 * menus. Each test adds or removes them in TemporaryHomes and then looks at the bytes, modes and
 * folders on disk. Exec lines are read back through desktop_entry, so they are judged by the
 * command a launcher would build. The quoting functions come first, then adding, replacing and
 * removing, then the program paths that are refused, and last the choice of the home folders from
 * the environment.
 */
#include "shell/FileManagerVerb.h"

#include "DesktopEntryExec.h"
#include "ProgramTexts.h"
#include "VerbTestSupport.h"
#include "shell/ExecQuoting.h"
#include "shell/VerbFileTexts.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

using namespace zarvok;
using namespace zarvok::test;

namespace {

// Holds no character that needs escaping, so it appears unchanged in each format and can be
// searched for as plain bytes. Nothing has to exist there, as the tests never start it.
const QString kProgram = QStringLiteral("/opt/zarvok/bin/zarvok");

// Uses lstat, so a link reports its own mode and not its target's. The mask drops the file type
// and keeps the permission, set-id and sticky bits. The result is 0 when there is no such entry.
mode_t modeOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return 0;
    }
    return info.st_mode & 07777;
}

// The order is part of the contract: one test compares this list with FileManagerVerbFiles element
// by element, and another pairs the files of two homes by index.
QStringList allVerbFiles(const TemporaryHomes& home) {
    return QStringList{home.kdeServiceMenu(), home.fileManagerAction()} + home.scripts() +
           QStringList{home.mergeAction()} + home.mergeScripts();
}

// --- quoting ---------------------------------------------------------------

struct QuotingCase {
    const char* argument;
    const char* written;
};

TEST(DesktopExecArgument, EscapesForQuotingThenForTheKeyFile) {
    // Two layers are applied in turn. For a quote in the path, Exec quoting writes \" and the key
    // file then doubles the backslash, giving \\" in the file. A backslash becomes two and then
    // four. The last row needs the x delimiter because its text contains )" itself.
    const QuotingCase cases[] = {
        {"/usr/bin/zarvok", R"("/usr/bin/zarvok")"},
        {"/a b/c", R"("/a b/c")"},
        {R"(/a"b)", R"("/a\\"b")"},
        {"/a`b", R"("/a\\`b")"},
        {"/a$b", R"("/a\\$b")"},
        {R"(/a\b)", R"("/a\\\\b")"},
        {"/100%", R"("/100%%")"},
        {"/it's;&&|<>~#*?()", R"x("/it's;&&|<>~#*?()")x"},
    };
    for (const QuotingCase& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(DesktopExecArgument(QString::fromUtf8(c.argument)), QString::fromUtf8(c.written));
    }
}

TEST(DesktopExecArgument, RefusesControlCharacters) {
    // Besides the usual three, the loop takes both ends of the control range, 1 and 0x1f, and
    // 0x7f, which lies just above the printable characters.
    for (const char16_t control :
         {u'\n', u'\r', u'\t', char16_t(1), char16_t(0x1f), char16_t(0x7f)}) {
        SCOPED_TRACE(int(control));
        EXPECT_FALSE(DesktopExecArgument(QStringLiteral("/opt/a") + QChar(control) + "b"));
    }
}

TEST(DesktopExecArgument, EveryPrintableCharacterSurvivesALauncher) {
    QString everything = QStringLiteral("/");
    // Adds 0x20 to 0x7e, 95 characters. Both '%' and '=' are among them: this function can spell
    // them, although VerbRefusalText refuses a program path that holds one.
    for (char16_t c = 0x20; c < 0x7f; ++c) {
        everything += QChar(c);
    }
    everything += QString::fromUtf8(kSplitVerb);
    const std::optional<QString> written = DesktopExecArgument(everything);
    ASSERT_TRUE(written);
    const auto command =
        desktop_entry::CommandForFile(*written + QStringLiteral(" %f"), QStringLiteral("/x"));
    ASSERT_TRUE(command);
    // A full round trip: what was written, read back through unescaping, splitting and expansion,
    // must be one argument equal to the input, followed by the file.
    EXPECT_EQ(*command, (QStringList{everything, QStringLiteral("/x")}));
}

TEST(ShellSingleQuoted, KeepsEveryCharacterLiteral) {
    EXPECT_EQ(ShellSingleQuoted(QStringLiteral("/a b")), QStringLiteral("'/a b'"));
    // Nothing can be escaped inside single quotes, so the quotes are closed, an escaped quote is
    // added and they are opened again: 'it' then \' then 's'.
    EXPECT_EQ(ShellSingleQuoted(QStringLiteral("it's")), QStringLiteral("'it'\\''s'"));
    EXPECT_EQ(ShellSingleQuoted(QStringLiteral("$(x)`y`\n")), QStringLiteral("'$(x)`y`\n'"));
}

// --- the files -------------------------------------------------------------

TEST(FileManagerVerb, NamesEveryFileInTheUsersFolders) {
    TemporaryHomes home;
    // Nothing has been added yet: the list follows from the homes alone, so it can be used before
    // the files exist.
    EXPECT_EQ(FileManagerVerbFiles(home.homes), allVerbFiles(home));
}

TEST(FileManagerVerb, KdeServiceMenuOffersTheVerbForEveryFile) {
    TemporaryHomes home;
    ASSERT_TRUE(AddFileManagerVerb(kProgram, home.homes));

    const auto entry = desktop_entry::Parse(readAll(home.kdeServiceMenu()));
    ASSERT_TRUE(entry);
    const auto main = entry->value(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(main.value("Type"), "Service");
    EXPECT_EQ(main.value("MimeType"), "all/allfiles;");
    // Each name listed here needs a group of its own. This test looks up the split action's group
    // and the merge test the other one.
    EXPECT_EQ(main.value("Actions"), "zarvokSplit;zarvokMergeSeries;");
    EXPECT_EQ(main.value("X-KDE-ServiceTypes"), "KonqPopupMenu/Plugin");
    const auto action = entry->value(kKdeActionGroup);
    EXPECT_EQ(action.value("Name"), kSplitVerb);
    EXPECT_EQ(desktop_entry::CommandForFile(action.value("Exec"), "/data/report.doc"),
              (QStringList{kProgram, "/data/report.doc"}));
    // KF6 ignores service menus in the user's folder unless they are executable.
    EXPECT_EQ(modeOf(home.kdeServiceMenu()), 0755u);
}

TEST(FileManagerVerb, FileManagerActionHasOneProfileForAllFiles) {
    TemporaryHomes home;
    ASSERT_TRUE(AddFileManagerVerb(kProgram, home.homes));

    const auto entry = desktop_entry::Parse(readAll(home.fileManagerAction()));
    ASSERT_TRUE(entry);
    const auto main = entry->value(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(main.value("Type"), "Action");
    EXPECT_EQ(main.value("Name"), kSplitVerb);
    EXPECT_EQ(main.value("Profiles"), "zarvok_split;");
    const auto profile = entry->value(kActionProfileGroup);
    EXPECT_EQ(profile.value("MimeTypes"), "all/allfiles;");
    EXPECT_EQ(desktop_entry::CommandForFile(profile.value("Exec"), "/data/report.doc"),
              (QStringList{kProgram, "/data/report.doc"}));
    // Unlike the service menu, this file does not get the executable bit.
    EXPECT_EQ(modeOf(home.fileManagerAction()), 0644u);
}

// The second verb opens the merge page with the series of the chosen file; the
// file-manager action shows it on pieces, checksum files and recovery files.
TEST(FileManagerVerb, MergeTheSeriesStartsTheProgramWithTheSeriesOption) {
    TemporaryHomes home;
    ASSERT_TRUE(AddFileManagerVerb(kProgram, home.homes));
    // The '$' in the chosen name would start a variable in a shell; it has to reach the program
    // unchanged and within one argument.
    const QStringList expected{kProgram, "--merge-series", "/data/report$doc.002"};

    const auto kde = desktop_entry::Parse(readAll(home.kdeServiceMenu()));
    ASSERT_TRUE(kde);
    const auto kdeAction = kde->value(QStringLiteral("Desktop Action zarvokMergeSeries"));
    EXPECT_EQ(kdeAction.value("Name"), kJoinVerb);
    EXPECT_EQ(desktop_entry::CommandForFile(kdeAction.value("Exec"), "/data/report$doc.002"),
              expected);

    const auto action = desktop_entry::Parse(readAll(home.mergeAction()));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->value(QStringLiteral("Desktop Entry")).value("Name"), kJoinVerb);
    const auto profile = action->value(QStringLiteral("X-Action-Profile zarvok_merge_series"));
    // The patterns are globs on the file name: "report.doc.002" fits the first, "report.doc.1000"
    // the second, and "report.doc" none. The list ends with a semicolon, as lists in these files
    // do.
    EXPECT_EQ(profile.value("Basenames"),
              "*.[0-9][0-9][0-9];*.[0-9][0-9][0-9][0-9];*.sha256;*.par2;");
    EXPECT_EQ(desktop_entry::CommandForFile(profile.value("Exec"), "/data/report$doc.002"),
              expected);

    for (const QString& script : home.mergeScripts()) {
        SCOPED_TRACE(script.toStdString());
        EXPECT_EQ(modeOf(script), 0755u);
        // The quotes around $file keep a name with blanks in one argument. The newline at the end
        // of the expected text makes sure that nothing follows on the line.
        EXPECT_TRUE(
            readAll(script).contains("exec '/opt/zarvok/bin/zarvok' --merge-series \"$file\"\n"));
    }
}

TEST(FileManagerVerb, ScriptsAreExecutableAndNamedWithTheMenuText) {
    TemporaryHomes home;
    ASSERT_TRUE(AddFileManagerVerb(kProgram, home.homes));
    for (const QString& script : home.scripts()) {
        SCOPED_TRACE(script.toStdString());
        // These menus show the script's file name, so the name itself has to be the verb's text.
        EXPECT_EQ(QFileInfo(script).fileName(), kSplitVerb);
        EXPECT_EQ(modeOf(script), 0755u);
        const QByteArray text = readAll(script);
        EXPECT_TRUE(text.startsWith("#!/bin/sh\n"));
        EXPECT_TRUE(text.contains("exec '/opt/zarvok/bin/zarvok' \"$file\"\n"));
        // eval would read a file name a second time as shell text, so that a '$' or a backquote in
        // it would take effect.
        EXPECT_FALSE(text.contains("eval"));
    }
}

TEST(FileManagerVerb, NewFoldersArePrivate) {
    TemporaryHomes home;
    ASSERT_TRUE(AddFileManagerVerb(kProgram, home.homes));
    // The mask picks the bits for group and others. None may be set, while the owner's bits are
    // left open.
    EXPECT_EQ(modeOf(home.homes.dataHome) & 077, 0u);
    EXPECT_EQ(modeOf(home.homes.dataHome + "/kio/servicemenus") & 077, 0u);
}

TEST(FileManagerVerb, AddingTwiceLeavesOneVerbWithTheCurrentPath) {
    TemporaryHomes home;
    // The first call stands for a program that was moved later. Its path must be gone from each
    // file after the second call, and no extra file may remain.
    ASSERT_TRUE(AddFileManagerVerb(QStringLiteral("/old/place/zarvok"), home.homes));
    ASSERT_TRUE(AddFileManagerVerb(kProgram, home.homes));

    for (const QString& path : allVerbFiles(home)) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray text = readAll(path);
        EXPECT_FALSE(text.contains("/old/place"));
        EXPECT_TRUE(text.contains(kProgram.toUtf8()));
        // Nothing but the verb files in each folder: no second copy, no leftovers.
        QStringList inFolder;
        // Several verb files can share a folder, so the expected listing is gathered from all
        // paths with the same parent. Hidden and System make the actual listing include dot files
        // and broken links, which would otherwise go unnoticed.
        for (const QString& other : allVerbFiles(home)) {
            if (QFileInfo(other).path() == QFileInfo(path).path()) {
                inFolder << QFileInfo(other).fileName();
            }
        }
        inFolder.sort();
        EXPECT_EQ(
            QDir(QFileInfo(path).path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                           QDir::Name),
            inFolder);
    }
    EXPECT_EQ(modeOf(home.kdeServiceMenu()), 0755u);
}

// What sits at a verb file's name before Add.
enum class AtTheName { LinkToAFile, DanglingLink, LinkToAFolder };

// Add replaces a symbolic link at a verb file's name by the file itself: the
// link's target keeps its bytes and mode, and nothing appears where a dangling
// link points.
TEST(FileManagerVerb, AddReplacesALinkAtTheNameNeverItsTarget) {
    // A home without any links shows what Add normally writes. The contents depend on the program
    // path and not on the home, so files of two homes can be compared byte by byte.
    TemporaryHomes reference;
    ASSERT_TRUE(AddFileManagerVerb(kProgram, reference.homes));
    const QStringList expected = allVerbFiles(reference);

    const struct {
        const char* label;
        AtTheName what;
    } cases[] = {
        {"link to a file", AtTheName::LinkToAFile},
        {"dangling link", AtTheName::DanglingLink},
        {"link to a folder", AtTheName::LinkToAFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TemporaryHomes home;
        const QStringList files = allVerbFiles(home);
        const QString elsewhere = home.root.filePath("elsewhere");
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        QStringList targets;
        // Each verb file gets a link to a target of its own, so a failure shows which file was
        // written through its link. For the dangling case no target is created.
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QString target = elsewhere + "/target" + QString::number(i);
            if (c.what == AtTheName::LinkToAFile) {
                QFile file(target);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("precious\n");
                file.close();
                // 0600 differs from both modes that Add sets, 0755 and 0644, so a mode change that
                // went through the link would show.
                ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
            } else if (c.what == AtTheName::LinkToAFolder) {
                ASSERT_TRUE(QDir().mkpath(target));
            }
            ASSERT_TRUE(QDir().mkpath(QFileInfo(files[i]).path()));
            // link() takes the target first and the name of the link second. The folder has to
            // exist before, hence the mkpath.
            ASSERT_TRUE(QFile::link(target, files[i]));
            targets << target;
        }

        ASSERT_TRUE(AddFileManagerVerb(kProgram, home.homes));
        for (qsizetype i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(files[i].toStdString());
            const QFileInfo entry(files[i]);
            // Both checks are needed: isFile() follows links, so it would also hold for a link
            // that was left in place with a file behind it.
            EXPECT_FALSE(entry.isSymLink());
            EXPECT_TRUE(entry.isFile());
            EXPECT_EQ(readAll(files[i]), readAll(expected[i]));
            EXPECT_EQ(modeOf(files[i]), modeOf(expected[i]));
            switch (c.what) {
            case AtTheName::LinkToAFile:
                EXPECT_EQ(readAll(targets[i]), "precious\n");
                EXPECT_EQ(modeOf(targets[i]), 0600u);
                break;
            case AtTheName::DanglingLink:
                // Writing through the link would have created this file.
                EXPECT_FALSE(QFileInfo::exists(targets[i]));
                break;
            case AtTheName::LinkToAFolder:
                // The folder has to be as empty as before: the new file takes the place of the
                // link and must not land inside the folder it points to.
                EXPECT_EQ(QDir(targets[i])
                              .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                         QDir::System),
                          QStringList());
                break;
            }
        }
    }
}

// A verb file that cannot be put in place leaves no temporary file behind.
TEST(FileManagerVerb, AFailedReplacementLeavesNothingBehind) {
    TemporaryHomes home;
    // A folder with something in it where the KDE service menu goes: rename()
    // cannot replace it.
    const QString blocker = home.kdeServiceMenu();
    // The inner folder matters, because rename() has to fail here and the contents must still be
    // there afterwards.
    ASSERT_TRUE(QDir().mkpath(blocker + "/inside"));

    // One format that fails makes the whole result false, even though the other formats are
    // written.
    EXPECT_FALSE(AddFileManagerVerb(kProgram, home.homes));
    EXPECT_TRUE(QFileInfo(blocker + "/inside").isDir());
    // The only entry left is the blocking folder itself. Hidden files are listed too, so a
    // temporary file under a dot name would be seen.
    EXPECT_EQ(QDir(QFileInfo(blocker).path())
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("zarvok.desktop")});
    // The other formats are written all the same.
    EXPECT_TRUE(readAll(home.fileManagerAction()).contains(kProgram.toUtf8()));
}

TEST(FileManagerVerb, RemovalDeletesExactlyTheVerbFiles) {
    TemporaryHomes home;
    ASSERT_TRUE(AddFileManagerVerb(kProgram, home.homes));
    QStringList neighbours;
    for (const QString& path : allVerbFiles(home)) {
        // Where verb files share a folder, the same neighbour is simply opened again. The loop's
        // end closes it.
        const QString neighbour = QFileInfo(path).path() + "/other.desktop";
        QFile file(neighbour);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        neighbours << neighbour;
    }

    EXPECT_TRUE(RemoveFileManagerVerb(home.homes));
    for (const QString& path : allVerbFiles(home)) {
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    }
    for (const QString& neighbour : neighbours) {
        EXPECT_TRUE(QFileInfo::exists(neighbour)) << neighbour.toStdString();
    }
}

TEST(FileManagerVerb, RemovingWhatIsNotThereDoesNothing) {
    TemporaryHomes home;
    // Having nothing to remove counts as success, and the check after it shows that no folder is
    // created on the way.
    EXPECT_TRUE(RemoveFileManagerVerb(home.homes));
    EXPECT_FALSE(QFileInfo::exists(home.homes.dataHome));
    ASSERT_TRUE(AddFileManagerVerb(kProgram, home.homes));
    EXPECT_TRUE(RemoveFileManagerVerb(home.homes));
    // Called a second time in a row: the files are gone by now, and the result must still be true.
    EXPECT_TRUE(RemoveFileManagerVerb(home.homes));
    // An empty folder of a format that holds no verb file is not Remove's.
    const QString serviceMenus = home.homes.dataHome + "/kio/servicemenus";
    ASSERT_TRUE(QDir().mkpath(serviceMenus));
    EXPECT_TRUE(RemoveFileManagerVerb(home.homes));
    EXPECT_TRUE(QFileInfo(serviceMenus).isDir());
}

TEST(FileManagerVerb, RemovalTakesTheFoldersAddMadeAndKeepsTheHomes) {
    TemporaryHomes home;
    ASSERT_TRUE(AddFileManagerVerb(kProgram, home.homes));
    EXPECT_TRUE(RemoveFileManagerVerb(home.homes));
    // Add created both homes here, since a new TemporaryHomes has none. Remove must still leave
    // them, but empty.
    for (const QString& folder : {home.homes.dataHome, home.homes.configHome}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                         QDir::System),
                  QStringList());
    }
}

// Whatever else a folder holds keeps it, and the folders above it.
TEST(FileManagerVerb, RemovalKeepsFoldersThatHoldAnythingElse) {
    struct Case {
        const char* other;  // below the data home, made before the verb is added
        bool otherIsFolder; // an empty folder rather than a file
        bool servicemenus;  // kio/servicemenus is left
        bool kio;           // kio is left
    };
    // Read each row from the inside out. With "kio/kioslaverc", the servicemenus folder becomes
    // empty and goes, while kio stays because of the file. With "other.txt" in the data home
    // itself, both folders go. Hidden files and empty folders count as contents too.
    const Case cases[] = {
        {"kio/servicemenus/other.desktop", false, true, true},
        {"kio/servicemenus/.hidden", false, true, true},
        {"kio/servicemenus/empty", true, true, true},
        {"kio/kioslaverc", false, false, true},
        {"kio/empty", true, false, true},
        {"other.txt", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other);
        TemporaryHomes home;
        const QString other = home.homes.dataHome + "/" + c.other;
        // Makes the folder itself, or for a file only its parent. This comes before Add, which
        // then finds part of the path already there.
        ASSERT_TRUE(QDir().mkpath(c.otherIsFolder ? other : QFileInfo(other).path()));
        if (!c.otherIsFolder) {
            QFile file(other);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(AddFileManagerVerb(kProgram, home.homes));
        EXPECT_TRUE(RemoveFileManagerVerb(home.homes));

        EXPECT_TRUE(QFileInfo::exists(other));
        EXPECT_FALSE(QFileInfo::exists(home.kdeServiceMenu()));
        EXPECT_EQ(QFileInfo(home.homes.dataHome + "/kio/servicemenus").isDir(), c.servicemenus);
        EXPECT_EQ(QFileInfo(home.homes.dataHome + "/kio").isDir(), c.kio);
        // The other formats' folders go all the same.
        EXPECT_FALSE(QFileInfo::exists(home.homes.dataHome + "/nautilus"));
        EXPECT_FALSE(QFileInfo::exists(home.homes.configHome + "/caja"));
    }
}

TEST(FileManagerVerb, RemovesAVerbFileThatIsABrokenLink) {
    TemporaryHomes home;
    ASSERT_TRUE(AddFileManagerVerb(kProgram, home.homes));
    const QString script = home.scripts().first();
    ASSERT_TRUE(QFile::remove(script));
    ASSERT_TRUE(QFile::link(home.root.filePath("nowhere"), script));
    EXPECT_TRUE(RemoveFileManagerVerb(home.homes));
    // exists() follows links and is false for a broken one, so it would not notice a link left
    // behind; isSymLink() looks at the entry itself.
    EXPECT_FALSE(QFileInfo(script).isSymLink());
}

// Program paths that some format cannot carry: Add writes nothing at all, and the
// window shows the message.
struct RefusalCase {
    const char* label;
    const char* path;
    const char* reason;        // in the message
    bool desktopEntrySpelling; // DesktopExecArgument has one, launchers misread it
};

// A control character has no spelling in an Exec argument. The rows with '%' and '=' do have one,
// but launchers look for the wrong program. The last two rows fail because the path is not
// absolute, and an empty path counts as one of those.
const RefusalCase kRefusals[] = {
    {"newline", "/opt/new\nline/zarvok",
     "(路径中有换行符等控制字符, 文件管理器的菜单文件不能记录它)", false},
    {"tab", "/opt/tab\there/zarvok", "(路径中有换行符等控制字符, 文件管理器的菜单文件不能记录它)",
     false},
    {"percent", "/opt/100%/zarvok", "(路径中有 % 字符, KDE 和 GNOME 不能从菜单启动这样的程序)",
     true},
    {"percent code", "/opt/%f/zarvok", "(路径中有 % 字符, KDE 和 GNOME 不能从菜单启动这样的程序)",
     true},
    {"equals sign", "/opt/a=b/zarvok", "(路径中有 = 字符, KDE 不能从菜单启动这样的程序)", true},
    {"relative", "bin/zarvok", "(不是完整路径)", false},
    {"empty", "", "(不是完整路径)", false},
};

TEST(FileManagerVerb, AProgramPathSomeFormatCannotCarryIsRefusedWithAMessage) {
    for (const RefusalCase& c : kRefusals) {
        SCOPED_TRACE(c.label);
        const QString program = QString::fromUtf8(c.path);
        const std::optional<QString> message = VerbRefusalText(program);
        ASSERT_TRUE(message);
        // The advice to move the program is added only for absolute paths, as another folder would
        // not help with a relative or empty one.
        const bool absolute = QDir::isAbsolutePath(program);
        EXPECT_EQ(*message,
                  QStringLiteral("错误: 不能将功能添加到系统菜单:") + program + " " +
                      QString::fromUtf8(c.reason) +
                      (absolute ? QStringLiteral(" - 请把程序移到别的文件夹后再添加") : QString()));
        // The functions that build the texts refuse on their own too, so a caller that skips
        // VerbRefusalText gets no text for such a path.
        EXPECT_FALSE(KdeServiceMenuText(program));
        EXPECT_FALSE(FileManagerActionText(program));
        if (c.desktopEntrySpelling) {
            // Why: launchers look for the program before they expand %%, and KIO
            // passes over words holding '='.
            const std::optional<QString> argument = DesktopExecArgument(program);
            ASSERT_TRUE(argument);
            // "/opt/100%/zarvok" is written with "%%" and is looked for with both signs still in
            // it. For "/opt/a=b/zarvok" the first argument is passed over because of its '=', and
            // the result is "%f". Neither equals the real path.
            EXPECT_NE(desktop_entry::ProgramLookedFor(*argument + " %f"), program);
        }

        TemporaryHomes home;
        EXPECT_FALSE(AddFileManagerVerb(program, home.homes));
        // Missing homes show that the path was checked before the first folder was made, so even
        // formats that could carry the path were not written.
        EXPECT_FALSE(QFileInfo::exists(home.homes.dataHome));
        EXPECT_FALSE(QFileInfo::exists(home.homes.configHome));
    }
}

TEST(FileManagerVerb, ARefusedPathLeavesTheVerbThatIsThereWhole) {
    TemporaryHomes home;
    ASSERT_TRUE(AddFileManagerVerb(kProgram, home.homes));
    // The bytes of each file in a fixed order, so the lists can be compared as a whole after each
    // refused path.
    QList<QByteArray> before;
    for (const QString& path : allVerbFiles(home)) {
        before << readAll(path);
    }
    for (const RefusalCase& c : kRefusals) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(AddFileManagerVerb(QString::fromUtf8(c.path), home.homes));
        QList<QByteArray> after;
        for (const QString& path : allVerbFiles(home)) {
            after << readAll(path);
        }
        EXPECT_EQ(after, before);
    }
}

TEST(FileManagerVerb, PathsEveryFormatCarriesAreNotRefused) {
    // These hold quotes, blanks, shell characters, a backslash and Chinese text, but no '%', no
    // '=' and no control character, which are the ones that cause a refusal.
    for (const char* path : {"/opt/zarvok/bin/zarvok", "/a b/it's \"$x\" `y`;&|<>~#*?()[]!^/z",
                             "/back\\slash/zarvok", "/程序 目录/用Zarvok拆分"}) {
        SCOPED_TRACE(path);
        const QString program = QString::fromUtf8(path);
        EXPECT_FALSE(VerbRefusalText(program));
        const std::optional<QString> argument = DesktopExecArgument(program);
        ASSERT_TRUE(argument);
        // The counterpart of the refusal test: the program looked for is exactly the path. The
        // backslash in the third one is written as four, read as two by UnescapeString and as one
        // by SplitExec.
        EXPECT_EQ(desktop_entry::ProgramLookedFor(*argument + " %f"), program);
    }
}

TEST(FileManagerVerb, AnUnwritableFolderFailsQuietlyAndTheRestIsWritten) {
    TemporaryHomes home;
    // A file where the data folder should be.
    QFile blocker(home.homes.dataHome);
    // Opening creates the file. No folder can be made below a regular file, so the formats kept in
    // the data home fail.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_FALSE(AddFileManagerVerb(kProgram, home.homes));
    // The last script lies outside the data home, so the blocked folder must not keep it from
    // being written.
    EXPECT_TRUE(QFileInfo(home.scripts().last()).isFile());
    EXPECT_TRUE(QFileInfo(home.homes.dataHome).isFile());
}

// --- the environment -------------------------------------------------------

class EnvironmentGuard {
public:
    // Keeps the pointers and not copies of the names, so they have to outlive the guard; string
    // literals do.
    explicit EnvironmentGuard(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            // qgetenv() returns an empty array both for an unset variable and for an empty one.
            // The flag keeps the two apart, so that each is restored as it was.
            saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        }
    }
    // Runs when a test returns early as well, so changed variables do not leak into the tests
    // after it.
    ~EnvironmentGuard() {
        for (const auto& [name, value, set] : saved_) {
            if (set) {
                qputenv(name, value);
            } else {
                qunsetenv(name);
            }
        }
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    std::vector<Saved> saved_;
};

TEST(XdgHomes, TakesTheVariablesOrFallsBackToTheStandardFolders) {
    // Has to come before the first qputenv, as it saves the values it finds at this moment.
    EnvironmentGuard guard{"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    qputenv("HOME", "/home/someone");

    qputenv("XDG_DATA_HOME", "/elsewhere/data");
    qputenv("XDG_CONFIG_HOME", "/elsewhere/config");
    // The variables are read on each call, so the same object is assigned again after each change
    // below.
    XdgHomes homes = XdgHomes::fromEnvironment();
    EXPECT_EQ(homes.dataHome, "/elsewhere/data");
    EXPECT_EQ(homes.configHome, "/elsewhere/config");

    qunsetenv("XDG_DATA_HOME");
    // Empty is treated like unset. One variable is tested each way, and both must fall back to
    // folders below HOME.
    qputenv("XDG_CONFIG_HOME", "");
    homes = XdgHomes::fromEnvironment();
    EXPECT_EQ(homes.dataHome, "/home/someone/.local/share");
    EXPECT_EQ(homes.configHome, "/home/someone/.config");

    // Relative values are invalid and ignored.
    qputenv("XDG_DATA_HOME", "relative/data");
    // A leading "./" is still a relative path, so it is ignored like the plain one above.
    qputenv("XDG_CONFIG_HOME", "./config");
    homes = XdgHomes::fromEnvironment();
    EXPECT_EQ(homes.dataHome, "/home/someone/.local/share");
    EXPECT_EQ(homes.configHome, "/home/someone/.config");
}

} // namespace
