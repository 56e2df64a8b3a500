#include "shell/FileManagerVerb.h"

#include "DesktopEntryExec.h"
#include "VerbTestSupport.h"
#include "shell/ExecQuoting.h"
#include "shell/VerbFileTexts.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

using namespace zarvok;

namespace {

const QString kProgram = QStringLiteral("/opt/zarvok/bin/zarvok");
const QString kMenuText = QStringLiteral("用Zarvok拆分");

mode_t modeOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return 0;
    }
    return info.st_mode & 07777;
}

QStringList allVerbFiles(const TemporaryHomes& home) {
    return QStringList{home.kdeServiceMenu(), home.fileManagerAction()} + home.scripts();
}

// --- quoting ---------------------------------------------------------------

struct QuotingCase {
    const char* argument;
    const char* written;
};

TEST(DesktopExecArgument, EscapesForQuotingThenForTheKeyFile) {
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
    for (const char16_t control :
         {u'\n', u'\r', u'\t', char16_t(1), char16_t(0x1f), char16_t(0x7f)}) {
        SCOPED_TRACE(int(control));
        EXPECT_FALSE(DesktopExecArgument(QStringLiteral("/opt/a") + QChar(control) + "b"));
    }
}

TEST(DesktopExecArgument, EveryPrintableCharacterSurvivesALauncher) {
    QString everything = QStringLiteral("/");
    for (char16_t c = 0x20; c < 0x7f; ++c) {
        everything += QChar(c);
    }
    everything += QStringLiteral("用Zarvok拆分");
    const std::optional<QString> written = DesktopExecArgument(everything);
    ASSERT_TRUE(written);
    const auto command =
        desktop_entry::CommandForFile(*written + QStringLiteral(" %f"), QStringLiteral("/x"));
    ASSERT_TRUE(command);
    EXPECT_EQ(*command, (QStringList{everything, QStringLiteral("/x")}));
}

TEST(ShellSingleQuoted, KeepsEveryCharacterLiteral) {
    EXPECT_EQ(ShellSingleQuoted(QStringLiteral("/a b")), QStringLiteral("'/a b'"));
    EXPECT_EQ(ShellSingleQuoted(QStringLiteral("it's")), QStringLiteral("'it'\\''s'"));
    EXPECT_EQ(ShellSingleQuoted(QStringLiteral("$(x)`y`\n")), QStringLiteral("'$(x)`y`\n'"));
}

// --- the files -------------------------------------------------------------

TEST(FileManagerVerb, NamesEveryFileInTheUsersFolders) {
    TemporaryHomes home;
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
    EXPECT_EQ(main.value("Actions"), "zarvokSplit;");
    EXPECT_EQ(main.value("X-KDE-ServiceTypes"), "KonqPopupMenu/Plugin");
    const auto action = entry->value(kKdeActionGroup);
    EXPECT_EQ(action.value("Name"), kMenuText);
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
    EXPECT_EQ(main.value("Name"), kMenuText);
    EXPECT_EQ(main.value("Profiles"), "zarvok_split;");
    const auto profile = entry->value(kActionProfileGroup);
    EXPECT_EQ(profile.value("MimeTypes"), "all/allfiles;");
    EXPECT_EQ(desktop_entry::CommandForFile(profile.value("Exec"), "/data/report.doc"),
              (QStringList{kProgram, "/data/report.doc"}));
    EXPECT_EQ(modeOf(home.fileManagerAction()), 0644u);
}

TEST(FileManagerVerb, ScriptsAreExecutableAndNamedWithTheMenuText) {
    TemporaryHomes home;
    ASSERT_TRUE(AddFileManagerVerb(kProgram, home.homes));
    for (const QString& script : home.scripts()) {
        SCOPED_TRACE(script.toStdString());
        EXPECT_EQ(QFileInfo(script).fileName(), kMenuText);
        EXPECT_EQ(modeOf(script), 0755u);
        const QByteArray text = readAll(script);
        EXPECT_TRUE(text.startsWith("#!/bin/sh\n"));
        EXPECT_TRUE(text.contains("exec '/opt/zarvok/bin/zarvok' \"$file\"\n"));
        EXPECT_FALSE(text.contains("eval"));
    }
}

TEST(FileManagerVerb, NewFoldersArePrivate) {
    TemporaryHomes home;
    ASSERT_TRUE(AddFileManagerVerb(kProgram, home.homes));
    EXPECT_EQ(modeOf(home.homes.dataHome) & 077, 0u);
    EXPECT_EQ(modeOf(home.homes.dataHome + "/kio/servicemenus") & 077, 0u);
}

