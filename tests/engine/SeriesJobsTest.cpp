// Join, verify and repair act on what the files prove: anyone's numbering,
// unchecked or unfinished series told apart, and repair writing only pieces.
#include "FakeObserver.h"
#include "FaultFileSystem.h"
#include "FileBytes.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "engine/EngineTexts.h"
#include "engine/Jobs.h"
#include "engine/VerifySeries.h"
#include "engine/series/PieceNames.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace zarvok;
using namespace zarvok::test;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

std::string AllText(const FakeObserver& observer) {
    std::string text;
    for (const std::string& box : observer.Texts())
        text += box + "\n";
    return text;
}

class SeriesJobsTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore_); }

    // Splits dir/d.bin into 1 KB pieces d$bin.001 ... d$bin.006, with checksums
    // unless told, and the recovery blocks asked for.
    Outcome Split(bool checksums = true, std::uint32_t recoveryBlocks = 0,
                  std::int64_t pieceSize = 1024) {
        WriteFile(source, bytes);
        FakeObserver observer;
        return SplitFile({.source = source,
                          .firstPieceName = MakePieceName(source),
                          .pieceSize = pieceSize,
                          .checksums = checksums,
                          .recovery = {RecoveryAmount::Unit::Pieces, recoveryBlocks}},
                         observer, files);
    }
    std::string Piece(long long n) const { return NumberedPieceName(dir / "d$bin.", n); }
    Outcome Join(const std::vector<std::string>& named) {
        observer.Answer(true);
        return JoinSeries({.named = named, .output = output}, observer, files);
    }
    Outcome Repair(const std::vector<std::string>& named) {
        observer.Answer(true);
        return RepairSeries({.named = named}, observer, files);
    }
    int Par2(const std::string& arguments) const {
        const std::string command =
            "cd '" + dir.Path() + "' && par2 " + arguments + " >/dev/null 2>&1";
        return std::system(command.c_str());
    }

    TempFolder dir;
    FileSystem files;
    FakeObserver observer;
    const std::string source = dir / "d.bin";
    const std::string output = dir / "out.bin";
    const std::string bytes = RandomBytes(5 * 1024 + 300, 5);
    const int descriptorsBefore_ = OpenDescriptorCount();
};

// coreutils' own pieces, from .000 on, with nothing to check them: joined whole,
// and said to be unchecked.
TEST_F(SeriesJobsTest, AnyNumberingJoinsWholeAndSaysItWasNotChecked) {
    for (const char* arguments : {"-d -a 3", "-d", ""}) {
        SCOPED_TRACE(arguments);
        TempFolder pieces;
        WriteFile(pieces / "f.bin", bytes);
        const std::string command = "cd '" + pieces.Path() + "' && split -b 1000 " + arguments +
                                    " f.bin f.bin. && rm f.bin";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string last = std::string(arguments).empty()   ? "f.bin.af"
                                 : std::string(arguments) == "-d" ? "f.bin.05"
                                                                  : "f.bin.005";
        FakeObserver joined;
        joined.Answer(true);
        EXPECT_EQ(JoinSeries({.named = {pieces / last}, .output = output}, joined, files),
                  Outcome::Done)
            << AllText(joined);
        EXPECT_TRUE(SameBytes(ReadFile(output), bytes));
        EXPECT_THAT(joined.Texts().back(), HasSubstr(texts::NotCheckedText()));
    }
}

// What the user may name for the series: a piece, the checksum file, the folder,
// several pieces in any order.
TEST_F(SeriesJobsTest, AJoinTakesThePiecesAsTheUserNamesThem) {
    ASSERT_EQ(Split(), Outcome::Done);
    std::filesystem::remove(source);
    const std::vector<std::vector<std::string>> namings = {
        {Piece(4)}, {dir / "d.bin.sha256"}, {dir.Path()}, {Piece(3), Piece(1), Piece(2)}};
    for (const auto& named : namings) {
        SCOPED_TRACE(named.front());
        std::filesystem::remove(output);
        EXPECT_EQ(Join(named), Outcome::Done) << AllText(observer);
        EXPECT_TRUE(SameBytes(ReadFile(output), bytes));
    }
}

