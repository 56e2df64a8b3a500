// The Debian package built from this tree: its control fields, its files, and an
// install and removal into a private dpkg root (never the running system).
#include "Command.h"
#include "ExpectedLayout.h"
#include "TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace zarvok::packaging_test;
using zarvok::test::TempFolder;

namespace {

// Strips spaces and newlines at both ends, which removes the newline that ends a command's output.
// Text made up of nothing else has no first character to keep and gives an empty string.
std::string Trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \n");
    const auto last = text.find_last_not_of(" \n");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// "a (>= 1), b | c" gives {"a", "b | c"}: each alternative without its version.
std::set<std::string> Relations(const std::string& field) {
    // A set, so the order of the field does not matter; an empty field gives an empty set.
    std::set<std::string> relations;
    std::istringstream in(field);
    for (std::string relation; std::getline(in, relation, ',');) {
        std::string names;
        std::istringstream alternatives(relation);
        for (std::string alternative; std::getline(alternatives, alternative, '|');) {
            // Without a parenthesis find gives npos and substr keeps the whole name. Trimming
            // comes after the cut, because "libc6 (>= 2)" leaves a space behind the name.
            alternative = Trimmed(alternative.substr(0, alternative.find('(')));
            names += (names.empty() ? "" : " | ") + alternative;
        }
        relations.insert(names);
    }
    return relations;
}

// The paths the package unpacks, as "usr/bin/zarvok", and the lines listing them.
struct Contents {
    // Cut down to bare paths for lookups, while the lines below stay as printed, with the mode and
    // owner the tests also check.
    std::set<std::string> paths;
    std::vector<std::string> lines;
};

class DebianPackage : public ::testing::Test {
protected:
    // Finds the package the tests work on. Exactly one must be there: with an older one beside it,
    // the tests might look at the wrong file. A failure here keeps the test body from running with
    // an empty deb_.
    void SetUp() override {
        std::vector<fs::path> debs;
        // directory_iterator throws for a missing folder; with this check the count is 0 and the
        // assertion below names the folder.
        if (fs::is_directory(ZARVOK_DEB_DIR)) {
            for (const auto& entry : fs::directory_iterator(ZARVOK_DEB_DIR)) {
                if (entry.path().extension() == ".deb")
                    debs.push_back(entry.path());
            }
        }
        ASSERT_EQ(debs.size(), 1u) << "one package in " << ZARVOK_DEB_DIR;
        deb_ = debs.front();
    }

    // Reads one control field through dpkg-deb. The name goes into the command unquoted, so it
    // must be a plain word, as in the calls below. EXPECT is used because ASSERT cannot be used in
    // a function that returns a value.
    std::string Field(const std::string& name) const {
        const CommandResult result =
            RunCommand("dpkg-deb -f " + ShellQuote(deb_.string()) + " " + name);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return Trimmed(result.output);
    }

    // Parses the listing of dpkg-deb -c, where each line gives mode, owner, size and time before
    // the path. A line ending in " ./usr/bin/" yields "usr/bin", and one ending in " ./usr/a -> b"
    // yields "usr/a".
    Contents ListContents() const {
        const CommandResult result = RunCommand("dpkg-deb -c " + ShellQuote(deb_.string()));
        EXPECT_EQ(result.exitCode, 0) << result.output;
        Contents contents;
        std::istringstream in(result.output);
        for (std::string line; std::getline(in, line);) {
            const auto dot = line.find(" ./");
            if (dot == std::string::npos)
                continue;
            // Skips the space, dot and slash that were searched for, so the path starts at "usr".
            std::string path = line.substr(dot + 3);
            path = path.substr(0, path.find(" -> "));
            if (path.ends_with('/'))
                path.pop_back();
            contents.paths.insert(path);
            contents.lines.push_back(line);
        }
        return contents;
    }

