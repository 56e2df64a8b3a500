// `cmake --install` into a private DESTDIR must lay out what a Linux desktop
// looks for, in forms its own validators accept.
#include "Command.h"
#include "ExpectedLayout.h"
#include "FileBytes.h"
#include "ProgramTexts.h"
#include "TempFolder.h"
#include "shell/AboutBox.h"
#include "shell/HelpLocator.h"

#include <QImage>
#include <QString>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace zarvok::packaging_test;
using zarvok::test::Lines;
using zarvok::test::ReadFile;
using zarvok::test::TempFolder;

namespace {

// The keys of a desktop entry's [Desktop Entry] group.
std::map<std::string, std::string> ReadDesktopEntry(const fs::path& path) {
    // Other groups may use the same keys, so lines count only while the current group is the right
    // one. Localised keys keep their suffix: "Name[zh_CN]=x" is stored under "Name[zh_CN]".
    std::map<std::string, std::string> keys;
    bool inEntry = false;
    for (const std::string& line : Lines(ReadFile(path))) {
        if (line.starts_with('[')) {
            // Any line with an opening bracket starts a new group, which also ends the wanted one.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        // Splitting at the first equals sign leaves later ones in the value.
        const auto equals = line.find('=');
        if (inEntry && equals != std::string::npos && !line.starts_with('#'))
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

// The parts of the AppStream metainfo that must agree with the desktop entry, the programs and the
// version.
struct Metainfo {
    std::string id;
    std::string launchable;
    std::vector<std::string> binaries;
    std::vector<std::string> releases; // newest first, as AppStream orders them
};

// Picks elements by name at any depth. If an id or launchable occurs more than once the last one
// wins, while binaries and releases are gathered in document order.
Metainfo ReadMetainfo(const fs::path& path) {
    Metainfo info;
    QXmlStreamReader xml(QByteArray::fromStdString(ReadFile(path)));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == u"id")
            info.id = xml.readElementText().toStdString();
        else if (name == u"launchable")
            info.launchable = xml.readElementText().toStdString();
        else if (name == u"binary")
            info.binaries.push_back(xml.readElementText().toStdString());
        else if (name == u"release")
            info.releases.push_back(xml.attributes().value("version").toString().toStdString());
    }
    // Broken XML also makes atEnd true, so the loop ends normally and the error shows up only
    // here.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return info;
}

// Lines in which a validator reports a problem of any level.
std::vector<std::string> ReportedIssues(const std::string& output) {
    // Covers two styles of report: a level letter at the start of the line, as in "W: ", and a
    // level after the file name, as in "x.desktop: warning: ".
    static const std::regex issue(R"(^[EWIP]: |: (error|warning|hint): )");
    std::vector<std::string> issues;
    for (const std::string& line : Lines(output)) {
        if (std::regex_search(line, issue))
            issues.push_back(line);
    }
    return issues;
}

// The man page as a reader sees it, without hyphenation or justification.
CommandResult RenderManPage(const fs::path& page) {
    // The fixed width makes line breaks independent of the terminal, and the UTF-8 locale lets the
    // Chinese pages through. Messages from man itself end up in the output too, since RunCommand
    // joins both streams.
    return RunCommand("LC_ALL=C.UTF-8 MANWIDTH=100 man --nh --nj -l " + ShellQuote(page.string()));
}

// Installs once for the whole suite and lets the tests look at the result. They share one staged
// tree, so a test must read it and not change it.
class InstalledLayout : public ::testing::Test {
protected:
    // Every install rule is in CMake's default component. Naming it makes CMake
    // write install_manifest_Unspecified.txt, so the build tree's
    // install_manifest.txt, which a user's real install left, stays as it was.
    static void SetUpTestSuite() {
        stage_ = new TempFolder;
        // DESTDIR goes in front of the prefix, so files land in the stage's usr folder while the
        // install still believes in /usr. The result is kept for SetUp, which makes each test fail
        // with the install's own output if it went wrong.
        install_ =
            RunCommand("DESTDIR=" + ShellQuote(stage_->Path()) + " " + ShellQuote(ZARVOK_CMAKE) +
                       " --install " + ShellQuote(ZARVOK_BUILD_DIR) +
                       " --prefix /usr --component Unspecified");
    }
    static void TearDownTestSuite() {
        delete stage_;
        stage_ = nullptr;
    }
    void SetUp() override { ASSERT_EQ(install_.exitCode, 0) << install_.output; }

    // The root of the installed files. It dereferences stage_, so it works only between the set-up
    // and tear-down of the suite, as do the two paths built on it.
    static fs::path Usr() { return *stage_ / "usr"; }
    static fs::path DesktopEntry() { return Usr() / "share/applications" / (kAppId + ".desktop"); }
    static fs::path MetainfoFile() { return Usr() / "share/metainfo" / (kAppId + ".metainfo.xml"); }

private:
    // Owned by the suite: created in SetUpTestSuite and deleted in TearDownTestSuite.
    static inline TempFolder* stage_ = nullptr;
    static inline CommandResult install_;
};

TEST_F(InstalledLayout, HoldsEveryFileUnderThePrefixAndNothingOutsideIt) {
    for (const std::string& file : ExpectedFiles()) {
        SCOPED_TRACE(file);
        // With an error code file_size does not throw for a missing file but returns the largest
        // value. The check for a regular file reports that case, and the loop goes on to the next
        // file.
        std::error_code missing;
        EXPECT_TRUE(fs::is_regular_file(Usr() / file));
        EXPECT_GT(fs::file_size(Usr() / file, missing), 0u);
    }
    for (const std::string& program : kExpectedPrograms) {
        SCOPED_TRACE(program);
        // The execute bit for others is the one that lets any user start the program.
        EXPECT_NE(fs::status(Usr() / program).permissions() & fs::perms::others_exec,
                  fs::perms::none);
    }
    // The parent of usr is the stage itself, so any other entry there was installed outside the
    // prefix.
    for (const auto& entry : fs::directory_iterator(Usr().parent_path()))
        EXPECT_EQ(entry.path().filename(), "usr") << "installed outside the prefix";
}

TEST_F(InstalledLayout, IconsAreDrawnAtTheSizeTheirFolderNames) {
    // An icon that does not load ends the test, since its pixels are read below.
    for (int size : kIconSizes) {
        SCOPED_TRACE(IconPath(size));
        const QImage icon(QString::fromStdString((Usr() / IconPath(size)).string()));
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.width(), size);
        EXPECT_EQ(icon.height(), size);
        // A blank or fully transparent render would pass every check above.
        int opaque = 0;
        // Counts the nearly opaque pixels whose blue exceeds their red by more than 60, which
        // leaves out white, grey and black. Each comparison adds 0 or 1.
        int blue = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QColor pixel = icon.pixelColor(x, y);
                opaque += pixel.alpha() > 200;
                blue += pixel.alpha() > 200 && pixel.blue() > pixel.red() + 60;
            }
        }
        // The limits grow with the area. At size 16 there are 256 pixels, so more than 51 must be
        // opaque and more than 25 of them blue.
        EXPECT_GT(opaque, size * size / 5);
        EXPECT_GT(blue, size * size / 10);
    }
    // The scalable icon has no size to compare, so it just has to parse as SVG.
    const QSvgRenderer scalable(
        QString::fromStdString((Usr() / "share/icons/hicolor/scalable/apps/zarvok.svg").string()));
    EXPECT_TRUE(scalable.isValid());
}

