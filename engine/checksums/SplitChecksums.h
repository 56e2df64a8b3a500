#pragma once

#include "engine/FileSystem.h"
#include "engine/checksums/BackgroundHasher.h"
#include "engine/checksums/ChecksumFile.h"

#include <optional>
#include <string>
#include <vector>

namespace zarvok {

// The checksum file of one split, made on the way: every piece's bytes and the
// whole source's are hashed from one reading, in a thread of its own, while the
// copy goes on.
class SplitChecksums {
public:
    explicit SplitChecksums(FileSystem& files) : files_(files), pieces_(files, /*wholeToo=*/true) {}

    // The bytes [offset, offset + length) of the piece's file were just written,
    // next in the source; the file is read again (from the cache) to hash them.
    void Copied(const FileHandle& piece, std::int64_t offset, std::int64_t length);
    // Waits until every byte given so far is hashed: before a medium may be changed.
    void Drain();
    // The current piece is whole; it was named pieceName.
    void PieceDone(const std::string& pieceName);

    // How Write ended: written (path), kept an unrelated file of that name
    // (notice), failed (error), or nothing to write.
    struct Written {
        enum class How { Written, KeptOther, Failed, NoPieces } how = How::NoPieces;
        std::string path;
        std::string message; // for KeptOther and Failed
    };
    // Waits for the hashes and writes the checksum file beside the last piece: a
    // line a piece in number order, then the source under its own name. A file of
    // that name that is no checksum file of these pieces is kept.
    Written Write(const std::string& sourceName);
    // For a split that stopped part-way: the lines of the whole pieces and the
    // incomplete mark, no whole-file line.
    Written WriteIncomplete(const std::string& sourceName);

private:
    Written WriteEntries(const std::vector<ChecksumEntry>& entries, const std::string& wholeName,
                         bool incomplete);

    FileSystem& files_;
    BackgroundHasher pieces_;
    std::vector<std::string> pieceNames_;
};

// Whether the checksum file holds only lines of the series of stem (file names
// stem + number) and of the source named sourceFileName: one a split may replace.
bool IsChecksumFileOf(const ChecksumFile& file, const std::string& stemName,
                      const std::string& sourceFileName);

} // namespace zarvok
