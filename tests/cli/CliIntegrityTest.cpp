// Checksum files, verify and join through the real zarvok-cli.
#include "CliRunner.h"
#include "FileBytes.h"
#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zarvok::cli::test {
namespace {

using namespace zarvok::test;

// A bare number after --size counts these: --size 1 makes pieces of 1024 bytes.
constexpr std::size_t kKb = 1024;

// The documented --json objects of one series: five 1 KB pieces (the last
// 904 bytes), one recovery block, piece 3 lost and piece 5 renamed mail.dat.
const char* const kListGolden = R"json({
  "command": "list",
  "version": 1,
  "folder": ".",
  "firstNumber": 1,
  "lastNumber": 5,
  "pieceCount": 5,
  "totalBytes": 3976,
  "pieces": [
    {
      "number": 1,
      "name": "x$bin.001",
      "path": "x$bin.001",
      "size": 1024,
      "foundByContent": false
    },
    {
      "number": 2,
      "name": "x$bin.002",
      "path": "x$bin.002",
      "size": 1024,
      "foundByContent": false
    },
    {
      "number": 4,
      "name": "x$bin.004",
      "path": "x$bin.004",
      "size": 1024,
      "foundByContent": false
    },
    {
      "number": 5,
      "name": "x$bin.005",
      "path": "mail.dat",
      "size": 904,
      "foundByContent": true
    }
  ],
  "missing": [
    {
      "first": 3,
      "last": 3,
      "firstName": "x$bin.003",
      "lastName": "x$bin.003"
    }
  ],
  "output": "x.bin",
  "checksumFile": "x.bin.sha256",
  "incomplete": false,
  "goesOn": false,
  "recovery": {
    "files": [
      "x.bin.par2",
      "x.bin.vol0+1.par2"
    ],
    "blocks": 1,
    "blockSize": 1024,
    "piecesItCanRebuild": 1,
    "otherFiles": []
  },
  "recoveryNotUsed": [],
  "stale": []
}
)json";
// The same series as in kListGolden. Piece 5 counts as ok under its proper name although it lies
// there as mail.dat, which "renamed" tells; piece 3 and the whole file x.bin are not there, so
// "ok" is false.
const char* const kVerifyGolden = R"json({
  "command": "verify",
  "version": 1,
  "ok": false,
  "checkedBy": "checksum-file",
  "checksumFile": "x.bin.sha256",
  "recoveryFile": null,
  "files": [
    {
      "name": "x$bin.001",
      "wholeFile": false,
      "result": "ok"
    },
    {
      "name": "x$bin.002",
      "wholeFile": false,
      "result": "ok"
    },
    {
      "name": "x$bin.003",
      "wholeFile": false,
      "result": "missing"
    },
    {
      "name": "x$bin.004",
      "wholeFile": false,
      "result": "ok"
    },
    {
      "name": "x$bin.005",
      "wholeFile": false,
      "result": "ok"
    },
    {
      "name": "x.bin",
      "wholeFile": true,
      "result": "missing"
    }
  ],
  "stale": [],
  "incomplete": false,
  "goesOn": false,
  "badSize": null,
  "renamed": [
    {
      "file": "mail.dat",
      "piece": "x$bin.005"
    }
  ],
  "recoveryNotUsed": []
}
)json";

// Each test works in a folder of its own, and the names it passes to the program are relative to
// that folder. source_ keeps the bytes that were split, to compare a joined file with.
class CliIntegrityTest : public testing::Test {
protected:
    // x.bin in pieces of pieceKb with its checksum file; the source moved away.
    void SplitSource(std::size_t size, const char* pieceKb) {
        source_ = RandomBytes(size, size);
        WriteFile(folder_ / "x.bin", source_);
        // A failed ASSERT ends only this helper, not the test that called it.
        const CliResult cut = Run({"split", "x.bin", "--size", pieceKb});
        ASSERT_EQ(cut.exitCode, 0) << cut.err;
        // With x.bin out of the way, a later x.bin can only come from a join. The bytes stay in
        // the folder as original.bin, which also serves as a file that is no piece.
        std::filesystem::rename(folder_ / "x.bin", folder_ / "original.bin");
    }
    CliResult Run(const std::vector<std::string>& args) { return RunCli(args, folder_.Path()); }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives no fixed order; sorted, two listings can be compared. They hold
        // names only, so a changed content does not show.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Flips one bit of the middle byte, byte 512 of a 1024-byte piece. The size stays the same, so
    // only a checksum can tell. A second call on the same piece restores it. The piece must not be
    // empty.
    void Damage(const std::string& piece) {
        std::string bytes = ReadFile(folder_ / piece);
        bytes[bytes.size() / 2] ^= 0x20;
        WriteFile(folder_ / piece, bytes);
    }