TEST_F(InstalledLayout, DesktopEntryAndMetainfoPassTheirValidators) {
    // Each validator is a command with its options, run on the path beside it. The last one takes
    // the stage as a whole, because it expects a tree with usr inside.
    const struct {
        std::string validator;
        fs::path file;
    } cases[] = {
        {"desktop-file-validate", DesktopEntry()},
        {"appstreamcli validate --no-net --pedantic", MetainfoFile()},
        // The metainfo read together with the desktop entry it launches.
        {"appstreamcli validate-tree --no-net --pedantic", Usr().parent_path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.validator);
        // The validator stays unquoted so that the shell splits off its options; the path is
        // quoted.
        const CommandResult result = RunCommand(c.validator + " " + ShellQuote(c.file.string()));
        EXPECT_EQ(result.exitCode, 0) << result.output;
        // A validator can exit with 0 and still print hints, so the output is searched as well.
        EXPECT_TRUE(ReportedIssues(result.output).empty()) << result.output;
    }
}

TEST_F(InstalledLayout, DesktopEntryMetainfoAndProgramsNameTheSameThings) {
    // Not const, because operator[] adds missing keys. An absent key therefore reads as an empty
    // value and fails the comparisons below.
    auto entry = ReadDesktopEntry(DesktopEntry());
    EXPECT_EQ(entry["Type"], "Application");
    EXPECT_EQ(entry["Name"], "Zarvok");
    for (const char* key : {"Name[zh_CN]", "GenericName[zh_CN]", "Comment[zh_CN]", "Keywords"})
        EXPECT_FALSE(entry[key].empty()) << key;

    // The menu starts a program that is installed, with the file it is given.
    EXPECT_EQ(entry["Exec"], "zarvok %f");
    // Without a TryExec key the path would end at the bin folder, which is no regular file, so
    // that case fails as well.
    EXPECT_TRUE(fs::is_regular_file(Usr() / "bin" / entry["TryExec"])) << entry["TryExec"];
    // The icon name resolves in the hicolor theme at every size.
    const std::string icon = entry["Icon"];
    EXPECT_EQ(icon, "zarvok");
    for (int size : kIconSizes)
        EXPECT_TRUE(fs::exists(Usr() / IconPath(size))) << size;

    // The id, the launchable and the desktop entry's file name all derive from kAppId; software
    // centres use them to tie the metainfo to its menu entry.
    const Metainfo info = ReadMetainfo(MetainfoFile());
    EXPECT_EQ(info.id, kAppId);
    EXPECT_EQ(info.launchable, DesktopEntry().filename().string());
    // A vector comparison, so the order of the binaries matters too.
    EXPECT_EQ(info.binaries, (std::vector<std::string>{"zarvok", "zarvok-cli"}));
    for (const std::string& binary : info.binaries)
        EXPECT_TRUE(fs::is_regular_file(Usr() / "bin" / binary)) << binary;
    // front() on an empty list would be undefined, hence the assertion first.
    ASSERT_FALSE(info.releases.empty());
    EXPECT_EQ(info.releases.front(), ZARVOK_VERSION) << "the newest release is this version";
}