    fs::path deb_;
};

TEST_F(DebianPackage, ControlFieldsNameTheProductAndWhatItNeeds) {
    const CommandResult architecture = RunCommand("dpkg --print-architecture");
    // The architecture is asked of dpkg on this machine, so the package must have been built for
    // it. Other values come from the build's own definitions.
    const struct {
        std::string field;
        std::string value;
    } exact[] = {
        {"Package", "zarvok"},
        {"Version", ZARVOK_VERSION},
        {"Section", "utils"},
        {"Priority", "optional"},
        {"Architecture", Trimmed(architecture.output)},
        {"Homepage", ZARVOK_HOMEPAGE},
    };
    for (const auto& c : exact)
        EXPECT_EQ(Field(c.field), c.value) << c.field;
    EXPECT_TRUE(Field("Maintainer").ends_with("<" ZARVOK_MAIL ">")) << Field("Maintainer");
    EXPECT_FALSE(Field("Description").empty());
    // The file name must repeat the version and architecture of the control fields, in Debian's
    // name_version_architecture form.
    EXPECT_EQ(deb_.filename(),
              "zarvok_" ZARVOK_VERSION "_" + Trimmed(architecture.output) + ".deb");

    // The libraries come from dpkg-shlibdeps; the CJK font is ours to name.
    const std::set<std::string> depends = Relations(Field("Depends"));
    // Relations keeps alternatives joined in their order, so the two fonts count as one entry and
    // must be listed this way round.
    for (const char* needed : {"libc6", "libstdc++6", "libqt6core6", "libqt6widgets6",
                               "fonts-wqy-microhei | fonts-noto-cjk"})
        EXPECT_TRUE(depends.contains(needed)) << needed << " in " << Field("Depends");
    EXPECT_TRUE(Relations(Field("Recommends")).contains("qt6-translations-l10n"))
        << Field("Recommends");
    EXPECT_TRUE(Relations(Field("Recommends")).contains("qt6-wayland")) << Field("Recommends");
    EXPECT_TRUE(Relations(Field("Recommends")).contains("libc-l10n")) << Field("Recommends");
}

TEST_F(DebianPackage, HoldsTheInstalledLayoutUnderUsrAndNothingElse) {
    const Contents contents = ListContents();
    for (const std::string& file : ExpectedFiles())
        EXPECT_TRUE(contents.paths.contains("usr/" + file)) << file;
    // Checks on each entry, folders included: owned by root, below /usr but not /usr/local, and
    // neither a header nor a static library. The space before "./usr/" ties the match to the start
    // of the path.
    for (const std::string& line : contents.lines) {
        SCOPED_TRACE(line);
        EXPECT_NE(line.find(" root/root "), std::string::npos);
        EXPECT_NE(line.find(" ./usr/"), std::string::npos);
        EXPECT_EQ(line.find("/usr/local"), std::string::npos);
        EXPECT_EQ(line.find("/include/"), std::string::npos);
        EXPECT_FALSE(line.ends_with(".a"));
    }
    // The space and the full path in the comparison keep "bin/zarvok" from matching any other
    // entry. The iterator is dereferenced just after the assertion that it was found.
    for (const std::string& program : kExpectedPrograms) {
        const auto line =
            std::find_if(contents.lines.begin(), contents.lines.end(),
                         [&](const std::string& l) { return l.ends_with(" ./usr/" + program); });
        ASSERT_NE(line, contents.lines.end()) << program;
        EXPECT_TRUE(line->starts_with("-rwxr-xr-x")) << *line;
    }
}

TEST_F(DebianPackage, ProgramsAreStrippedAndRunFromTheUnpackedFiles) {
    TempFolder unpacked;
    const CommandResult extract =
        RunCommand("dpkg-deb -x " + ShellQuote(deb_.string()) + " " + ShellQuote(unpacked.Path()));
    ASSERT_EQ(extract.exitCode, 0) << extract.output;
    for (const std::string& program : kExpectedPrograms) {
        SCOPED_TRACE(program);
        // The file command prints ", not stripped" for a program with symbols, so the comma in the
        // searched text tells the two apart. With -b it leaves out the path, which could itself
        // contain the words.
        const CommandResult kind =
            RunCommand("file -b " + ShellQuote(unpacked / ("usr/" + program)));
        EXPECT_NE(kind.output.find("ELF"), std::string::npos) << kind.output;
        EXPECT_NE(kind.output.find(", stripped"), std::string::npos) << kind.output;
    }
    // Shows that the unpacked program starts with the libraries of this machine, without being
    // installed.
    const CommandResult help = RunCommand(ShellQuote(unpacked / "usr/bin/zarvok-cli") + " --help");
    EXPECT_EQ(help.exitCode, 0) << help.output;
}

// dpkg in a root of its own: the package installs every file and its removal
// leaves none behind (no maintainer script or stray file outside dpkg's list).
TEST_F(DebianPackage, InstallsAndRemovesWithoutLeavingFiles) {
    TempFolder dpkgRoot;
    const fs::path root = dpkgRoot.Path();
    const fs::path admin = root / "var/lib/dpkg";
    // dpkg expects its database to exist. An empty status file stands for a system with no
    // packages.
    for (const char* folder : {"info", "updates", "triggers"})
        fs::create_directories(admin / folder);
    for (const char* file : {"status", "available"})
        std::ofstream(admin / file).flush();
    // The options all dpkg calls share. The log goes into the private root, not the system's log
    // folder, and --force-not-root lets an ordinary user run the installation.
    const std::string dpkg = "dpkg --root=" + ShellQuote(root.string()) +
                             " --log=" + ShellQuote((root / "dpkg.log").string()) +
                             " --force-not-root";

    // The private root holds none of the libraries the package depends on, so dpkg would refuse it
    // without --force-depends.
    const CommandResult install =
        RunCommand(dpkg + " --force-depends --install " + ShellQuote(deb_.string()));
    ASSERT_EQ(install.exitCode, 0) << install.output;
    for (const std::string& file : ExpectedFiles())
        EXPECT_TRUE(fs::is_regular_file(root / "usr" / file)) << file;

    // Purging also deletes configuration files, which a plain removal would keep.
    const CommandResult remove = RunCommand(dpkg + " --purge zarvok");
    ASSERT_EQ(remove.exitCode, 0) << remove.output;
    std::vector<std::string> left;
    // What may stay is dpkg's own: its database below var and its log. The walk visits folders as
    // well, so even an empty one left under usr is reported.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path relative = fs::relative(entry.path(), root);
        if (!relative.string().starts_with("var") && relative != "dpkg.log")
            left.push_back(relative.string());
    }
    EXPECT_TRUE(left.empty()) << "left behind: " << ::testing::PrintToString(left);
}

} // namespace