    TempFolder folder_;
    std::string source_;
};

TEST_F(CliIntegrityTest, SplitWritesAChecksumFileThatSha256sumAccepts) {
    SplitSource(5000, "2");
    // The checksum file also lists the whole file, and sha256sum -c fails on a listed file that is
    // missing, so the source gets its name back.
    std::filesystem::rename(folder_ / "original.bin", folder_ / "x.bin");
    // The names in the checksum file are relative, so the check has to run inside the folder.
    const std::string check = "cd '" + folder_.Path() + "' && sha256sum --quiet -c x.bin.sha256";
    EXPECT_EQ(std::system(check.c_str()), 0);

    // A separate folder, so the files of the first split cannot stand in for those of the second.
    TempFolder other;
    WriteFile(other / "y.bin", source_);
    const CliResult run = RunCli({"split", "y.bin", "-s", "2", "--no-checksum"}, other.Path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(Exists(other / "y.bin.sha256"));
    // 5000 bytes in 2048-byte pieces make 2048, 2048 and 904, so the third piece shows that the
    // split went to the end.
    EXPECT_TRUE(Exists(other / "y$bin.003"));
}

TEST_F(CliIntegrityTest, VerifyNamesDamagedAndMissingPieces) {
    // 5000 bytes make four pieces of 1024 and a fifth of 904. Naming any one of them is enough to
    // have the whole series verified: piece 2 is given and piece 5 is reported.
    SplitSource(5000, "1");
    CliResult run = Run({"verify", "x$bin.002"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("x$bin.005: OK\n"), std::string::npos) << run.out;

    // One piece of each fault: damaged and missing. Without its last piece the numbering 1 to 4
    // shows no gap, so it takes the checksum file to know of a fifth.
    Damage("x$bin.003");
    std::filesystem::remove(folder_ / "x$bin.005");
    run = Run({"verify", "x.bin.sha256"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.out.find("x$bin.003: FAILED\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("x$bin.005: MISSING\n"), std::string::npos) << run.out;
    // The closing message puts damaged and missing pieces into one list.
    EXPECT_NE(run.err.find("缺少或损坏: x$bin.003, x$bin.005"), std::string::npos) << run.err;
}

// A join takes the series as the user names it, and refuses what is not one.
TEST_F(CliIntegrityTest, JoinTakesAnyNameOfTheSeries) {
    SplitSource(5000, "1");
    // The good rows name the checksum file, the folder, and all five pieces out of order. The bad
    // ones name a file that is no piece, once beside a real piece and once alone. An empty says
    // means no text is looked for.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string says; // in standard error
    } rows[] = {
        {{"join", "x.bin.sha256"}, 0, ""},
        {{"join", "."}, 0, ""},
        {{"join", "x$bin.003", "x$bin.001", "x$bin.005", "x$bin.002", "x$bin.004"}, 0, ""},
        {{"join", "x$bin.001", "original.bin"}, 1, "original.bin"},
        {{"join", "original.bin"}, 1, "original.bin"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args[1]);
        // Takes away what the row before joined, so that finding or not finding x.bin speaks for
        // this row. Removing a file that is not there is no error.
        std::filesystem::remove(folder_ / "x.bin");
        std::vector<std::string> args = row.args;
        args.push_back("--yes");
        const CliResult run = Run(args);
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        if (row.exitCode == 0)
            EXPECT_EQ(ReadFile(folder_ / "x.bin"), source_);
        else
            EXPECT_FALSE(Exists(folder_ / "x.bin"));
        if (!row.says.empty()) {
            EXPECT_NE(run.err.find(row.says), std::string::npos) << run.err;
        }
    }
    // A second series beside it: the folder is no longer one series.
    WriteFile(folder_ / "y$bin.001", "y");
    WriteFile(folder_ / "y$bin.002", "y");
    const CliResult two = Run({"join", ".", "--yes"});
    EXPECT_EQ(two.exitCode, 1);
    // The refusal must name the first piece of both series, so the user can tell which one to ask
    // for.
    EXPECT_NE(two.err.find("x$bin.001"), std::string::npos) << two.err;
    EXPECT_NE(two.err.find("y$bin.001"), std::string::npos) << two.err;
}

// Past 999 the pieces are found in number order, whichever piece is given.
TEST_F(CliIntegrityTest, JoinFindsTheWholeSeriesFromAMiddlePiece) {
    // 1100 full pieces and one of 77 bytes make 1101. Sorted as text, x$bin.1000 would come before
    // x$bin.101 and the joined bytes would be out of order.
    SplitSource(1100 * kKb + 77, "1");
    // Without a four-digit number the test would pass and prove nothing about the order.
    ASSERT_TRUE(Exists(folder_ / "x$bin.1101"));
    const CliResult run = Run({"join", "x$bin.550", "--yes"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("1101 个存盘文件与校验文件相符, 整个文件也相符"), std::string::npos)
        << run.err;
    // EXPECT_EQ would print both files, over a megabyte each, when they differ.
    EXPECT_TRUE(ReadFile(folder_ / "x.bin") == source_);

    // The last piece is as good a start as a middle one, and -y stands for --yes. The output gets
    // another name because x.bin exists from the join above.
    const CliResult to = Run({"join", "x$bin.1101", "--to", "copy.bin", "-y"});
    ASSERT_EQ(to.exitCode, 0) << to.err;
    EXPECT_TRUE(ReadFile(folder_ / "copy.bin") == source_);
}

// A damaged piece, a gap, a series shorter than its checksum file: named, and not
// a byte written, not even a temporary file.
TEST_F(CliIntegrityTest, JoinWritesNothingUnlessEveryPieceIsThereAndMatches) {
    // Six full pieces, all 1024 bytes long: neither a gap in the numbers nor a short last piece
    // can tell that the sixth is gone.
    SplitSource(6 * kKb, "1");
    Damage("x$bin.003");
    // Taken after the damage, so any difference later comes from the join itself.
    const std::vector<std::string> before = Entries();
    CliResult run = Run({"join", "x$bin.001", "--yes"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("x$bin.003 与校验文件不符"), std::string::npos) << run.err;
    EXPECT_EQ(Entries(), before);

    Damage("x$bin.003"); // flipped back
    std::filesystem::remove(folder_ / "x$bin.004");
    run = Run({"join", "x$bin.001", "--yes"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("缺少存盘文件: x$bin.004"), std::string::npos) << run.err;

    WriteFile(folder_ / "x$bin.004", "");
    std::filesystem::remove(folder_ / "x$bin.004");
    std::filesystem::remove(folder_ / "x$bin.006");
    run = Run({"join", "x$bin.002", "--yes"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // Piece 4 is a gap between pieces that are there, piece 6 lies past the last one found. Both
    // must be named in one go.
    EXPECT_NE(run.err.find("缺少存盘文件: x$bin.004, x$bin.006"), std::string::npos) << run.err;
    EXPECT_FALSE(Exists(folder_ / "x.bin"));
}

// Pieces in the order of their numbers. Each case gives an option and its value as two words, as
// the trace text reads both.
struct SizeCase {
    std::vector<std::string> options;
    std::vector<std::size_t> pieceSizes;
};

// list and --json: what scripts read is one stable object; the golden texts
// are the format the README documents (--json).
TEST_F(CliIntegrityTest, ListAndVerifyWriteTheDocumentedJson) {
    // SplitSource makes no recovery files, so the split is done here. The 5000 bytes lose piece 3,
    // which leaves the 3976 in totalBytes.
    source_ = RandomBytes(5000, 5000);
    WriteFile(folder_ / "x.bin", source_);
    ASSERT_EQ(Run({"split", "x.bin", "--size", "1", "--recovery-blocks", "1"}).exitCode, 0);
    std::filesystem::remove(folder_ / "x.bin");
    std::filesystem::remove(folder_ / "x$bin.003");
    // Under this name the piece can only be recognised by its content.
    std::filesystem::rename(folder_ / "x$bin.005", folder_ / "mail.dat");

    // list reports a missing piece and still exits with 0; verify exits with 1 for the same series
    // below.
    CliResult run = Run({"list", "x.bin.sha256"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("  x$bin.003\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("mail.dat"), std::string::npos) << run.out;

    run = Run({"list", "--json", "."});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Compared as text, to the last newline: a new field, another order or other indentation fails
    // here until the golden text is changed with it.
    EXPECT_EQ(run.out, kListGolden);

    run = Run({"verify", "--json", "x$bin.001"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, kVerifyGolden);
}

// A join on a terminal asks for the disc or folder that holds a missing piece;
// with --yes it fails at once, naming every missing piece.
TEST_F(CliIntegrityTest, JoinAsksForTheFolderOfAMissingPiece) {
    SplitSource(5000, "1");
    std::filesystem::create_directory(folder_ / "disc1");
    for (const char* piece : {"x$bin.001", "x$bin.002"})
        std::filesystem::rename(folder_ / piece, folder_ / (std::string("disc1/") + piece));

    // Neighbouring missing pieces are named as a range, from the first to the last.
    CliResult run = Run({"join", "x.bin.sha256", "--yes"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("x$bin.001 - x$bin.002"), std::string::npos) << run.err;

    // The answers are typed in this order. The folder is relative to the one the program runs in.
    run = RunCliOnTerminal({"join", "x.bin.sha256"}, folder_.Path(), {"y", "disc1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(folder_ / "x.bin"), source_);
    // Otherwise the x.bin just joined would still be there when the next run is checked for having
    // written none.
    std::filesystem::remove(folder_ / "x.bin");

    // Here the answers end before a folder is named: exit code 3, not the 1 of the run with --yes,
    // and no output file.
    run = RunCliOnTerminal({"join", "x.bin.sha256"}, folder_.Path(), {"y"});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_FALSE(Exists(folder_ / "x.bin"));
}

TEST(CliSizeTest, UnitsAndPieceCounts) {
    // 5243180 bytes. --size 2M takes 2048 KB twice and leaves 1024 KB and 300 bytes. --pieces 3
    // divides and rounds up: 1747726.67 becomes 1747727, and after two such pieces 1747726 bytes
    // are left for the last.
    const std::size_t size = 5 * 1024 * kKb + 300;
    const SizeCase cases[] = {
        {{"--size", "2M"}, {2048 * kKb, 2048 * kKb, 1024 * kKb + 300}},
        {{"--size", "3072k"}, {3072 * kKb, 2048 * kKb + 300}},
        {{"--size", "1G"}, {size}},
        {{"--size", "1.5M"}, {1536 * kKb, 1536 * kKb, 1536 * kKb, 512 * kKb + 300}},
        {{"--size", "floppy"}, {1423 * kKb, 1423 * kKb, 1423 * kKb, size - 3 * 1423 * kKb}},
        // Exactly the count asked for: byte-sized pieces, the last one shorter.
        {{"--pieces", "3"}, {1747727, 1747727, 1747726}},
        {{"--pieces", "7"}, {749026, 749026, 749026, 749026, 749026, 749026, 749024}},
        {{"--pieces", "1"}, {size}},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.options[0] + " " + c.options[1]);
        // A new folder for each case, so pieces of a longer series before it cannot be counted
        // here.
        TempFolder folder;
        WriteFile(folder / "s.bin", RandomBytes(size, 4));
        std::vector<std::string> args{"split", "s.bin", "--no-checksum"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliResult run = RunCli(args, folder.Path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Piece numbers start at 1 and the list at 0, so entry 0 is checked against s$bin.001.
        for (std::size_t i = 0; i < c.pieceSizes.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "s$bin.%03zu", i + 1);
            EXPECT_EQ(std::filesystem::file_size(folder / name), c.pieceSizes[i]) << name;
        }
        // The piece after the last must not exist: after three pieces that is s$bin.004. The name
        // is built with two fixed zeros, which suits cases of up to eight pieces.
        EXPECT_FALSE(Exists(folder / ("s$bin.00" + std::to_string(c.pieceSizes.size() + 1))));
    }
}

} // namespace
} // namespace zarvok::cli::test
