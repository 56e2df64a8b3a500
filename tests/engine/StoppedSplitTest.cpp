#include "FakeObserver.h"
#include "FaultFileSystem.h"
#include "FileBytes.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "engine/Jobs.h"
#include "engine/VerifySeries.h"
#include "engine/checksums/ChecksumFile.h"
#include "engine/checksums/SplitChecksums.h"
#include "engine/series/KnownSeries.h"
#include "engine/series/PieceNames.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

using namespace zarvok;
using namespace zarvok::test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// A split that does not finish, however it stops, leaves a series that no join
// or verify takes for whole; one that finishes leaves its proof and no trace of
// the run.
class StoppedSplitTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore_); }

    std::string Piece(long long n) const { return NumberedPieceName(dir / "report$doc.", n); }
    Outcome Split(bool checksums) { return Split(checksums, files); }
    Outcome Split(bool checksums, FaultFileSystem& with) {
        return SplitFile({source, dir / "report$doc.000", kPiece, checksums}, observer, with);
    }
    // Whether a join of what the split left exits with the file.
    Outcome Join() {
        FakeObserver fresh;
        fresh.Answer(true);
        FileSystem real;
        return JoinSeries({.named = {Piece(1)}, .output = dir / "joined"}, fresh, real);
    }

    static constexpr std::int64_t kPiece = 4096;
    TempFolder dir;
    FakeObserver observer;
    FaultFileSystem files;
    const std::string source = dir / "report.doc";
    const std::string checksumFile = dir / "report.doc.sha256";
    const int descriptorsBefore_ = OpenDescriptorCount();
};

struct StopCase {
    const char* name;
    bool checksums;
    std::function<void(FakeObserver&, FaultFileSystem&)> stop;
};

TEST_F(StoppedSplitTest, NoStopLeavesASeriesTakenForWhole) {
    const StopCase cases[] = {
        {"cancel in the first piece", true,
         [](FakeObserver& o, FaultFileSystem&) {
             o.onPump = [&o] { o.cancelRequested = o.pumps >= 1; };
         }},
        {"cancel in the third piece", true,
         [](FakeObserver& o, FaultFileSystem&) {
             o.onPump = [&o] { o.cancelRequested = o.progress.done >= 9; };
         }},
        {"cancel without a checksum file", false,
         [](FakeObserver& o, FaultFileSystem&) {
             o.onPump = [&o] { o.cancelRequested = o.progress.done >= 5; };
         }},
        // The disk fills; every question for a new one is answered OK, and the
        // run gives up at last.
        {"full disk", true,
         [](FakeObserver& o, FaultFileSystem& f) {
             f.writeRoom = 10 * 1024;
             f.replaceTakesRoom = true;
             f.freeBytes = [&f](const std::string&) { return *f.writeRoom; };
             o.Answer(true);
             o.Answer(true);
             o.Answer(false);
         }},
        {"full disk without a checksum file", false,
         [](FakeObserver& o, FaultFileSystem& f) {
             f.writeRoom = 6 * 1024;
             f.replaceTakesRoom = true;
             f.freeBytes = [&f](const std::string&) { return *f.writeRoom; };
             o.Answer(false);
         }},
        {"write error", true,
         [](FakeObserver&, FaultFileSystem& f) {
             f.writeRoom = 9 * 1024;
             f.writeError = EIO;
         }},
    };
    const std::string bytes = RandomBytes(6 * kPiece + 100);
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : FolderNames(dir.Path()))
            std::remove((dir / name).c_str());
        WriteFile(source, bytes);
        observer = FakeObserver{};
        FaultFileSystem faults;
        faults.chunkCap = 1024;
        c.stop(observer, faults);
        EXPECT_NE(Split(c.checksums, faults), Outcome::Done);

        // A disk given up on at a disk question may keep only its own file,
        // which says the series goes on.
        if (!Exists(dir / "report.doc.disk1.sha256")) {
            const std::string marked = ReadFile(checksumFile);
            EXPECT_THAT(marked, HasSubstr(std::string(kIncompleteMark)));
            // sha256sum -c fails on this line: no digest is all zeros.
            EXPECT_THAT(marked,
                        HasSubstr(std::string(kUnfinishedDigest) + "  report.doc.sha256\n"));
        }
        Expected<KnownSeries> known = KnowSeries(files, {Piece(1)});
        ASSERT_TRUE(known);
        EXPECT_TRUE(known->Incomplete() || known->GoesOn());
        EXPECT_NE(Join(), Outcome::Done);
        EXPECT_FALSE(Exists(dir / "joined"));
        FakeObserver verifying;
        const Expected<SeriesCheck> check = VerifySeries(files, {Piece(1)}, verifying);
        ASSERT_TRUE(check);
        EXPECT_TRUE(check->incomplete || check->goesOn);
        EXPECT_FALSE(check->AllPiecesMatch());
        FakeObserver repairing;
        EXPECT_EQ(RepairSeries({.named = {Piece(1)}}, repairing, files), Outcome::Failed);
        // Only the run's own files are there: no temporary stays.
        for (const std::string& name : FolderNames(dir.Path()))
            EXPECT_TRUE(name == "report.doc" || name.starts_with("report.doc.") ||
                        name.starts_with("report$doc."))
                << name;
    }
}