TEST(FileManagerVerb, AddingTwiceLeavesOneVerbWithTheCurrentPath) {
    TemporaryHomes home;
    ASSERT_TRUE(AddFileManagerVerb(QStringLiteral("/old/place/zarvok"), home.homes));
    ASSERT_TRUE(AddFileManagerVerb(kProgram, home.homes));

    for (const QString& path : allVerbFiles(home)) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray text = readAll(path);
        EXPECT_FALSE(text.contains("/old/place"));
        EXPECT_TRUE(text.contains(kProgram.toUtf8()));
        // Nothing but the verb file in its folder: no second copy, no leftovers.
        EXPECT_EQ(
            QDir(QFileInfo(path).path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            QStringList{QFileInfo(path).fileName()});
    }
    EXPECT_EQ(modeOf(home.kdeServiceMenu()), 0755u);
}

TEST(FileManagerVerb, RemovalDeletesExactlyTheVerbFiles) {
    TemporaryHomes home;
    ASSERT_TRUE(AddFileManagerVerb(kProgram, home.homes));
    QStringList neighbours;
    for (const QString& path : allVerbFiles(home)) {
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
    EXPECT_TRUE(RemoveFileManagerVerb(home.homes));
    EXPECT_FALSE(QFileInfo::exists(home.homes.dataHome));
    ASSERT_TRUE(AddFileManagerVerb(kProgram, home.homes));
    EXPECT_TRUE(RemoveFileManagerVerb(home.homes));
    EXPECT_TRUE(RemoveFileManagerVerb(home.homes));
    EXPECT_TRUE(QFileInfo(home.homes.dataHome + "/kio/servicemenus").isDir());
}

TEST(FileManagerVerb, RemovesAVerbFileThatIsABrokenLink) {
    TemporaryHomes home;
    ASSERT_TRUE(AddFileManagerVerb(kProgram, home.homes));
    const QString script = home.scripts().first();
    ASSERT_TRUE(QFile::remove(script));
    ASSERT_TRUE(QFile::link(home.root.filePath("nowhere"), script));
    EXPECT_TRUE(RemoveFileManagerVerb(home.homes));
    EXPECT_FALSE(QFileInfo(script).isSymLink());
}

TEST(FileManagerVerb, APathNoDesktopEntryCanSpellWritesOnlyTheScripts) {
    TemporaryHomes home;
    const QString program = QStringLiteral("/opt/new\nline/zarvok");
    EXPECT_FALSE(AddFileManagerVerb(program, home.homes));
    EXPECT_FALSE(QFileInfo::exists(home.kdeServiceMenu()));
    EXPECT_FALSE(QFileInfo::exists(home.fileManagerAction()));
    for (const QString& script : home.scripts()) {
        EXPECT_TRUE(readAll(script).contains("'/opt/new\nline/zarvok'"));
    }
}

TEST(FileManagerVerb, ARelativeProgramPathWritesNothing) {
    TemporaryHomes home;
    EXPECT_FALSE(AddFileManagerVerb(QStringLiteral("zarvok"), home.homes));
    EXPECT_FALSE(QFileInfo::exists(home.homes.dataHome));
    EXPECT_FALSE(QFileInfo::exists(home.homes.configHome));
}

TEST(FileManagerVerb, AnUnwritableFolderFailsQuietlyAndTheRestIsWritten) {
    TemporaryHomes home;
    // A file where the data folder should be.
    QFile blocker(home.homes.dataHome);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_FALSE(AddFileManagerVerb(kProgram, home.homes));
    EXPECT_TRUE(QFileInfo(home.scripts().last()).isFile());
    EXPECT_TRUE(QFileInfo(home.homes.dataHome).isFile());
}

// --- the environment -------------------------------------------------------

class EnvironmentGuard {
public:
    explicit EnvironmentGuard(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        }
    }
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
    EnvironmentGuard guard{"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    qputenv("HOME", "/home/someone");

    qputenv("XDG_DATA_HOME", "/elsewhere/data");
    qputenv("XDG_CONFIG_HOME", "/elsewhere/config");
    XdgHomes homes = XdgHomes::fromEnvironment();
    EXPECT_EQ(homes.dataHome, "/elsewhere/data");
    EXPECT_EQ(homes.configHome, "/elsewhere/config");

    qunsetenv("XDG_DATA_HOME");
    qputenv("XDG_CONFIG_HOME", "");
    homes = XdgHomes::fromEnvironment();
    EXPECT_EQ(homes.dataHome, "/home/someone/.local/share");
    EXPECT_EQ(homes.configHome, "/home/someone/.config");

    // Relative values are invalid and ignored.
    qputenv("XDG_DATA_HOME", "relative/data");
    qputenv("XDG_CONFIG_HOME", "./config");
    homes = XdgHomes::fromEnvironment();
    EXPECT_EQ(homes.dataHome, "/home/someone/.local/share");
    EXPECT_EQ(homes.configHome, "/home/someone/.config");
}

} // namespace