// Without a checksum file, a piece cut short within the series is no split's.
TEST_F(SeriesJobsTest, APieceOfTheWrongSizeIsRefusedByName) {
    ASSERT_EQ(Split(false), Outcome::Done);
    WriteFile(Piece(3), "cut");
    EXPECT_EQ(Join({Piece(1)}), Outcome::Failed);
    EXPECT_THAT(AllText(observer), HasSubstr("d$bin.003"));
    EXPECT_FALSE(Exists(output));
}

// A split cancelled part-way leaves a checksum file of its whole pieces, marked
// so that neither sha256sum -c nor a join takes them for the whole file.
TEST_F(SeriesJobsTest, AnUnfinishedSplitIsNeverJoinedAsWhole) {
    WriteFile(source, bytes);
    FakeObserver split;
    int pieces = 0;
    split.onPump = [&] {
        if (split.events.size() >= 4)
            split.cancelRequested = true;
        ++pieces;
    };
    ASSERT_EQ(SplitFile({.source = source,
                         .firstPieceName = MakePieceName(source),
                         .pieceSize = 1024,
                         .checksums = true},
                        split, files),
              Outcome::Cancelled);
    const std::string sums = ReadFile(dir / "d.bin.sha256");
    EXPECT_THAT(sums, Not(HasSubstr("  d.bin\n")));
    EXPECT_NE(
        std::system(("cd '" + dir.Path() + "' && sha256sum -c --status d.bin.sha256").c_str()), 0);
    EXPECT_EQ(Join({Piece(1)}), Outcome::Failed);
    EXPECT_THAT(AllText(observer), HasSubstr("d$bin.002"));
    EXPECT_FALSE(Exists(output));

    FakeObserver verifier;
    const auto check = VerifySeries(files, {Piece(1)}, verifier);
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->incomplete);
    EXPECT_FALSE(check->AllPiecesMatch());
}

// With every piece lost, the recovery files alone give the file back.
TEST_F(SeriesJobsTest, EveryPieceLostIsRebuiltFromTheRecoveryFiles) {
    ASSERT_EQ(Split(true, 6), Outcome::Done);
    std::filesystem::remove(source);
    for (long long n = 1; n <= 6; ++n)
        std::filesystem::remove(Piece(n));
    EXPECT_EQ(Join({dir / "d.bin.par2"}), Outcome::Done) << AllText(observer);
    EXPECT_TRUE(SameBytes(ReadFile(output), bytes));
    EXPECT_EQ(Repair({dir / "d.bin.par2"}), Outcome::Done) << AllText(observer);
    EXPECT_TRUE(Exists(Piece(6)));
}

// Another client's set over the pieces and a file of the user's: the pieces
// come back, the user's file is never written, whatever the set says of it.
TEST_F(SeriesJobsTest, RepairWritesOnlyPiecesOfTheSeries) {
    ASSERT_EQ(Split(), Outcome::Done);
    std::filesystem::remove(source);
    WriteFile(dir / "notes.txt", "first draft of the notes");
    ASSERT_EQ(Par2("create -q -q -s1024 -c4 backup.par2 'd$bin.'* notes.txt d.bin.sha256"), 0);
    WriteFile(dir / "notes.txt", "the notes, edited later");
    const std::string sums = ReadFile(dir / "d.bin.sha256");
    std::filesystem::remove(Piece(2));

    EXPECT_EQ(Join({Piece(1)}), Outcome::Done) << AllText(observer);
    EXPECT_TRUE(SameBytes(ReadFile(output), bytes));
    EXPECT_EQ(Repair({Piece(1)}), Outcome::Done) << AllText(observer);
    EXPECT_TRUE(Exists(Piece(2)));
    EXPECT_EQ(ReadFile(dir / "notes.txt"), "the notes, edited later");
    EXPECT_EQ(ReadFile(dir / "d.bin.sha256"), sums);
}

