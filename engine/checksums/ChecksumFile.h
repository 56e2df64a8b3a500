#pragma once

#include "engine/FileError.h"
#include "engine/FileSystem.h"
#include "engine/series/PieceNaming.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zarvok {

// A checksum file is a few lines per piece; anything larger is something else.
inline constexpr std::int64_t kChecksumFileSizeLimit = std::int64_t{16} << 20;
inline constexpr std::string_view kChecksumFileSuffix = ".sha256";
// The line that marks the checksum file of a split that did not finish: a
// comment to sha256sum -c, which checks the whole pieces above it.
inline constexpr std::string_view kIncompleteMark =
    "# incomplete: the split stopped after the last piece listed; there is no whole file";
// While a split runs, its checksum file also names its first piece in a comment
// (the series is known before a piece is whole) and holds a line that
// sha256sum -c fails on: this digest for the checksum file itself.
inline constexpr std::string_view kFirstPieceMark = "# first piece: ";
// A finished split's checksum file gives the whole file's line in a comment, so
// that `sha256sum -c` passes on the pieces before they are joined; it is read
// as the file's last line, as files that give it as an ordinary line are.
inline constexpr std::string_view kWholeFileMark = "# whole file: ";
// The checksum file a split leaves on each disk it fills: the pieces whole so
// far, and that the series goes on on the next disk.
inline constexpr std::string_view kGoesOnMark =
    "# goes on: the series continues past the last piece listed, on the next disk";
inline constexpr std::string_view kUnfinishedDigest =
    "0000000000000000000000000000000000000000000000000000000000000000";

// One line of a checksum file: the digest of a file and its name in the
// checksum file's folder.
struct ChecksumEntry {
    std::string hexDigest; // 64 lowercase hex digits
    std::string name;
    friend bool operator==(const ChecksumEntry&, const ChecksumEntry&) = default;
};

// The checksum file of a series, in sha256sum's format: a line a piece in
// number order, then the whole file. Which line is which is decided here, once,
// from the names: the pieces are the lines of the series most of them share, the
// whole file the last line when it is none of them. How the checksum file
// itself is named does not matter.
class ChecksumFile {
public:
    ChecksumFile() = default;
    // firstPiece: the series' first piece when no line may name one yet (a split
    // stopped inside its first piece).
    ChecksumFile(std::string path, std::vector<ChecksumEntry> entries, bool incomplete = false,
                 const std::string& firstPiece = {}, bool goesOn = false);

    const std::string& Path() const { return path_; }
    // The folder its names live in.
    std::string Folder() const;
    const std::vector<ChecksumEntry>& Entries() const { return entries_; }
    // The stem the pieces share ("report$doc."); empty when no line is a piece.
    const std::string& PieceStem() const { return naming_.stem; }
    // How the pieces it lists are named; meaningful when some line is a piece.
    const PieceNaming& Naming() const { return naming_; }
    bool HasPieces() const { return hasPieces_; }
    // Written by a split that did not finish: the pieces listed are whole, the
    // series is not.
    bool Incomplete() const { return incomplete_; }
    // Left on a disk a split filled: the series goes on on another disk.
    bool GoesOn() const { return goesOn_; }
    bool IsPiece(const ChecksumEntry& entry) const;
    // The lines of the pieces, in the file's order.
    std::vector<const ChecksumEntry*> Pieces() const;
    // The line of the whole file, or null.
    const ChecksumEntry* Whole() const { return whole_ ? &entries_[*whole_] : nullptr; }
    // The line of that file name, or null.
    const ChecksumEntry* Find(const std::string& fileName) const;
    // The highest piece number listed; nullopt when there is none.
    std::optional<long long> LastPieceNumber() const;

    // sha256sum's text lines, "HASH  NAME\n", a name holding '\\', '\n' or '\r'
    // escaped as sha256sum does it; the incomplete mark last when asked.
    static std::string Format(const std::vector<ChecksumEntry>& entries, bool incomplete = false);
    // The head of a split's checksum file while the split runs, for the checksum
    // file at path: marked incomplete, naming the first piece, and with the line
    // sha256sum -c fails on. Lines of whole pieces follow it.
    static std::string UnfinishedHead(const std::string& path, const std::string& firstPiece);
    // The head of the checksum file a split leaves on a disk it filled.
    static std::string GoesOnHead(const std::string& firstPiece);
    // A finished split's checksum file: a comment saying what it is, the whole
    // file's line as a comment (kWholeFileMark), then a line a piece.
    static std::string FormatFinished(const std::vector<ChecksumEntry>& pieces,
                                      const ChecksumEntry& whole);

private:
    std::string path_;
    std::vector<ChecksumEntry> entries_;
    PieceNaming naming_;
    bool hasPieces_ = false;
    bool incomplete_ = false;
    bool goesOn_ = false;
    std::optional<std::size_t> whole_; // index of the whole file's line
};

// A name as sha256sum writes it: '\\', '\n' and '\r' as two characters each
// (the line then starts with a backslash); other names as they are.
std::string EscapedName(const std::string& name);

// Whether an entry's name is a file of the checksum file's own folder: no '/',
// not "", "." or "..". Any other entry is never opened.
bool IsNameInFolder(const std::string& name);

// The lines of text as `sha256sum -c` reads them: text ("HASH  NAME") or binary
// ("HASH *NAME") lines, escaped or not, CRLF or LF, blank and '#' lines skipped.
// NotChecksumFile when a line is anything else or there is no line.
Expected<std::vector<ChecksumEntry>> ParseChecksumLines(const std::string& text,
                                                        const std::string& path);

// Reads the checksum file at path: it must be a regular file (not a link, FIFO,
// device or folder) of at most kChecksumFileSizeLimit bytes that parses.
Expected<ChecksumFile> ReadChecksumFile(FileSystem& files, const std::string& path);

// The checksum file at path that holds text; a file marked incomplete keeps the
// lines before one cut short (a split stopped while it appended it).
Expected<ChecksumFile> ParseChecksumText(const std::string& text, const std::string& path);

// Puts the entries in place of path in one step.
Expected<void> WriteChecksumFile(FileSystem& files, const std::string& path,
                                 const std::vector<ChecksumEntry>& entries,
                                 bool incomplete = false);

} // namespace zarvok
