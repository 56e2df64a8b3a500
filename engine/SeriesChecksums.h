#pragma once

#include "engine/BackgroundHasher.h"
#include "engine/FileSystem.h"
#include "engine/Manifest.h"

#include <optional>
#include <string>
#include <vector>

namespace zarvok {

// The checksum file of one split, made on the way: every piece's bytes and the
// whole source's are hashed in two threads of their own while the copy goes on.
class SplitChecksums {
public:
    // The bytes [offset, offset + length) of the source just went into the current piece.
    void Copied(const FileHandle& source, std::int64_t offset, std::int64_t length);
    // The current piece is whole; it was named pieceName.
    void PieceDone(const std::string& pieceName);

    // Waits for the hashes and writes the checksum file beside the last piece: a
    // line a piece in number order, then the source under its own name. A file of
    // that name that is no checksum file of these pieces is kept. Returns the
    // name written, or nullopt with the message for the user in message (empty
    // when there were no pieces).
    std::optional<std::string> Write(FileSystem& files, const std::string& sourceName,
                                     std::string& message, bool& failed);

private:
    BackgroundHasher pieces_;
    BackgroundHasher whole_;
    std::vector<std::string> pieceNames_;
};

// Whether the checksum file holds only lines of the series of base (file names
// base + number) and of the source named sourceFileName: one a split may replace.
bool IsChecksumFileOf(const std::vector<ManifestEntry>& entries, const std::string& baseFileName,
                      const std::string& sourceFileName);

} // namespace zarvok
