/*
 * Builds the folder the recovery tests work in and damages it on request. MakePieces must run
 * first: it writes the pieces and records their paths and bytes in two vectors that share an
 * index, which tests use to compare after a repair. The free functions change files in place or
 * run par2 through the shell.
 */
#include "RecoveryFixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace zarvok::test {

// 10123 bytes in pieces of 4000 give 4000, 4000 and 2123, as substr stops at the end. A repeated
// call resets the vectors but deletes no files; it overwrites those with the same names.
std::vector<std::string> RecoveryFixture::MakePieces(std::size_t total, std::size_t pieceSize,
                                                     std::uint64_t seed) {
    const std::string all = RandomBytes(total, seed);
    pieces.clear();
    originals.clear();
    for (std::size_t at = 0, n = 1; at < total; at += pieceSize, ++n) {
        pieces.push_back(Piece(static_cast<int>(n)));
        originals.push_back(all.substr(at, pieceSize));
        WriteFile(pieces.back(), originals.back());
    }
    return pieces;
}

std::string RecoveryFixture::Piece(int n) const {
    char name[32];
    std::snprintf(name, sizeof name, "data.bin.%03d", n);
    return dir / name;
}

// A failed load returns at once and leaves check untouched.
recovery::Error RecoveryFixture::LoadAndCheck(recovery::RecoverySet& set,
                                              recovery::SetCheck& check) {
    if (auto e = recovery::LoadRecoverySet(recovery::RecoveryFilesBeside(Base() + ".par2"), set))
        return e;
    return recovery::CheckFiles(set, dir.Path(), check);
}

// The result refers into check, which has to outlive it.
const recovery::SetFileCheck& RecoveryFixture::CheckOf(const recovery::SetCheck& check,
                                                       const std::string& piece) const {
    for (const auto& f : check.files)
        if (f.path == piece)
            return f;
    throw std::runtime_error("not in the set: " + piece);
}

bool HavePar2() {
    // CMake's find_program leaves a value ending in NOTFOUND when it finds no program.
    return std::string(PAR2_PROGRAM).find("NOTFOUND") == std::string::npos;
}

int RunPar2(const std::string& folder, const std::string& arguments) {
    const std::string command =
        "cd '" + folder + "' && '" + PAR2_PROGRAM + "' " + arguments + " >par2.log 2>&1";
    const int status = std::system(command.c_str());
    // A par2 ended by a signal gives -1, which no exit status equals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void FlipByte(const std::string& name, std::size_t offset) {
    std::fstream f(name, std::ios::in | std::ios::out | std::ios::binary);
    // A file stream needs a seek between reading and writing, and the read has moved the position
    // on by one. XOR with a nonzero value is sure to change the byte.
    f.seekg(static_cast<std::streamoff>(offset));
    char c = 0;
    f.get(c);
    f.seekp(static_cast<std::streamoff>(offset));
    f.put(static_cast<char>(c ^ 0x5a));
}

void TruncateFile(const std::string& name, std::size_t size) {
    std::filesystem::resize_file(name, size);
}

} // namespace zarvok::test