// Another client's set made from the folder above the pieces' over them and a
// file in a subfolder: the pieces come back, the file below is never read
// (its reads would fail) nor written.
TEST_F(SeriesJobsTest, ASetOverAFileInASubfolderServesThePieces) {
    ASSERT_EQ(Split(), Outcome::Done);
    std::filesystem::remove(source);
    std::filesystem::create_directory(dir / "sub");
    WriteFile(dir / "sub/x.bin", RandomBytes(1500, 8));
    ASSERT_EQ(Par2("create -q -q -s1024 -c4 tree.par2 'd$bin.'* sub/x.bin"), 0);
    WriteFile(dir / "sub/x.bin", "changed since");
    std::filesystem::remove(Piece(3));

    FaultFileSystem faulty;
    faulty.readFailName = dir / "sub/x.bin";
    FakeObserver joined;
    joined.Answer(true);
    EXPECT_EQ(JoinSeries({.named = {Piece(1)}, .output = output}, joined, faulty), Outcome::Done)
        << AllText(joined);
    EXPECT_TRUE(SameBytes(ReadFile(output), bytes));
    FakeObserver repaired;
    repaired.Answer(true);
    EXPECT_EQ(RepairSeries({.named = {Piece(1)}}, repaired, faulty), Outcome::Done)
        << AllText(repaired);
    EXPECT_EQ(ReadFile(Piece(3)), bytes.substr(2048, 1024));
    EXPECT_EQ(ReadFile(dir / "sub/x.bin"), "changed since");
    EXPECT_FALSE(Exists(dir / "x.bin"));
}

// Sets that cannot serve the series are skipped and named; a missing piece is
// then a failure, never "nothing to repair".
TEST_F(SeriesJobsTest, SetsOfOtherFilesOrEarlierSplitsAreNotUsed) {
    {
        SCOPED_TRACE("par2's default set, over the whole file");
        ASSERT_EQ(Split(), Outcome::Done);
        ASSERT_EQ(Par2("create -q -q d.bin.par2 d.bin"), 0);
        std::filesystem::remove(Piece(3));
        FakeObserver repair;
        EXPECT_EQ(RepairSeries({.named = {Piece(1)}}, repair, files), Outcome::Failed);
        EXPECT_THAT(AllText(repair), HasSubstr("d$bin.003"));
        EXPECT_THAT(AllText(repair), HasSubstr("d.bin.par2"));
    }
    {
        SCOPED_TRACE("an earlier split's set after a re-split");
        TempFolder other;
        const std::string again = other / "d.bin";
        WriteFile(again, bytes);
        FakeObserver first;
        ASSERT_EQ(SplitFile({.source = again,
                             .firstPieceName = MakePieceName(again),
                             .pieceSize = 1024,
                             .checksums = true,
                             .recovery = {RecoveryAmount::Unit::Pieces, 2}},
                            first, files),
                  Outcome::Done);
        FakeObserver second;
        ASSERT_EQ(SplitFile({.source = again,
                             .firstPieceName = MakePieceName(again),
                             .pieceSize = 2048,
                             .checksums = true},
                            second, files),
                  Outcome::Done);
        FakeObserver repair;
        EXPECT_EQ(RepairSeries({.named = {other / "d$bin.001"}}, repair, files), Outcome::Done)
            << AllText(repair);
        EXPECT_THAT(AllText(repair), HasSubstr("d.bin.par2"));
        EXPECT_THAT(AllText(repair), HasSubstr("d$bin.004"));
        EXPECT_EQ(ReadFile(other / "d$bin.004"), bytes.substr(3072, 1024));
    }
}

