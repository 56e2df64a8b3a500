/*
 * Checks that checksum manifests are formatted, parsed, read, written and named by the rules
 * sha256sum follows. The early cases compare FormatManifest and ParseManifest with literal text
 * built from two fixed digests, so they need no disk. The later ones work in a TempFolder of their
 * own, and one runs the real sha256sum through a shell, so that tool must be installed. A refused
 * parse is an empty optional, which differs from a vector of entries, so one comparison checks
 * both success and content.
 */
#include "engine/Manifest.h"

#include "FileBytes.h"
#include "TempFolder.h"
#include "engine/Sha256.h"
#include "platform/Errors.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

using namespace zarvok;
using namespace zarvok::test;

namespace {

// The parentheses matter: braces would pick the initializer-list constructor and give a string of
// two characters instead of 64.
const std::string kHashA(64, 'a');
// Holds all sixteen hex digits, so a parser that drops, swaps or changes the case of a digit shows
// up.
const std::string kHashB = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// Nothing is special to the shell inside single quotes except the quote itself. Each one closes
// the string, adds an escaped quote and opens it again, so it's becomes 'it'\''s'. Newlines and
// backslashes pass unchanged.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// What a shell command writes to its standard output, and whether it exited 0.
struct ShellResult {
    std::string output;
    bool succeeded = false;
};

// Captures standard output only, and keeps it even when the command fails, so a failing test can
// print it. If the pipe cannot be opened, the result is empty and not succeeded.
ShellResult RunShell(const std::string& command) {
    ShellResult run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    // Reads to the end before pclose, so the command is never cut off while still writing.
    // Appending by count keeps zero bytes.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    // The exit code means something only after a normal exit, so a failed pclose and a death by
    // signal are ruled out first.
    run.succeeded = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Directory order is unspecified, hence the sort. Names that start with a dot are listed too, so a
// hidden temporary file would be seen.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().native());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// Escaping is decided line by line: only the second name holds a backslash, newline or carriage
// return, so only its line starts with a backslash. In the last line two spaces are the separator
// and the third belongs to the name.
TEST(Manifest, FormatsTextModeLinesEscapingAsSha256sumDoes) {
    EXPECT_EQ(
        FormatManifest({{kHashA, "report$doc.001"}, {kHashB, "a\\b\nc\rd"}, {kHashA, " *lead"}}),
        kHashA + "  report$doc.001\n" + "\\" + kHashB + "  a\\\\b\\nc\\rd\n" + kHashA +
            "   *lead\n");
    EXPECT_EQ(FormatManifest({}), "");
}

// The names are those easiest to confuse with the format itself: a leading space or star next to
// the separator, and a backslash followed by the letter n, which must not come back as a newline.
TEST(Manifest, RoundTrips) {
    const std::vector<ManifestEntry> entries = {
        {kHashA, "report$doc.001"}, {kHashB, " leading space"}, {kHashA, "*star"},
        {kHashB, "a\\b"},           {kHashA, "c\nd"},           {kHashB, "e\rf"},
        {kHashA, "ends\\"},         {kHashB, "literal\\n"},     {kHashA, "报告.文档"},
        {kHashB, "tab\there"},
    };
    EXPECT_EQ(ParseManifest(FormatManifest(entries)), entries);
}

// Both separators, two spaces or space and star, give the same entry, the last newline may be
// absent, and upper-case digests come back in lower case. Escapes are decoded only on a line that
// starts with a backslash; elsewhere a\nb keeps its backslash.
TEST(Manifest, ParsesEveryFormSha256sumWrites) {
    std::string upper = kHashB;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    const struct {
        std::string text;
        std::vector<ManifestEntry> entries;
    } cases[] = {
        {kHashA + "  x\n", {{kHashA, "x"}}},
        {kHashA + " *x\n", {{kHashA, "x"}}},
        {kHashA + "  x", {{kHashA, "x"}}},
        {upper + "  x\n", {{kHashB, "x"}}},
        {"\\" + kHashA + " *a\\\\b\\nc\n", {{kHashA, "a\\b\nc"}}},
        {"\\" + kHashA + "  plain\n", {{kHashA, "plain"}}},
        {kHashA + "  a\\nb\n", {{kHashA, "a\\nb"}}},
        {kHashA + "  x\n" + kHashB + " *y", {{kHashA, "x"}, {kHashB, "y"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseManifest(c.text), c.entries) << c.text;
}

TEST(Manifest, RefusesAnythingElse) {
    // One bad line refuses the whole text, even after a good one. The digest cases are 63 digits,
    // 65 digits, and 64 characters ending in a non-hex g. The zero byte is built as a string
    // because a literal would end at it.
    const std::string cases[] = {
        "",
        "\n",
        kHashA + "  x\n\n",
        kHashA + "  x\n\n" + kHashB + "  y\n",
        kHashA.substr(1) + "  x\n",
        kHashA + "0  x\n",
        std::string(63, 'a') + "g  x\n",
        kHashA + "  \n",
        kHashA + " *\n",
        kHashA + "\n",
        kHashA + " x\n",
        kHashA + "\tx\n",
        kHashA + "-x\n",
        " " + kHashA + "  x\n",
        "SHA256 (x) = " + kHashA + "\n",
        "# comment\n",
        kHashA + "  x\r\n",
        kHashA + "  x\n" + "garbage\n",
        "\\" + kHashA + "  a\\tb\n",
        "\\" + kHashA + "  ends\\\n",
        kHashA + "  nul" + std::string(1, '\0') + "\n",
    };
    for (const std::string& text : cases)
        EXPECT_EQ(ParseManifest(text), std::nullopt) << text;
}

// Files with the names that need escaping: GNU sha256sum checks what FormatManifest
// writes, and what it writes itself parses to the same entries.
TEST(Manifest, AgreesWithSha256sum) {
    TempFolder dir;
    const std::vector<std::string> names = {"plain$doc.001", "a\\b", "c\nd",
                                            "e\rf",          "it's", "报告.文档"};
    std::vector<ManifestEntry> entries;
    std::string quotedNames;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The files are 1000 to 1005 bytes long, so each has its own digest and a swapped pair of
        // entries would be noticed.
        WriteFile(dir / names[i], RandomBytes(1000 + i, i));
        FileSystem files;
        std::string reason;
        const std::optional<std::string> digest = HashFile(files, dir / names[i], reason);
        ASSERT_TRUE(digest) << reason;
        entries.push_back({*digest, names[i]});
        quotedNames += " " + ShellQuoted(names[i]);
    }
    // Running inside the folder makes sha256sum print bare names, as the entries hold them.
    const std::string inFolder = "cd " + ShellQuoted(dir.Path()) + " && ";

    // Text mode writes two spaces and -b writes a space and a star; both must parse to the same
    // entries.
    for (const char* mode : {"", " -b"}) {
        const ShellResult run = RunShell(inFolder + "sha256sum" + mode + " --" + quotedNames);
        ASSERT_TRUE(run.succeeded) << mode;
        EXPECT_EQ(ParseManifest(run.output), entries) << run.output;
    }

    std::string reason;
    ASSERT_TRUE(WriteManifestAtomically(dir / "sums.sha256", FormatManifest(entries), reason))
        << reason;
    // Without --strict, sha256sum only warns about badly formatted lines and could still exit 0.
    const std::string check = inFolder + "sha256sum --strict -c sums.sha256 >/dev/null 2>&1";
    EXPECT_TRUE(RunShell(check).succeeded);
    // The check can fail: it reads the escaped names.
    WriteFile(dir / "c\nd", "changed");
    EXPECT_FALSE(RunShell(check).succeeded);
}

// The name is what follows the last slash: the whole path if there is none, and empty if the path
// ends in one.
TEST(Manifest, FileNameOf) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"dir/x.sha256", "x.sha256"}, {"x", "x"}, {"/a.b/c$d/e", "e"}, {"dir/", ""}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
}

// Only the file name changes: its number of three or more digits goes, each $ becomes a dot and
// .sha256 is added, while $x.y in the folder stays. The result is empty if the number is too short
// or absent, or nothing stands before it.
TEST(Manifest, ManifestNameFor) {
    const struct {
        const char* piece;
        const char* manifest;
    } cases[] = {
        {"dir/report$doc.001", "dir/report.doc.sha256"},
        {"dir/report$doc.000", "dir/report.doc.sha256"},
        {"dir/report$doc.999", "dir/report.doc.sha256"},
        {"dir/report$doc.1000", "dir/report.doc.sha256"},
        {"report$doc.12345", "report.doc.sha256"},
        {"/v1.2/$x.y/a$b$c.002", "/v1.2/$x.y/a.b.c.sha256"},
        {"dir/readme.001", "dir/readme.sha256"},
        {"dir/$hidden.001", "dir/.hidden.sha256"},
        {"报告$文档.001", "报告.文档.sha256"},
        {"dir/report$doc.01", ""},
        {"dir/report$doc", ""},
        {"dir/.001", ""},
        {"dir/001", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ManifestNameFor(c.piece), c.manifest) << c.piece;
}

TEST(Manifest, ReadManifestReadsOnlyChecksumFiles) {
    TempFolder dir;
    const std::vector<ManifestEntry> entries = {{kHashA, "x$bin.001"}, {kHashB, "x$bin.002"}};
    WriteFile(dir / "good", FormatManifest(entries));
    WriteFile(dir / "text", "not a checksum\n");
    std::string huge;
    // Whole entries are added until the text is just past the limit, so it stays well formed. The
    // parse below proves that, which leaves size as the only ground for refusing it.
    while (huge.size() <= kManifestSizeLimit)
        huge += FormatManifest(entries);
    WriteFile(dir / "huge", huge);
    ASSERT_TRUE(ParseManifest(huge));

    FileSystem files;
    std::string reason;
    EXPECT_EQ(ReadManifest(files, dir / "good", reason), entries) << reason;
    const struct {
        const char* name;
        std::string reason;
    } refused[] = {{"text", kNotAManifest}, {"huge", kNotAManifest}, {"absent", ErrorText(ENOENT)}};
    for (const auto& c : refused) {
        EXPECT_EQ(ReadManifest(files, dir / c.name, reason), std::nullopt) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
    }
}

TEST(Manifest, WriteManifestAtomicallyReplacesTheFileWithTheUmasksMode) {
    TempFolder dir;
    WriteFile(dir / "x.sha256", "old and longer than the new text\n");
    // The umask belongs to the whole process, so it is put back before the first assertion that
    // could leave the test. With 027, a mode of 0666 becomes 0640, the value expected below.
    const mode_t previous = ::umask(027);
    std::string reason;
    const bool written = WriteManifestAtomically(dir / "x.sha256", "new\n", reason);
    ::umask(previous);
    ASSERT_TRUE(written) << reason;
    EXPECT_EQ(ReadFile(dir / "x.sha256"), "new\n");
    // A temporary file left beside the target would show up here.
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"x.sha256"});
    struct stat info {};
    ASSERT_EQ(::stat((dir / "x.sha256").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// One target lies in a folder that does not exist, the other is itself a directory, which a file
// cannot replace. After each failure the folder must hold that directory alone.
TEST(Manifest, WriteManifestAtomicallyLeavesNothingBehindOnFailure) {
    TempFolder dir;
    std::filesystem::create_directory(dir / "taken.sha256");
    const struct {
        std::string path;
        int error;
    } cases[] = {{dir / "absent/x.sha256", ENOENT}, {dir / "taken.sha256", EISDIR}};
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_FALSE(WriteManifestAtomically(c.path, "text\n", reason)) << c.path;
        EXPECT_EQ(reason, ErrorText(c.error)) << c.path;
        EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"taken.sha256"}) << c.path;
    }
}