// The lines of the pieces made whole are there as the split goes on, so a split
// stopped where nothing more can be written still proves what it made.
TEST_F(StoppedSplitTest, WholePiecesAreListedAsTheSplitGoesOn) {
    WriteFile(source, RandomBytes(6 * kPiece));
    files.chunkCap = 1024;
    std::string seen;
    observer.onPump = [&] {
        // The hasher is given time to catch up; the next chunk lists what it hashed.
        if (observer.progress.done == 17 && seen.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (observer.progress.done == 18 && seen.empty())
            seen = ReadFile(checksumFile);
    };
    EXPECT_EQ(Split(true), Outcome::Done);
    Expected<ChecksumFile> read = ParseChecksumText(seen, checksumFile);
    ASSERT_TRUE(read) << seen;
    EXPECT_TRUE(read->Incomplete());
    EXPECT_EQ(read->Pieces().size(), 4u) << seen;
    EXPECT_EQ(read->Naming().stem, "report$doc.");
}

// Room for the finished checksum file is taken before the first piece: a disk
// the pieces fill to the last byte still gets it.
TEST_F(StoppedSplitTest, DiskFilledToTheLastByteStillGetsTheChecksumFile) {
    const std::string bytes = RandomBytes(5 * kPiece);
    WriteFile(source, bytes);
    const std::int64_t proof =
        static_cast<std::int64_t>(ChecksumFile::UnfinishedHead(checksumFile, Piece(1)).size()) +
        ChecksumFileSizeBound(Piece(5), source, 5);
    files.writeRoom = 5 * kPiece + proof;
    files.replaceTakesRoom = true;
    files.freeBytes = [&](const std::string&) { return *files.writeRoom; };
    EXPECT_EQ(Split(true), Outcome::Done);
    EXPECT_THAT(observer.questions, IsEmpty());
    Expected<ChecksumFile> written = ReadChecksumFile(files, checksumFile);
    ASSERT_TRUE(written);
    EXPECT_FALSE(written->Incomplete());
    EXPECT_EQ(written->Pieces().size(), 5u);
    ASSERT_NE(written->Whole(), nullptr);
    EXPECT_EQ(Join(), Outcome::Done);
    EXPECT_EQ(ReadFile(dir / "joined"), bytes);
}

// A finished split without a checksum file takes its mark away.
TEST_F(StoppedSplitTest, FinishedSplitLeavesOnlyItsPieces) {
    WriteFile(source, RandomBytes(2 * kPiece + 1));
    EXPECT_EQ(Split(false), Outcome::Done);
    EXPECT_THAT(FolderNames(dir.Path()),
                ElementsAre("report$doc.001", "report$doc.002", "report$doc.003", "report.doc"));
    EXPECT_EQ(Split(true), Outcome::Done);
    EXPECT_THAT(FolderNames(dir.Path()),
                ElementsAre("report$doc.001", "report$doc.002", "report$doc.003", "report.doc",
                            "report.doc.sha256"));
}

// Checksum files written before keep their meaning: the old mark at the end,
// and a file with the lines of a split that stopped while it wrote one.
TEST_F(StoppedSplitTest, OlderAndCutShortMarksAreRead) {
    const std::string line = std::string(64, 'a') + "  report$doc.001\n";
    const struct {
        std::string text;
        std::size_t pieces;
    } cases[] = {
        {line + std::string(kIncompleteMark) + "\n", 1},
        {ChecksumFile::UnfinishedHead(checksumFile, Piece(1)) + line + std::string(40, 'b'), 1},
        {ChecksumFile::UnfinishedHead(checksumFile, Piece(1)) + line + std::string(64, '\0'), 1},
        {ChecksumFile::UnfinishedHead(checksumFile, Piece(1)), 0},
    };
    for (const auto& c : cases) {
        Expected<ChecksumFile> read = ParseChecksumText(c.text, checksumFile);
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->Incomplete());
        EXPECT_EQ(read->Pieces().size(), c.pieces);
        EXPECT_EQ(read->Naming().stem, "report$doc.");
        EXPECT_EQ(read->Whole(), nullptr);
    }
}

} // namespace