// Pieces carried in ways that change their names or folders are found by what
// they hold; a decoy of the right size, or a FIFO, is passed by.
TEST_F(SeriesJobsTest, PiecesAreFoundByContentAndInOtherFolders) {
    const struct {
        const char* label;
        std::function<void(const std::string& elsewhere)> carry;
        bool namedBack; // repair gives it its piece name back
        bool checksums = true;
        std::uint32_t recoveryBlocks = 0;
        bool twoLost = false; // piece 2 lost: verify fails, repair rebuilds it
    } rows[] = {
        {"renamed by a mail client",
         [&](const std::string&) { std::filesystem::rename(Piece(3), dir / "attachment(1).dat"); },
         true},
        {"_ for $",
         [&](const std::string&) { std::filesystem::rename(Piece(2), dir / "d_bin.002"); }, true},
        {"on another stick",
         [&](const std::string& elsewhere) {
             std::filesystem::rename(Piece(4), elsewhere + "/d$bin.004");
         },
         false},
        {"renamed on another stick, beside a decoy and a FIFO",
         [&](const std::string& elsewhere) {
             WriteFile(elsewhere + "/decoy.dat", RandomBytes(1024, 99));
             ASSERT_EQ(::mkfifo((elsewhere + "/fifo").c_str(), 0600), 0);
             std::filesystem::rename(Piece(5), elsewhere + "/part5");
         },
         false},
        {"renamed, with only the recovery files to know it by",
         [&](const std::string&) { std::filesystem::rename(Piece(3), dir / "attachment.dat"); },
         true, false, 2},
        {"on another stick, while another piece is lost and rebuilt",
         [&](const std::string& elsewhere) {
             std::filesystem::rename(Piece(4), elsewhere + "/d$bin.004");
             std::filesystem::remove(Piece(2));
         },
         false, true, 1, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        TempFolder elsewhere;
        ASSERT_EQ(Split(row.checksums, row.recoveryBlocks), Outcome::Done);
        std::filesystem::remove(source);
        row.carry(elsewhere.Path());
        FakeObserver joined;
        joined.Answer(true);
        EXPECT_EQ(JoinSeries({.named = {Piece(1)}, .from = {elsewhere.Path()}, .output = output},
                             joined, files),
                  Outcome::Done)
            << AllText(joined);
        EXPECT_TRUE(SameBytes(ReadFile(output), bytes));
        std::filesystem::remove(output);

        FakeObserver verifier;
        const auto check = VerifySeries(files, {Piece(1)}, verifier, {elsewhere.Path()});
        ASSERT_TRUE(check);
        EXPECT_EQ(check->AllPiecesMatch(), !row.twoLost);

        if (row.twoLost) {
            FakeObserver repair;
            repair.Answer(true);
            EXPECT_EQ(
                RepairSeries({.named = {Piece(1)}, .from = {elsewhere.Path()}}, repair, files),
                Outcome::Done)
                << AllText(repair);
            EXPECT_EQ(ReadFile(Piece(2)), bytes.substr(1024, 1024));
        }
        if (row.namedBack) {
            FakeObserver repair;
            repair.Answer(true);
            EXPECT_EQ(RepairSeries({.named = {Piece(1)}}, repair, files), Outcome::Done)
                << AllText(repair);
            for (long long n = 1; n <= 6; ++n)
                EXPECT_TRUE(Exists(Piece(n))) << n;
        }
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            std::filesystem::remove(entry.path());
    }
}

// A join, or the window's merge of a whole series, never writes over the
// series' own checksum file or recovery files, as it never writes over a piece.
TEST_F(SeriesJobsTest, AJoinNeverWritesOverTheSeriesOwnFiles) {
    ASSERT_EQ(Split(true, 2), Outcome::Done);
    std::filesystem::remove(source);
    std::vector<std::string> pieces;
    for (long long n = 1; n <= 6; ++n)
        pieces.push_back(Piece(n));
    for (const std::string& own : {dir / "d.bin.sha256", dir / "d.bin.par2",
                                   dir / "d.bin.vol0+1.par2", dir / "d.bin.vol1+1.par2"}) {
        SCOPED_TRACE(own);
        const std::string before = ReadFile(own);
        FakeObserver joined;
        joined.Answer(true);
        EXPECT_EQ(JoinSeries({.named = {Piece(1)}, .output = own}, joined, files), Outcome::Failed);
        EXPECT_THAT(AllText(joined), HasSubstr(texts::OutputIsSeriesFile(own)));
        FakeObserver merged;
        merged.Answer(true);
        EXPECT_EQ(
            MergeFiles({.items = pieces, .output = own, .verify = true, .joinWholeSeries = true},
                       merged, files),
            Outcome::Failed);
        EXPECT_EQ(ReadFile(own), before);
    }
}

// Naming back is one step: a piece on another file system is copied into place
// (its original stays), and a failure or cancel part-way undoes what was done.
TEST_F(SeriesJobsTest, NamingBackFromAnotherStickIsAllOrNothing) {
    const struct {
        const char* label;
        std::function<void(FaultFileSystem&, const std::string& stick)> fault;
        bool otherDevice = true;
        Outcome outcome = Outcome::Failed;
        bool cancelWhileCopying = false;
    } rows[] = {
        {"copied in from another file system", {}, true, Outcome::Done},
        {"the copy cannot be written",
         [](FaultFileSystem& faults, const std::string&) { faults.writeRoom = 100; }},
        {"copied under a hidden name, where files without one cannot be made",
         [](FaultFileSystem& faults, const std::string&) { faults.noUnnamedFiles = true; }, true,
         Outcome::Done},
        {"the copy under a hidden name cannot be written",
         [](FaultFileSystem& faults, const std::string&) {
             faults.noUnnamedFiles = true;
             faults.writeRoom = 100;
         }},
        {"the copy cannot be read",
         [](FaultFileSystem& faults, const std::string& stick) {
             faults.readFailName = stick + "/part5";
         }},
        {"a rename fails after another was done",
         [](FaultFileSystem& faults, const std::string& stick) {
             faults.renameFailName = stick + "/part5";
         },
         false},
        {"cancelled while copying", {}, true, Outcome::Cancelled, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        TempFolder stick;
        ASSERT_EQ(Split(), Outcome::Done);
        std::filesystem::remove(source);
        const std::string attachment = dir / "attachment(1).dat";
        std::filesystem::rename(Piece(3), attachment);
        std::filesystem::rename(Piece(5), stick / "part5");

        FaultFileSystem faults;
        if (row.otherDevice)
            faults.otherDevice = stick.Path();
        FakeObserver repair;
        // The fault comes once the series is known, as the files start to move.
        repair.Answer(true, [&] {
            if (row.fault)
                row.fault(faults, stick.Path());
        });
        if (row.cancelWhileCopying)
            repair.onPump = [&] { repair.cancelRequested = !faults.renamed.empty(); };
        EXPECT_EQ(RepairSeries({.named = {Piece(1)}, .from = {stick.Path()}}, repair, faults),
                  row.outcome)
            << AllText(repair);

        // The stick is never changed; the series is named back whole or not at all.
        EXPECT_EQ(ReadFile(stick / "part5"), bytes.substr(4 * 1024, 1024));
        if (row.outcome == Outcome::Done) {
            for (long long n = 1; n <= 6; ++n)
                EXPECT_TRUE(SameBytes(ReadFile(Piece(n)),
                                      bytes.substr((n - 1) * 1024, n == 6 ? 300 : 1024)))
                    << n;
            EXPECT_FALSE(Exists(attachment));
        } else {
            EXPECT_FALSE(faults.renamed.empty()) << "the fault came before any rename";
            EXPECT_FALSE(Exists(Piece(3)));
            EXPECT_FALSE(Exists(Piece(5)));
            EXPECT_EQ(ReadFile(attachment), bytes.substr(2 * 1024, 1024));
        }
        if (row.outcome == Outcome::Failed) {
            EXPECT_THAT(AllText(repair), HasSubstr("d$bin.005"));
            EXPECT_THAT(AllText(repair), HasSubstr(texts::NothingNamedBack("")));
        }
        // No copy is left under a hidden name either.
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
            std::filesystem::remove(entry.path());
        }
    }
}

// A series spread over discs: the join asks for the disc or folder that holds
// the next piece, as the split asked for a new disk; Cancel leaves nothing.
TEST_F(SeriesJobsTest, AJoinAsksForTheDiscThatHoldsTheNextPiece) {
    const auto move = [](const std::string& from, const std::string& to, const std::string& name) {
        std::filesystem::rename(from + "/" + name, to + "/" + name);
    };
    const auto name = [&](long long n) {
        return std::filesystem::path(Piece(n)).filename().string();
    };
    {
        SCOPED_TRACE("the first disc's pieces in a folder the user names");
        TempFolder firstDisc;
        ASSERT_EQ(Split(), Outcome::Done);
        for (long long n = 1; n <= 3; ++n)
            move(dir.Path(), firstDisc.Path(), name(n));
        FakeObserver joined;
        joined.Answer(true);
        joined.AnswerWhere(firstDisc.Path());
        EXPECT_EQ(JoinSeries({.named = {Piece(6)}, .output = output}, joined, files), Outcome::Done)
            << AllText(joined);
        EXPECT_TRUE(SameBytes(ReadFile(output), bytes));
        EXPECT_TRUE(joined.AllAnswered());
        EXPECT_THAT(AllText(joined), HasSubstr(name(1)));
        std::filesystem::remove(output);
    }
    {
        SCOPED_TRACE("discs swapped at the same place");
        ASSERT_EQ(Split(), Outcome::Done);
        TempFolder drawer;
        for (long long n = 1; n <= 3; ++n)
            move(dir.Path(), drawer.Path(), name(n)); // disc 1 waits in the drawer
        const auto swap = [&] {
            // Nothing of the disc in the drive is held open: it can be taken out.
            for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
                std::error_code error;
                const std::string target = std::filesystem::read_symlink(fd, error).string();
                EXPECT_EQ(target.find(name(1).substr(0, 5)), std::string::npos) << target;
            }
            for (long long n = 1; n <= 6; ++n) {
                const bool inDrive = Exists(Piece(n));
                move(inDrive ? dir.Path() : drawer.Path(), inDrive ? drawer.Path() : dir.Path(),
                     name(n));
            }
        };
        FakeObserver joined;
        joined.Answer(true);
        joined.AnswerWhere("", swap); // piece 1: disc 1 goes in
        joined.AnswerWhere("", swap); // piece 4: disc 2 back in
        EXPECT_EQ(JoinSeries({.named = {Piece(6)}, .output = output}, joined, files), Outcome::Done)
            << AllText(joined);
        EXPECT_TRUE(SameBytes(ReadFile(output), bytes));
        EXPECT_TRUE(joined.AllAnswered());
        std::filesystem::remove(output);
    }
    {
        SCOPED_TRACE("cancelled: nothing written");
        ASSERT_EQ(Split(), Outcome::Done);
        std::filesystem::remove(Piece(6));
        FakeObserver joined;
        joined.Answer(true);
        joined.AnswerWhere(std::nullopt);
        EXPECT_EQ(JoinSeries({.named = {Piece(1)}, .output = output}, joined, files),
                  Outcome::Cancelled);
        EXPECT_FALSE(Exists(output));
    }
    {
        SCOPED_TRACE("a gap in the series is lost, not on another disc: not asked");
        std::filesystem::remove(Piece(3));
        FakeObserver joined;
        joined.AnswerWhere(std::nullopt); // may ask, but must not
        EXPECT_EQ(JoinSeries({.named = {Piece(1)}, .output = output}, joined, files),
                  Outcome::Failed);
        EXPECT_THAT(AllText(joined), HasSubstr(name(3)));
        EXPECT_THAT(AllText(joined), HasSubstr(name(6)));
        EXPECT_FALSE(Exists(output));
    }
    {
        SCOPED_TRACE("nobody to ask: fails at once, naming every missing piece");
        std::filesystem::remove(Piece(5));
        FakeObserver joined;
        EXPECT_EQ(JoinSeries({.named = {Piece(1)}, .output = output}, joined, files),
                  Outcome::Failed);
        EXPECT_THAT(AllText(joined), HasSubstr(name(5)));
        EXPECT_THAT(AllText(joined), HasSubstr(name(6)));
        EXPECT_FALSE(Exists(output));
    }
}

} // namespace
