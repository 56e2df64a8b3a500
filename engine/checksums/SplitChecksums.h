#pragma once

#include "engine/FileSystem.h"
#include "engine/checksums/BackgroundHasher.h"
#include "engine/checksums/ChecksumFile.h"
#include "engine/checksums/UnfinishedChecksumFile.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zarvok {

// The checksum file of one split, made on the way: every piece's bytes and the
// whole source's are hashed from one reading, in a thread of its own, while the
// copy goes on.
class SplitChecksums {
public:
    explicit SplitChecksums(FileSystem& files)
        : files_(files), pieces_(files, /*wholeToo=*/true), unfinished_(files) {}

    // How Begin, Write and WriteIncomplete ended: written (path), kept an
    // unrelated file of that name (notice), failed (error), or nothing to write.
    struct Written {
        enum class How { Written, KeptOther, Failed, NoPieces } how = How::NoPieces;
        std::string path;
        std::string message;   // for KeptOther and Failed
        int error = 0;         // for Failed: the errno of the write
        std::string lastPiece; // for WriteIncomplete: the last piece listed, if any

        Written() = default;
        Written(How how_, std::string path_, std::string message_ = {}, int error_ = 0,
                std::string lastPiece_ = {})
            : how(how_), path(std::move(path_)), message(std::move(message_)), error(error_),
              lastPiece(std::move(lastPiece_)) {}
    };

    // Before the series' first byte on a disk: the checksum file in place,
    // marked unfinished (see UnfinishedChecksumFile), with room for the finished
    // file of lastPiece pieces (0 when not known). Lines of the pieces whole so
    // far follow the mark. A file of that name that is no checksum file of these
    // pieces is kept (KeptOther, once) and the split goes on without one.
    Written Begin(const std::string& firstPiece, const std::string& sourceName, long long lastPiece,
                  const std::optional<FileIdentity>& source);
    // Lets go of the checksum file before a disk may be changed: the disk keeps
    // one of its own (DiskChecksumFileName) listing every piece whole so far,
    // marked that the series goes on.
    void Release();

    // The bytes [offset, offset + length) of the piece's file were just written,
    // next in the source; the file is read again (from the cache) to hash them.
    void Copied(const FileHandle& piece, std::int64_t offset, std::int64_t length);
    // Each piece's slices of that size also get their CRC32; before the first Copied.
    void SetSliceSize(std::uint64_t size) { pieces_.SetSliceSize(size); }
    // The CRC32 of the slices of piece index (0 for the first) as written; waits for them.
    std::vector<std::uint32_t> SliceCrcs(std::size_t index) {
        return pieces_.Wait(index).sliceCrcs;
    }
    // Waits until every byte given so far is hashed: before a medium may be changed.
    void Drain();
    // The current piece is whole; it was named pieceName.
    void PieceDone(const std::string& pieceName);

    // Waits for the hashes and writes the checksum file beside the last piece: a
    // line a piece in number order, then the source under its own name. A file of
    // that name that is no checksum file of these pieces is kept.
    Written Write(const std::string& sourceName);
    // For a split that stopped part-way: the mark and the lines of the whole
    // pieces, no whole-file line.
    Written WriteIncomplete();

private:
    // The lines of the pieces whole so far; failure names the piece that could not be hashed.
    std::vector<ChecksumEntry> PieceLines(std::optional<std::string>& failure);
    // The lines up to the first piece that could not be hashed.
    std::vector<ChecksumEntry> ProvenLines();
    void AppendReady();
    Written Replace(const std::string& contents);
    bool ReplaceAfterRelease(const std::string& contents);

    FileSystem& files_;
    BackgroundHasher pieces_;
    std::vector<std::string> pieceNames_;
    UnfinishedChecksumFile unfinished_;
    std::string firstPiece_;
    std::string path_;
    bool keptOther_ = false;
    bool released_ = false; // let go of at a disk question, not placed again since
    int disksFilled_ = 0;
    std::size_t linesAppended_ = 0;
};

// The name of the whole file the checksum file gives: the source's, or from
// standard input ("-") what piece's series rebuilds.
std::string WholeFileName(const std::string& sourceName, const std::string& piece);

// Whether the checksum file of the series that begins with firstPiece may be
// put at path: nothing is there, or a checksum file of these pieces that is not
// the source itself.
bool MayHoldChecksumsOf(FileSystem& files, const std::string& path, const std::string& firstPiece,
                        const std::string& wholeName, const std::optional<FileIdentity>& source);

// The checksum file a split leaves on the disk-th disk it filled:
// report.doc.sha256 gives report.doc.disk1.sha256.
std::string DiskChecksumFileName(const std::string& checksumFile, int disk);

// The most bytes the checksum file of a split's pieces up to lastPiece can take,
// with the line of the whole file of that name, or a disk's own file.
std::int64_t ChecksumFileSizeBound(const std::string& lastPiece, const std::string& wholeName,
                                   long long pieces);

// Whether the checksum file holds only lines of the series of stem (file names
// stem + number) and of the source named sourceFileName: one a split may replace.
bool IsChecksumFileOf(const ChecksumFile& file, const std::string& stemName,
                      const std::string& sourceFileName);

} // namespace zarvok