namespace {

// Recovery data is read from the source apart from the copy: a source written
// to while it is split leaves no recovery files that would not match the pieces.
TEST_F(StoppedSplitTest, SourceChangedDuringTheSplitKeepsNoRecoveryFiles) {
    const std::string bytes = RandomBytes(6 * kPiece);
    WriteFile(source, bytes);
    files.chunkCap = 1024;
    observer.onPump = [&] {
        if (observer.progress.done == 3) {
            FILE* file = std::fopen(source.c_str(), "r+b");
            ASSERT_NE(file, nullptr);
            std::fseek(file, 5 * kPiece, SEEK_SET);
            std::fputs("changed", file);
            std::fclose(file);
        }
    };
    SplitRequest request{source, dir / "report$doc.000", kPiece, true};
    request.recovery = {RecoveryAmount::Unit::Pieces, 2};
    EXPECT_EQ(SplitFile(request, observer, files), Outcome::Failed);
    EXPECT_THAT(observer.Texts().back(), HasSubstr("report.doc"));
    for (const std::string& name : FolderNames(dir.Path()))
        EXPECT_FALSE(name.ends_with(".par2")) << name;
    // The pieces and the checksum file agree with each other all the same.
    EXPECT_EQ(Join(), Outcome::Done);
}

} // namespace

namespace {

// The bytes a piece holds are not the bytes the recovery data was computed
// from (the source changed between the copy's read and the recovery's, with
// its date kept): the split fails rather than leave recovery files that would
// rebuild something else, with or without a checksum file.
TEST_F(StoppedSplitTest, RecoveryDataIsProvenAgainstThePiecesAsWritten) {
    for (const bool checksums : {true, false}) {
        SCOPED_TRACE(checksums);
        for (const std::string& name : FolderNames(dir.Path()))
            std::remove((dir / name).c_str());
        WriteFile(source, RandomBytes(6 * kPiece));
        FaultFileSystem faults;
        faults.alterWritesTo = Piece(3);
        observer = FakeObserver{};
        SplitRequest request{source, dir / "report$doc.000", kPiece, checksums};
        request.recovery = {RecoveryAmount::Unit::Pieces, 2};
        EXPECT_EQ(SplitFile(request, observer, faults), Outcome::Failed);
        for (const std::string& name : FolderNames(dir.Path()))
            EXPECT_FALSE(name.ends_with(".par2")) << name;
    }
    // Unaltered, the same split keeps them.
    for (const std::string& name : FolderNames(dir.Path()))
        std::remove((dir / name).c_str());
    WriteFile(source, RandomBytes(6 * kPiece + 5));
    SplitRequest request{source, dir / "report$doc.000", kPiece, false};
    request.recovery = {RecoveryAmount::Unit::Pieces, 2};
    EXPECT_EQ(SplitFile(request, observer, files), Outcome::Done);
    EXPECT_TRUE(Exists(dir / "report.doc.par2"));
}

} // namespace

