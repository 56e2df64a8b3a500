// The check of every file a checksum file lists, without joining anything.
#include "engine/VerifySeries.h"

#include "FakeObserver.h"
#include "FileBytes.h"
#include "TempFolder.h"
#include "engine/checksums/ChecksumFile.h"
#include "engine/checksums/Sha256.h"
#include "platform/PathNames.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace zarvok;
using namespace zarvok::test;
using Result = FileCheck::Result;

namespace {

struct Seen {
    std::string name;
    Result result;
    bool whole;
    friend bool operator==(const Seen&, const Seen&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Seen& seen) {
        return out << seen.name << ":" << static_cast<int>(seen.result) << (seen.whole ? "*" : "");
    }
};

std::vector<Seen> Found(const SeriesCheck& check) {
    std::vector<Seen> seen;
    for (const FileCheck& file : check.files)
        seen.push_back({file.name, file.result, file.wholeFile});
    return seen;
}

// Pieces p$q.001 and .002 of a source src.bin, as `split src.bin --to 'p$q.000'`
// leaves them: the checksum file is named after the pieces, its last line after
// the source.
class VerifySeriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(dir / "p$q.001", "one");
        WriteFile(dir / "p$q.002", "two");
        entries = {{Sha256::HexOf("one"), "p$q.001"},
                   {Sha256::HexOf("two"), "p$q.002"},
                   {Sha256::HexOf("onetwo"), "src.bin"}};
    }
    Expected<SeriesCheck> Verify(const std::string& given) {
        EXPECT_TRUE(WriteChecksumFile(files, dir / "p.q.sha256", entries));
        return VerifySeries(files, {given}, observer);
    }

    TempFolder dir;
    FileSystem files;
    FakeObserver observer;
    std::vector<ChecksumEntry> entries;
};

TEST_F(VerifySeriesTest, TheWholeFileLineIsKnownWhateverTheNames) {
    for (const std::string& given : {dir / "p.q.sha256", dir / "p$q.002"}) {
        const auto check = Verify(given);
        ASSERT_TRUE(check) << given;
        EXPECT_EQ(Found(*check), (std::vector<Seen>{{"p$q.001", Result::Matches, false},
                                                    {"p$q.002", Result::Matches, false},
                                                    {"src.bin", Result::Missing, true}}));
        EXPECT_TRUE(check->AllPiecesMatch());
    }
}

// Entries are names in the checksum file's folder: paths are reported and never
// opened, and only regular files that are no links are read.
TEST_F(VerifySeriesTest, OnlyFilesOfItsFolderAreRead) {
    WriteFile(dir / "outside", "secret");
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::rename(dir / "p$q.002", dir / "sub/p$q.002");
    std::filesystem::create_symlink("/dev/zero", dir / "p$q.003");
    entries.insert(entries.end() - 1,
                   {{Sha256::HexOf("two"), "sub/p$q.002"},
                    {Sha256::HexOf("secret"), "../" + FileNameOf(dir.Path()) + "/outside"},
                    {Sha256::HexOf(""), "p$q.003"},
                    {Sha256::HexOf(""), "../../dev/zero"}});
    const auto check = Verify(dir / "p.q.sha256");
    ASSERT_TRUE(check);
    EXPECT_EQ(Found(*check), (std::vector<Seen>{{"p$q.001", Result::Matches, false},
                                                {"p$q.002", Result::Missing, false},
                                                {"sub/p$q.002", Result::NotInFolder, false},
                                                {entries[3].name, Result::NotInFolder, false},
                                                {"p$q.003", Result::Unreadable, false},
                                                {"../../dev/zero", Result::NotInFolder, false},
                                                {"src.bin", Result::Missing, true}}));
    EXPECT_EQ(check->files[4].error->fault, FileFault::IsLink);
    EXPECT_FALSE(check->AllPiecesMatch());
}

TEST_F(VerifySeriesTest, ADamagedPieceIsNamed) {
    WriteFile(dir / "p$q.002", "tw0");
    const auto check = Verify(dir / "p$q.001");
    ASSERT_TRUE(check);
    EXPECT_EQ(check->files[1].result, Result::Differs);
    EXPECT_FALSE(check->AllPiecesMatch());
}

// sha256sum's file over the first pieces says nothing of where the series
// ends: the pieces past its last are there but not checked.
TEST_F(VerifySeriesTest, PiecesPastAChecksumFileWithoutTheEndAreNotChecked) {
    WriteFile(dir / "p$q.003", "three");
    entries.pop_back();
    const auto check = Verify(dir / "p$q.001");
    ASSERT_TRUE(check);
    EXPECT_EQ(Found(*check), (std::vector<Seen>{{"p$q.001", Result::Matches, false},
                                                {"p$q.002", Result::Matches, false},
                                                {"p$q.003", Result::NotChecked, false}}));
    EXPECT_EQ(check->unchecked, std::vector<std::string>{dir / "p$q.003"});
    EXPECT_TRUE(check->stale.empty());
    EXPECT_FALSE(check->AllPiecesMatch());
}

} // namespace