// One home page and one address, the ones the About box links to.
TEST_F(InstalledLayout, MetadataNamesTheHomePageAndAddressOfTheAboutBox) {
    // A file that cannot be opened leaves its stream empty, and the searches below then fail.
    std::stringstream metainfo, copyright;
    metainfo << std::ifstream(MetainfoFile()).rdbuf();
    copyright << std::ifstream(Usr() / "share/doc/zarvok/copyright").rdbuf();
    // The tags are part of the searched text, so the address must be the complete content of the
    // homepage element.
    EXPECT_NE(metainfo.str().find("<url type=\"homepage\">" + zarvok::kMakerHomePage.toStdString() +
                                  "</url>"),
              std::string::npos);
    EXPECT_NE(copyright.str().find("Upstream-Contact: Zarvok developers <" +
                                   zarvok::kMakerMail.toStdString() + ">"),
              std::string::npos);
    // Ties the constant in the program to the value from the build, which the package test
    // compares with the Homepage field.
    EXPECT_EQ(zarvok::kMakerHomePage.toStdString(), ZARVOK_HOMEPAGE);
}

TEST_F(InstalledLayout, ManPagesRenderWithoutWarnings) {
    for (const char* page : {"man1/zarvok.1.gz", "man1/zarvok-cli.1.gz", "zh_CN/man1/zarvok.1.gz",
                             "zh_CN/man1/zarvok-cli.1.gz"}) {
        SCOPED_TRACE(page);
        const fs::path file = Usr() / "share/man" / page;
        // The order of the redirections matters: errors are first sent to where the output goes,
        // then the output is dropped. What remains are the warnings alone, so an empty result
        // means none.
        const CommandResult warnings = RunCommand("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " +
                                                  ShellQuote(file.string()) + " 2>&1 >/dev/null");
        EXPECT_EQ(warnings.exitCode, 0);
        EXPECT_EQ(warnings.output, "");
        const CommandResult text = RenderManPage(file);
        // Each page must have its synopsis heading in its own language, which shows that a
        // translation was really rendered.
        const bool chinese = std::string(page).starts_with("zh_CN");
        EXPECT_NE(text.output.find(chinese ? "摘要" : "SYNOPSIS"), std::string::npos)
            << text.output;
        EXPECT_NE(text.output.find("Zarvok " ZARVOK_VERSION), std::string::npos) << text.output;
        // Characters lost in a conversion tend to come out as rows of question marks. A single one
        // is allowed, since pages may quote questions.
        EXPECT_EQ(text.output.find("??"), std::string::npos) << text.output;
    }
}

