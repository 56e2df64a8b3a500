#pragma once

#include "FileBytes.h"
#include "TempFolder.h"
#include "engine/recovery/Recovery.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zarvok::test {

// A folder of pieces (names "data.bin.001" on) with random bytes.
class RecoveryFixture : public ::testing::Test {
protected:
    // Pieces of pieceSize bytes, the last one shorter when total is not a multiple.
    std::vector<std::string> MakePieces(std::size_t total, std::size_t pieceSize,
                                        std::uint64_t seed = 7);
    std::string Piece(int n) const;
    std::string Base() const { return dir / "data.bin"; }
    // LoadRecoverySet of the files beside Base().par2, then CheckFiles.
    recovery::Error LoadAndCheck(recovery::RecoverySet& set, recovery::SetCheck& check);

    // The check of a piece: the set lists files in File ID order, not piece order.
    const recovery::SetFileCheck& CheckOf(const recovery::SetCheck& check,
                                          const std::string& piece) const;

    TempFolder dir;
    std::vector<std::string> pieces;
    std::vector<std::string> originals;
};

// Runs par2 with arguments in folder; its exit status.
int RunPar2(const std::string& folder, const std::string& arguments);
bool HavePar2();
// Flips one byte of name at offset.
void FlipByte(const std::string& name, std::size_t offset);
void TruncateFile(const std::string& name, std::size_t size);

} // namespace zarvok::test
