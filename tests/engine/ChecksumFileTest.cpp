/*
 * Checks how sha256sum-style lists are formatted, parsed, read, written and sorted into pieces and
 * whole file, and how a verifier uses them during a copy. The text tests compare strings and
 * entries directly, while the file tests work in temporary folders with real files, links and a
 * FIFO. The system's sha256sum, run through a shell, serves as an independent judge of the format.
 * The last test plays the part of the copy itself and makes the verifier's calls in copy order.
 */
#include "engine/checksums/ChecksumFile.h"

#include "FileBytes.h"
#include "TempFolder.h"
#include "engine/checksums/ChecksumVerifier.h"
#include "engine/checksums/Sha256.h"
#include "engine/copy/SourceFile.h"
#include "engine/series/PieceNames.h"
#include "platform/PathNames.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace zarvok;
using namespace zarvok::test;

namespace {

// Two well-formed digests of 64 lower-case hex digits. They differ so that entries with swapped
// digests do not compare equal.
const std::string kHashA(64, 'a');
const std::string kHashB = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// Inside single quotes the shell takes every character literally except the quote itself. That one
// closes the string, adds an escaped quote and opens it again, so it's becomes 'it'\''s'; newlines
// and backslashes pass unchanged.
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

// Reads the output to its end before closing the pipe, so that a long output cannot block the
// command. If the shell cannot be started, the result keeps its empty output and succeeded stays
// false.
ShellResult RunShell(const std::string& command) {
    ShellResult run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    // pclose returns a wait status, not an exit code, and -1 when it fails itself; an end by a
    // signal counts as failure too.
    run.succeeded = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Turns a refusal into an empty list, so a comparison with expected entries fails instead of
// reading a value that is not there. The test of refusals calls ParseChecksumLines directly,
// because it needs the fault.
std::vector<ChecksumEntry> Parse(const std::string& text) {
    const auto entries = ParseChecksumLines(text, "x.sha256");
    return entries ? *entries : std::vector<ChecksumEntry>{};
}

} // namespace

TEST(ChecksumFile, FormatsTextModeLinesEscapingAsSha256sumDoes) {
    // The middle line opens with a backslash because its name holds escapes; the other two need
    // none, as dollar, space and star stay as they are. The name with a leading space therefore
    // follows the two separator characters with a third space.
    EXPECT_EQ(ChecksumFile::Format(
                  {{kHashA, "report$doc.001"}, {kHashB, "a\\b\nc\rd"}, {kHashA, " *lead"}}),
              kHashA + "  report$doc.001\n" + "\\" + kHashB + "  a\\\\b\\nc\\rd\n" + kHashA +
                  "   *lead\n");
    EXPECT_EQ(ChecksumFile::Format({}), "");
}

TEST(ChecksumFile, RoundTrips) {
    // Names that a careless parser would change: a leading space or star could pass for the mode
    // mark, and literal\n holds a backslash and the letter n, which must not come back as a
    // newline.
    const std::vector<ChecksumEntry> entries = {
        {kHashA, "report$doc.001"}, {kHashB, " leading space"}, {kHashA, "*star"},
        {kHashB, "a\\b"},           {kHashA, "c\nd"},           {kHashB, "e\rf"},
        {kHashA, "ends\\"},         {kHashB, "literal\\n"},     {kHashA, "报告.文档"},
        {kHashB, "tab\there"},
    };
    EXPECT_EQ(Parse(ChecksumFile::Format(entries)), entries);
}

// What `sha256sum -c` accepts: both modes, escapes, CRLF, blank and comment lines.
TEST(ChecksumFile, ParsesEveryFormSha256sumReads) {
    // Upper-case digits are accepted but come back in lower case, so that case expects kHashB as
    // written above.
    std::string upper = kHashB;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    // Escapes count only on a line that opens with a backslash: without it, a\nb stays four
    // characters. A marked line whose name has nothing to unescape is accepted as well, and the
    // last line may lack its newline.
    const struct {
        std::string text;
        std::vector<ChecksumEntry> entries;
    } cases[] = {
        {kHashA + "  x\n", {{kHashA, "x"}}},
        {kHashA + " *x\n", {{kHashA, "x"}}},
        {kHashA + "  x", {{kHashA, "x"}}},
        {upper + "  x\n", {{kHashB, "x"}}},
        {"\\" + kHashA + " *a\\\\b\\nc\n", {{kHashA, "a\\b\nc"}}},
        {"\\" + kHashA + "  plain\n", {{kHashA, "plain"}}},
        {kHashA + "  a\\nb\n", {{kHashA, "a\\nb"}}},
        {kHashA + "  x\n" + kHashB + " *y", {{kHashA, "x"}, {kHashB, "y"}}},
        {kHashA + "  x\r\n" + kHashB + "  y\r\n", {{kHashA, "x"}, {kHashB, "y"}}},
        {"\n" + kHashA + "  x\n\n\n" + kHashB + "  y\n\n", {{kHashA, "x"}, {kHashB, "y"}}},
        {"# made by hand\n" + kHashA + "  x\n", {{kHashA, "x"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.text), c.entries) << c.text;
}

TEST(ChecksumFile, RefusesAnythingElse) {
    // Mostly near misses of a valid line: 63 or 65 digits, a g among them, no name, a single
    // separator, a leading space. In a marked line an unknown escape or a lone backslash at the
    // end is refused. One bad line spoils the whole text even after a good one, and a text without
    // any entry is no checksum file either.
    const std::string cases[] = {
        "",
        "\n",
        "\r\n\n",
        "# comment\n",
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
        kHashA + "  x\n" + "garbage\n",
        "\\" + kHashA + "  a\\tb\n",
        "\\" + kHashA + "  ends\\\n",
        kHashA + "  nul" + std::string(1, '\0') + "\n",
    };
    for (const std::string& text : cases) {
        const auto parsed = ParseChecksumLines(text, "x.sha256");
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(parsed.Error().fault, FileFault::NotChecksumFile) << text;
    }
}

// Which line is the whole file is decided from the names, whatever the checksum
// file itself is called (a split with --to names it after the pieces).
TEST(ChecksumFile, TellsPiecesFromTheWholeFile) {
    // The last number is the highest piece number, not a count: f.bin.001 and f.bin.1000 give 1000
    // although the numbers between are absent. A piece of another stem, such as other.001 beside
    // data.001, is neither a piece nor the whole file. The whole file need not resemble the stem,
    // as src.bin shows, and without pieces there is no whole file.
    const struct {
        std::vector<std::string> names;
        std::string stem;
        std::vector<std::string> pieces;
        std::string whole; // "" for none
        long long last;
    } cases[] = {
        {{"report$doc.001", "report$doc.002", "report.doc"},
         "report$doc.",
         {"report$doc.001", "report$doc.002"},
         "report.doc",
         2},
        {{"p$q.001", "p$q.002", "src.bin"}, "p$q.", {"p$q.001", "p$q.002"}, "src.bin", 2},
        {{"f.bin.001", "f.bin.1000"}, "f.bin.", {"f.bin.001", "f.bin.1000"}, "", 1000},
        {{"data.001", "other.001", "data.002", "data"},
         "data.",
         {"data.001", "data.002"},
         "data",
         2},
        {{"a.txt", "b.txt"}, "", {}, "", 0},
    };
    for (const auto& c : cases) {
        std::vector<ChecksumEntry> entries;
        for (const std::string& name : c.names)
            entries.push_back({kHashA, name});
        const ChecksumFile file("dir/whatever.sha256", entries);
        EXPECT_EQ(file.PieceStem(), c.stem) << c.names.front();
        std::vector<std::string> pieces;
        for (const ChecksumEntry* piece : file.Pieces())
            pieces.push_back(piece->name);
        EXPECT_EQ(pieces, c.pieces) << c.names.front();
        EXPECT_EQ(file.Whole() ? file.Whole()->name : "", c.whole) << c.names.front();
        EXPECT_EQ(file.LastPieceNumber().value_or(0), c.last) << c.names.front();
        EXPECT_EQ(file.Folder(), "dir");
    }
}

TEST(ChecksumFile, EntryNamesMustBeFilesOfTheFolder) {
    // Dots are harmless inside a longer name; only the two folder names themselves, the empty name
    // and names with a slash are refused.
    for (const char* name : {"x$bin.001", "..x", "x..", " .", "报告"})
        EXPECT_TRUE(IsNameInFolder(name)) << name;
    for (const char* name : {"", ".", "..", "../x", "a/b", "/etc/passwd", "../../dev/zero"})
        EXPECT_FALSE(IsNameInFolder(name)) << name;
}

// Files with the names that need escaping: GNU sha256sum checks what Format writes,
// and what it writes itself parses to the same entries.
TEST(ChecksumFile, AgreesWithSha256sum) {
    TempFolder dir;
    const std::vector<std::string> names = {"plain$doc.001", "a\\b", "c\nd",
                                            "e\rf",          "it's", "报告.文档"};
    std::vector<ChecksumEntry> entries;
    std::string quotedNames;
    FileSystem files;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Each file has a different size, from 1000 to 1005 bytes, so the digests differ and a
        // name paired with the wrong one shows.
        WriteFile(dir / names[i], RandomBytes(1000 + i, i));
        const Expected<std::string> digest = HashNamedFile(files, dir / names[i]);
        ASSERT_TRUE(digest) << names[i];
        entries.push_back({*digest, names[i]});
        quotedNames += " " + ShellQuoted(names[i]);
    }
    // Running inside the folder makes sha256sum print bare names, as the entries have them, and
    // lets the check find the files by those names.
    const std::string inFolder = "cd " + ShellQuoted(dir.Path()) + " && ";

    for (const char* mode : {"", " -b"}) {
        const ShellResult run = RunShell(inFolder + "sha256sum" + mode + " --" + quotedNames);
        ASSERT_TRUE(run.succeeded) << mode;
        EXPECT_EQ(Parse(run.output), entries) << run.output;
    }

    ASSERT_TRUE(WriteChecksumFile(files, dir / "sums.sha256", entries));
    // With --strict a badly formatted line makes the exit status non-zero; otherwise sha256sum
    // would only warn about it while other lines match.
    const std::string check = inFolder + "sha256sum --strict -c sums.sha256 >/dev/null 2>&1";
    EXPECT_TRUE(RunShell(check).succeeded);
    // The check can fail: it reads the escaped names.
    WriteFile(dir / "c\nd", "changed");
    EXPECT_FALSE(RunShell(check).succeeded);
}

TEST(ChecksumFile, ChecksumFileNameFor) {
    // The piece number needs at least three digits and must not be zero, and a stem must be left
    // before it; otherwise the result is empty. Dollars become dots in the file name only, never
    // in the folder: /v1.2/$x.y/a$b$c.002 loses .002, a$b$c turns into a.b.c, and .sha256 is
    // added.
    const struct {
        const char* piece;
        const char* checksums;
    } cases[] = {
        {"dir/report$doc.001", "dir/report.doc.sha256"},
        {"dir/report$doc.000", ""},
        {"dir/report$doc.999", "dir/report.doc.sha256"},
        {"dir/report$doc.1000", "dir/report.doc.sha256"},
        {"dir/report$doc.0007", "dir/report.doc.sha256"},
        {"report$doc.12345", "report.doc.sha256"},
        {"/v1.2/$x.y/a$b$c.002", "/v1.2/$x.y/a.b.c.sha256"},
        {"dir/readme.001", "dir/readme.sha256"},
        {"dir/f.bin.003", "dir/f.bin.sha256"},
        {"dir/$hidden.001", "dir/.hidden.sha256"},
        {"报告$文档.001", "报告.文档.sha256"},
        {"dir/report$doc.01", ""},
        {"dir/report$doc", ""},
        {"dir/.001", ""},
        {"dir/001", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChecksumFileNameFor(c.piece), c.checksums) << c.piece;
}

TEST(ChecksumFile, ReadsOnlyRegularChecksumFiles) {
    TempFolder dir;
    const std::vector<ChecksumEntry> entries = {{kHashA, "x$bin.001"}, {kHashB, "x$bin.002"}};
    WriteFile(dir / "good", ChecksumFile::Format(entries));
    WriteFile(dir / "text", "not a checksum\n");
    std::string huge;
    // Repeats valid lines until the text just passes the limit, so the size is the only reason to
    // refuse it.
    while (static_cast<std::int64_t>(huge.size()) <= kChecksumFileSizeLimit)
        huge += ChecksumFile::Format(entries);
    WriteFile(dir / "huge", huge);
    // The link leads to the good file, so it is refused for being a link and not for its content.
    std::filesystem::create_symlink(dir / "good", dir / "link");
    std::filesystem::create_directory(dir / "folder");
    // A FIFO another process holds open: reading it would wait for ever.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // On Linux, opening a FIFO for both reading and writing does not wait for another end to open.
    // The descriptor stays open until the checks are done, so a reader would find neither data nor
    // an end of file.
    const int writer = ::open((dir / "fifo").c_str(), O_RDWR);
    ASSERT_GE(writer, 0);

    FileSystem files;
    const auto good = ReadChecksumFile(files, dir / "good");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->Entries(), entries);
    EXPECT_EQ(good->Path(), dir / "good");
    const struct {
        const char* name;
        FileFault fault;
        // An errno value where a system call failed, and 0 where the file was refused by a rule of
        // the reader.
        int error;
    } refused[] = {
        {"text", FileFault::NotChecksumFile, 0},    {"huge", FileFault::TooBig, 0},
        {"absent", FileFault::SystemError, ENOENT}, {"link", FileFault::IsLink, 0},
        {"folder", FileFault::NotRegular, 0},       {"fifo", FileFault::NotRegular, 0},
    };
    for (const auto& c : refused) {
        const auto read = ReadChecksumFile(files, dir / c.name);
        ASSERT_FALSE(read) << c.name;
        EXPECT_EQ(read.Error().fault, c.fault) << c.name;
        EXPECT_EQ(read.Error().error, c.error) << c.name;
        EXPECT_EQ(read.Error().file, dir / c.name) << c.name;
    }
    EXPECT_FALSE(ReadChecksumFile(files, "/dev/zero"));
    ::close(writer);
}

TEST(ChecksumFile, WriteReplacesTheFileWithTheUmasksMode) {
    TempFolder dir;
    WriteFile(dir / "x.sha256", "old and longer than the new text\n");
    // The mask belongs to the whole process, so it is put back right after the write, before an
    // assertion can leave the test. A new file's 0666 without the bits of 027 gives 0640, which
    // differs from both the 0600 of a private temporary file and the 0644 of the common mask 022.
    const mode_t previous = ::umask(027);
    FileSystem files;
    const auto written = WriteChecksumFile(files, dir / "x.sha256", {{kHashA, "x.001"}});
    ::umask(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(ReadFile(dir / "x.sha256"), kHashA + "  x.001\n");
    // The folder holds the target alone, so no temporary file stayed beside it.
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"x.sha256"});
    struct stat info {};
    ASSERT_EQ(::stat((dir / "x.sha256").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(ChecksumFile, WriteLeavesNothingBehindOnFailure) {
    TempFolder dir;
    std::filesystem::create_directory(dir / "taken.sha256");
    // The first path lies in a folder that does not exist; the second names an existing folder,
    // which a file cannot replace.
    const struct {
        std::string path;
        int error;
    } cases[] = {{dir / "absent/x.sha256", ENOENT}, {dir / "taken.sha256", EISDIR}};
    FileSystem files;
    for (const auto& c : cases) {
        const auto written = WriteChecksumFile(files, c.path, {{kHashA, "x.001"}});
        ASSERT_FALSE(written) << c.path;
        EXPECT_EQ(written.Error().error, c.error) << c.path;
        // This comparison holds for both cases, as neither may add a name to the folder or remove
        // the one there.
        EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"taken.sha256"}) << c.path;
    }
}

// A piece checked just before the copy is not hashed again, and only where the
// whole file's line still covers every byte copied: a change meanwhile is caught.
TEST(ChecksumVerifier, APieceCheckedBeforeTheCopyIsLeftToTheWholeFilesLine) {
    TempFolder dir;
    FileSystem files;
    WriteFile(dir / "x.001", "first");
    WriteFile(dir / "x.002", "changed after its check");
    // Plays the copy: reports each piece's full byte range, then marks it done with its offset in
    // the joined file. x.001 is at 0 and x.002 at 5, the length of "first".
    const auto copy = [&](ChecksumVerifier& verifier) {
        std::int64_t at = 0;
        for (const char* piece : {"x.001", "x.002"}) {
            const std::string path = dir / piece;
            Expected<FileHandle> from = OpenNamedFile(files, path);
            const std::int64_t size = static_cast<std::int64_t>(ReadFile(path).size());
            verifier.Copied(path, *from, 0, size);
            verifier.ItemDone(path, at);
            at += size;
        }
    };
    // The second digest belongs to the text x.002 had when it was checked, not to what the folder
    // holds now.
    const std::vector<ChecksumEntry> pieces = {{Sha256::HexOf("first"), "x.001"},
                                               {Sha256::HexOf("second"), "x.002"}};
    {
        SCOPED_TRACE("with the whole file's line");
        std::vector<ChecksumEntry> lines = pieces;
        lines.push_back({Sha256::HexOf("firstsecond"), "x"});
        ChecksumVerifier verifier(files, ChecksumFile(dir / "x.sha256", lines));
        ASSERT_TRUE(verifier.HasWholeLine());
        verifier.AlreadyChecked(dir / "x.002");
        copy(verifier);
        // The line for x.002 is not compared, so no mismatch appears, yet the piece counts among
        // the two checked. The change surfaces in the whole file's digest, which was made from
        // "firstsecond" and still covers the bytes of both pieces.
        EXPECT_FALSE(verifier.FirstMismatch(true));
        EXPECT_EQ(verifier.ItemsChecked(), 2);
        EXPECT_EQ(verifier.CheckWhole(), ChecksumVerifier::Whole::Differs);
    }
    {
        SCOPED_TRACE("without it the piece is hashed after all");
        ChecksumVerifier verifier(files, ChecksumFile(dir / "x.sha256", pieces));
        // Without a whole file's line nothing else would cover these bytes, so the earlier check
        // does not spare the piece and its own line reports the change.
        verifier.AlreadyChecked(dir / "x.002");
        copy(verifier);
        const auto mismatch = verifier.FirstMismatch(true);
        ASSERT_TRUE(mismatch);
        EXPECT_EQ(FileNameOf(mismatch->item), "x.002");
    }
}