// Each zarvok-cli page is made from the help in its own language, questions and all.
TEST_F(InstalledLayout, CliManPagesAskTheQuestionsInTheirLanguage) {
    // A page below share/man and the questions it must contain. The pointers refer to literals or
    // to the shared test texts, which outlive the loop.
    struct Page {
        const char* path;
        std::vector<const char*> questions;
    };
    for (const Page& page :
         {Page{"man1/zarvok-cli.1.gz",
               {"Disk full - insert a new disk?", "Error: cannot create the piece. Try again?"}},
          Page{"zh_CN/man1/zarvok-cli.1.gz",
               {zarvok::test::kDiskFull.c_str(), zarvok::test::kRetryCreate.c_str()}}}) {
        SCOPED_TRACE(page.path);
        const CommandResult man = RenderManPage(Usr() / "share/man" / page.path);
        ASSERT_EQ(man.exitCode, 0) << man.output;
        // The page's lines break where they will, Chinese ones between any two
        // characters: the texts are compared with no white space.
        auto squeezed = [](const std::string& text) {
            // "Disk full -", a line break and "insert" become "Diskfull-insert". The same is done
            // to the question, so both sides lose the same characters.
            return std::regex_replace(text, std::regex("\\s+"), "");
        };
        for (const char* question : page.questions)
            EXPECT_NE(squeezed(man.output).find(squeezed(question)), std::string::npos)
                << question << "\n"
                << man.output;
    }
}

// Each shell finds the completion where it looks for it, by the command's name.
TEST_F(InstalledLayout, CompletionsLoadForZarvokCliInEachShell) {
    const fs::path bash = Usr() / "share/bash-completion/completions/zarvok-cli";
    // Two shells read this line, so the path is quoted for bash and the whole script once more for
    // the outer shell. complete -p prints the registration and fails if there is none.
    CommandResult loaded = RunCommand(
        "bash --norc --noprofile -c " +
        ShellQuote("source " + ShellQuote(bash.string()) + " && complete -p zarvok-cli"));
    EXPECT_EQ(loaded.exitCode, 0) << loaded.output;
    EXPECT_NE(loaded.output.find("-F _zarvok_cli zarvok-cli"), std::string::npos) << loaded.output;

    const fs::path zsh = Usr() / "share/zsh/vendor-completions";
    // fpath has to be extended before compinit, which scans it for completions. -f skips the
    // user's start-up files, -D writes no dump file and -u avoids a question about folder
    // ownership. The printed entry of _comps is the function chosen for the command.
    loaded = RunCommand("zsh -f -c " + ShellQuote("fpath=(" + ShellQuote(zsh.string()) +
                                                  " $fpath); autoload -U compinit; compinit -u -D; "
                                                  "print -r -- $_comps[zarvok-cli]"));
    EXPECT_EQ(loaded.exitCode, 0) << loaded.output;
    EXPECT_NE(loaded.output.find("_zarvok-cli"), std::string::npos) << loaded.output;

    // fish loads a command's completion only for a command on the PATH.
    const fs::path fish = Usr() / "share/fish/vendor_completions.d";
    // "$PATH" stands outside the quoted words so that the outer shell expands it after the staged
    // bin folder. fish is then asked to complete "rep", which must offer repair.
    loaded = RunCommand("PATH=" + ShellQuote((Usr() / "bin").string()) +
                        ":\"$PATH\" fish --no-config -c " +
                        ShellQuote("set -p fish_complete_path " + ShellQuote(fish.string()) +
                                   "; complete -C 'zarvok-cli rep'"));
    EXPECT_EQ(loaded.exitCode, 0) << loaded.output;
    EXPECT_NE(loaded.output.find("repair"), std::string::npos) << loaded.output;
}

TEST_F(InstalledLayout, ChangelogOpensWithThisVersion) {
    const CommandResult changelog =
        RunCommand("gzip -dc " + ShellQuote((Usr() / "share/doc/zarvok/changelog.gz").string()));
    ASSERT_EQ(changelog.exitCode, 0) << changelog.output;
    // A Debian changelog starts its newest entry with the package name and the version in
    // parentheses.
    EXPECT_TRUE(changelog.output.starts_with("zarvok (" ZARVOK_VERSION ") ")) << changelog.output;
}

