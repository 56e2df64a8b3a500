// Slices found away from their place: bytes gained or lost at a piece's front,
// a piece's bytes inside another, and a decoy that only has the right size.
#include "RecoveryFixture.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>

using namespace zarvok;
using namespace zarvok::test;
using namespace zarvok::recovery;

namespace {

// Adds snapshot and restore of the pieces to the fixture, so that one damaged folder can be
// rebuilt in memory, repaired by the engine and then repaired again by par2.
class MovedSlicesTest : public RecoveryFixture {
protected:
    void Create(std::uint64_t blockSize, std::uint32_t recoveryBlocks) {
        CreateRequest request;
        request.inputs = pieces;
        request.base = Base();
        request.blockSize = blockSize;
        request.recoveryBlocks = recoveryBlocks;
        const Error e = CreateRecoveryFiles(request);
        ASSERT_FALSE(e) << ErrorCodeName(e.code) << " " << e.file;
    }
    // Every piece's bytes (none when missing), to damage the folder again.
    std::map<std::string, std::optional<std::string>> State() const {
        std::map<std::string, std::optional<std::string>> state;
        for (const std::string& p : pieces)
            state[p] = Exists(p) ? std::optional(ReadFile(p)) : std::nullopt;
        return state;
    }
    // Removing first covers both outcomes: a piece recorded as missing stays gone, and a recorded
    // one is written afresh. Recovery files are not part of the state and stay as they are.
    static void Restore(const std::map<std::string, std::optional<std::string>>& state) {
        for (const auto& [name, bytes] : state) {
            std::filesystem::remove(name);
            if (bytes)
                WriteFile(name, *bytes);
        }
    }
    // The sink may be called several times for one file, so its chunks are appended in the order
    // they come.
    std::string Rebuilt(const RecoverySet& set, const SetCheck& check, std::size_t f) {
        std::string bytes;
        const Error e =
            RebuildFile(set, check, dir.Path(), f, [&](const std::uint8_t* d, std::size_t n) {
                bytes.append(reinterpret_cast<const char*>(d), n);
                return true;
            });
        EXPECT_FALSE(e) << ErrorCodeName(e.code) << " " << e.file;
        return bytes;
    }
    // The cases share one folder. Recovery files left from the last case would otherwise lie
    // beside the new ones and could be loaded with them.
    void Clear() {
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            std::filesystem::remove(entry.path());
    }
};

using Pieces = std::vector<std::string>;

void Replace(const std::string& name, const std::string& bytes) {
    WriteFile(name, bytes);
}

TEST_F(MovedSlicesTest, ShiftedSlicesCountAsPresentAndOnlyLostOnesAreRebuilt) {
    struct Case {
        const char* name;
        std::uint64_t blockSize;
        std::function<void(const Pieces&, const Pieces&)> damage; // pieces, originals
        std::uint32_t needed; // blocks truly lost: as many recovery blocks are made
        std::size_t moved;    // slices found away from their place
    };
    // Indexes start at 0: p[2] is data.bin.003, which grows by one byte, and p[3] is data.bin.004,
    // which is deleted.
    const auto insertFrontOf3Lose4 = [](const Pieces& p, const Pieces& o) {
        Replace(p[2], "x" + o[2]);
        std::filesystem::remove(p[3]);
    };
    // With 2048-byte blocks a 10000-byte piece is four full blocks and one of 1808 bytes. Dropping
    // 100 bytes at the front breaks the first block and shifts the other four, hence 1 needed and
    // 4 moved. The decoy holds none of the piece's blocks, hence 5 and 0.
    const Case cases[] = {
        // A piece is one block.
        {"one byte inserted at the front of a piece, another lost", 10000, insertFrontOf3Lose4, 1,
         1},
        // A piece is five blocks, its last one short.
        {"one byte inserted, blocks smaller than a piece", 2048, insertFrontOf3Lose4, 5, 5},
        {"bytes lost at the front of a piece", 2048,
         [](const Pieces& p, const Pieces& o) { Replace(p[1], o[1].substr(100)); }, 1, 4},
        {"a decoy of the right size", 2048,
         [](const Pieces& p, const Pieces&) { Replace(p[1], RandomBytes(10000, 99)); }, 5, 0},
        {"a lost piece's bytes after another piece's", 2048,
         [](const Pieces& p, const Pieces& o) {
             // Piece 4's five blocks now start at offset 10000 of piece 3, so nothing is lost
             // although its own file is gone.
             Replace(p[2], o[2] + o[3]);
             std::filesystem::remove(p[3]);
         },
         0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        MakePieces(5 * 10000 + 1234, 10000, 41);
        // Exactly as many recovery blocks as are lost: a shifted slice wrongly counted as lost
        // would make the set unrepairable. The case that loses nothing still gets one block, so
        // there are recovery files to load.
        Create(c.blockSize, std::max<std::uint32_t>(c.needed, 1));
        c.damage(pieces, originals);
        // Taken after the damage and before any rebuild; it proves below that RebuildFile wrote
        // nothing, and later gives par2 the same starting point.
        const auto damaged = State();

        RecoverySet set;
        SetCheck check;
        ASSERT_FALSE(LoadAndCheck(set, check));
        EXPECT_EQ(check.blocksNeeded, c.needed);
        std::size_t moved = 0;
        for (const SetFileCheck& f : check.files)
            moved += f.moved.size();
        EXPECT_EQ(moved, c.moved);
        ASSERT_TRUE(check.Repairable());

        // A join's view: every file as it should be, nothing written.
        for (std::size_t f = 0; f < set.files.size(); ++f) {
            // The set has its own file order, so the index of the original is looked up by name.
            const std::string name = dir / set.files[f].description.name;
            const std::size_t i = std::find(pieces.begin(), pieces.end(), name) - pieces.begin();
            // Compared inside EXPECT_TRUE, so a mismatch prints the name and not thousands of
            // bytes.
            EXPECT_TRUE(Rebuilt(set, check, f) == originals[i]) << name;
        }
        EXPECT_EQ(State(), damaged);

        const Error e = RepairFiles(set, check, dir.Path());
        ASSERT_FALSE(e) << ErrorCodeName(e.code) << " " << e.file;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            EXPECT_TRUE(ReadFile(pieces[i]) == originals[i]) << pieces[i];

        // par2 repairs the same files with as many recovery blocks.
        if (HavePar2()) {
            // The engine has already repaired the pieces, so the damage has to be put back or par2
            // would have nothing to do.
            Restore(damaged);
            EXPECT_EQ(RunPar2(dir.Path(), "repair data.bin.par2"), 0) << ReadFile(dir / "par2.log");
            for (std::size_t i = 0; i < pieces.size(); ++i)
                EXPECT_TRUE(ReadFile(pieces[i]) == originals[i]) << "par2: " << pieces[i];
        }
    }
}

} // namespace