namespace {

// A split over two disks: each disk it fills keeps a checksum file of its own
// that says the series goes on, so a join from any disk asks for the rest, and
// the disks' files can share one folder.
TEST_F(StoppedSplitTest, EveryDiskOfASpannedSplitSaysTheSeriesGoesOn) {
    const std::string bytes = RandomBytes(5 * kPiece + 10);
    WriteFile(source, bytes);
    const std::string disk1 = dir / "disk1";
    std::filesystem::create_directory(disk1);
    // The first disk takes two pieces and the checksum file's room.
    std::int64_t capacity =
        2 * kPiece + ChecksumFileSizeBound(Piece(6), source, 6) +
        static_cast<std::int64_t>(ChecksumFile::UnfinishedHead(checksumFile, Piece(1)).size());
    files.replaceTakesRoom = true;
    files.writeRoom = capacity;
    files.freeBytes = [&](const std::string&) { return *files.writeRoom; };
    observer.Answer(true, [&] {
        for (const std::string& name : FolderNames(dir.Path()))
            if (name != "report.doc" && name != "disk1")
                std::filesystem::rename(dir / name, disk1 + "/" + name);
        files.writeRoom = 1 << 20;
    });
    ASSERT_EQ(Split(true), Outcome::Done);
    EXPECT_THAT(FolderNames(disk1),
                ElementsAre("report$doc.001", "report$doc.002", "report.doc.disk1.sha256"));
    const Expected<ChecksumFile> first =
        ReadChecksumFile(files, disk1 + "/report.doc.disk1.sha256");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->GoesOn());
    EXPECT_FALSE(first->Incomplete());
    EXPECT_EQ(first->Pieces().size(), 2u);

    // From the first disk alone, with nobody to ask: refused, nothing written.
    FileSystem real;
    FakeObserver alone;
    EXPECT_EQ(
        JoinSeries({.named = {disk1 + "/report$doc.001"}, .output = dir / "joined"}, alone, real),
        Outcome::Failed);
    EXPECT_THAT(alone.Texts().back(), HasSubstr("report.doc.disk1.sha256"));
    EXPECT_FALSE(Exists(dir / "joined"));
    FakeObserver verifying;
    const Expected<SeriesCheck> check = VerifySeries(real, {disk1 + "/report$doc.001"}, verifying);
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->goesOn);
    EXPECT_FALSE(check->AllPiecesMatch());

    // Asked for, the last disk's checksum file proves the whole series.
    FakeObserver asking;
    asking.AnswerWhere(dir.Path());
    asking.Answer(true);
    EXPECT_EQ(
        JoinSeries({.named = {disk1 + "/report$doc.001"}, .output = dir / "joined"}, asking, real),
        Outcome::Done);
    EXPECT_EQ(ReadFile(dir / "joined"), bytes);
    std::remove((dir / "joined").c_str());

    // Every disk copied into one folder: nothing is lost, and the series is whole.
    for (const std::string& name : FolderNames(disk1))
        std::filesystem::rename(disk1 + "/" + name, dir / name);
    FakeObserver together;
    together.Answer(true);
    EXPECT_EQ(JoinSeries({.named = {Piece(1)}, .output = dir / "joined"}, together, real),
              Outcome::Done);
    EXPECT_EQ(ReadFile(dir / "joined"), bytes);
}

} // namespace

namespace {

// A source that is itself a checksum file of the series' names, split to the
// name its checksum file would take, is never written over.
TEST_F(StoppedSplitTest, TheSourceIsNeverTakenForTheChecksumFile) {
    const std::string own = dir / "report.sha256";
    const std::string text = std::string(64, 'a') + "  report.001\n";
    WriteFile(own, text);
    for (const bool checksums : {true, false}) {
        SCOPED_TRACE(checksums);
        EXPECT_EQ(SplitFile({own, dir / "report.000", kPiece, checksums}, observer, files),
                  Outcome::Done);
        EXPECT_EQ(ReadFile(own), text);
        EXPECT_EQ(ReadFile(dir / "report.001"), text);
    }
}

} // namespace