// Each man page is made from `zarvok-cli --help` in its language; both must tell the same.
TEST_F(InstalledLayout, CliManPagesCoverEveryCommandOptionAndExitCodeOfTheHelp) {
    // How to run the help in one language, the page to compare, and what marks a usage line and
    // the exit status heading there.
    struct Language {
        const char* environment;
        const char* page;
        const char* usage;
        const char* exitStatus;
    };
    // LANGUAGE is cleared because it would outrank LC_ALL in C.UTF-8: a tester with zh_CN in it
    // would get Chinese help beside the English page.
    for (const Language& language :
         {Language{"LANGUAGE= LC_ALL=C.UTF-8", "man1/zarvok-cli.1.gz",
                   R"(^(?:Usage:|\s+or:)\s+(zarvok-cli \S+))", "Exit status:"},
          Language{"LANGUAGE= LC_ALL=zh_CN.UTF-8", "zh_CN/man1/zarvok-cli.1.gz",
                   R"(^(?:用法:|\s+或者:)\s+(zarvok-cli \S+))",
                   zarvok::test::kExitStatus.c_str()}}) {
        SCOPED_TRACE(language.page);
        const CommandResult help =
            RunCommand(std::string(language.environment) + " " +
                       ShellQuote((Usr() / "bin/zarvok-cli").string()) + " --help");
        ASSERT_EQ(help.exitCode, 0) << help.output;
        const CommandResult man = RenderManPage(Usr() / "share/man" / language.page);
        ASSERT_EQ(man.exitCode, 0) << man.output;

        // Captures the program and its command, as "zarvok-cli split" from a line starting "Usage:
        // zarvok-cli split". Further usages start with "or:" or its translation.
        const std::regex usage(language.usage);
        static const std::regex option(R"(--[a-z][a-z-]*)");
        // Takes an indented number followed by two spaces: "  2  text" gives "2". The wide gap
        // tells a table row from a sentence that starts with a number.
        static const std::regex exitLine(R"(^\s+(\d+)\s\s)");
        std::set<std::string> helpCodes;
        int usages = 0;
        bool inExitStatus = false;
        for (const std::string& line : Lines(help.output)) {
            std::smatch match;
            if (std::regex_search(line, match, usage)) {
                ++usages;
                EXPECT_NE(man.output.find(match[1]), std::string::npos) << match[1];
            }
            // One line can name several options, so each match is looked up in the page.
            for (auto it = std::sregex_iterator(line.begin(), line.end(), option);
                 it != std::sregex_iterator(); ++it) {
                EXPECT_NE(man.output.find(it->str()), std::string::npos) << it->str();
            }
            // The heading must be the whole line. From there to the end of the help each table row
            // counts as an exit code.
            if (line == language.exitStatus)
                inExitStatus = true;
            else if (inExitStatus && std::regex_search(line, match, exitLine))
                helpCodes.insert(match[1]);
        }
        // Guards the checks above: if the pattern matched no usage line, the loop would find
        // nothing to compare and pass.
        EXPECT_EQ(usages, 7) << help.output; // one a command
        EXPECT_FALSE(helpCodes.empty()) << help.output;

        std::set<std::string> manCodes;
        // The page has text after its exit codes, so here the flag is also cleared. Each heading
        // sets it anew, and it becomes true just for the exit status heading with an indent of
        // three spaces.
        bool inManExitStatus = false;
        for (const std::string& line : Lines(man.output)) {
            std::smatch match;
            // A section of its own, or a heading within the description.
            if (!line.empty() && (line[0] != ' ' || line.ends_with(":")))
                inManExitStatus = line == "   " + std::string(language.exitStatus);
            else if (inManExitStatus && std::regex_search(line, match, exitLine))
                manCodes.insert(match[1]);
        }
        // Equal sets mean that a code missing on either side fails. Commands and options are
        // compared in one direction, from the help to the page.
        EXPECT_EQ(manCodes, helpCodes);
    }
}

// The installed window finds its help page in the installed share folder, by the
// program's own lookup, started from where the program lies.
TEST_F(InstalledLayout, InstalledProgramFindsItsHelpPage) {
    // The lookup gets the folder of the staged program, so it must reach the share folder beside
    // bin and not a page in the source or build tree.
    const fs::path programDir = Usr() / "bin";
    ASSERT_TRUE(fs::is_regular_file(programDir / "zarvok"));
    const fs::path help = Usr() / "share/zarvok/zarvok.zh_CN.html";
    EXPECT_EQ(zarvok::FindHelpFile(QString::fromStdString(programDir.string())).toStdString(),
              help.string());
    // The tag is left open in the search, since it may carry attributes such as the language.
    EXPECT_NE(ReadFile(help).find("<html"), std::string::npos);
}

} // namespace
