#pragma once

#include "engine/FileError.h"
#include "engine/FileSystem.h"
#include "engine/checksums/ChecksumFile.h"
#include "engine/series/Series.h"

#include <optional>
#include <string>
#include <vector>

namespace zarvok {

// A series as its files prove it, built once for a join, verify, repair or list:
// - the checksum file, when there is one, proves the pieces it lists; with a
//   line for the whole file (the split's last) or the incomplete mark it also
//   says where the series ends, and pieces numbered past its last are stale;
//   one without (sha256sum's over the pieces) leaves the end to the names;
// - otherwise the names say it: the pieces found, from the first number to the
//   highest, and the sizes must fit a split (CheckSizes);
// - recovery sets count only for the files that are pieces of it
//   (FindSeriesRecovery).
// The series' folder and every other folder the user named are searched for
// its pieces, its checksum file and its recovery files.
struct KnownSeries {
    Series series; // the pieces there, in number order, and those missing
    std::optional<ChecksumFile> checksums;
    // A checksum file of the series that is there but cannot be used.
    std::optional<FileError> checksumsUnusable;
    std::vector<std::string> stale; // pieces past the checksum file's last: left out
    // Without a checksum file of the pieces: a line for the file the series
    // rebuilds in one the user wrote (sha256sum f.bin > f.bin.sha256).
    struct WholeLine {
        std::string checksumFile;
        std::string hexDigest;
    };
    std::optional<WholeLine> wholeLine;
    // The other folders the user named (--from, the folders of other pieces named).
    std::vector<std::string> fromFolders;
    // The recovery file the user named, when one was: its set is tried first.
    std::string recoveryNamed;
    // Every number from the first piece to the last, the last as far as known.
    long long lastNumber = 0;
    // Pieces found by their content under other names (a mail client's
    // attachment(1).dat): which file serves as which piece. They are among
    // series.pieces too.
    struct Renamed {
        std::string piece; // the name it has in the series, with the series' folder
        std::string file;  // the file that holds it
    };
    std::vector<Renamed> renamed;

    std::string Folder() const;
    // Evidence of pieces past the last one there (a name the user gave, a
    // recovery set's list) moves the end of a series no checksum file bounds.
    void ExtendTo(long long number);
    // A missing piece found later, at path (a disc put in, a folder named).
    void AddPiece(long long number, const std::string& path);
    // The file that holds a piece of the series: where it was found, else its
    // name in the series' folder.
    std::string PathOf(long long number) const;
    const PieceNaming& Naming() const { return series.naming; }
    bool Incomplete() const { return checksums && checksums->Incomplete(); }
    // Known from a disk a split filled: the rest of the series is on others.
    bool GoesOn() const { return checksums && checksums->GoesOn(); }
    // Whether the checksum file says where the series ends: its whole file's
    // line, or the mark of a split that did not finish.
    bool EndKnown() const {
        return checksums && (checksums->Whole() != nullptr || checksums->Incomplete());
    }
    // The pieces there that the checksum file does not list (past its last
    // when it does not bound the series), as runs: joined, not checked.
    std::vector<NumberRun> Unchecked() const;
    bool IsPiece(const std::string& fileName) const;
    // Whether number lies within the series (first to last).
    bool HasNumber(long long number) const {
        return number >= series.naming.first && number <= lastNumber;
    }
    std::size_t PieceCount() const {
        return static_cast<std::size_t>(lastNumber - series.naming.first + 1);
    }
    // The file the series rebuilds, with the pieces' folder: the checksum file's
    // whole-file line, else the stem less a final '.', with '$' made '.'.
    std::optional<std::string> OutputName() const;
};

// The series of what the user named: any piece (present or not), the checksum
// file, a recovery file, a folder holding one series, or several pieces of one
// series in any order. Errors: NotAPieceName for a name that is no piece,
// NoSeriesInFolder, SeveralSeries (file lists them), NotOneSeries (the names
// are not pieces of one series of one folder), a folder that cannot be listed,
// a named checksum or recovery file that cannot be read.
// Pieces in the folders of fromFolders count as if they stood beside the
// others. With a checksum file, pieces still missing are looked for by content
// among the other regular files of those folders that could be one (no other
// series' piece, no larger than a piece), each read once; nothing outside
// them is read, and no link, FIFO or device is opened.
Expected<KnownSeries> KnowSeries(FileSystem& files, const std::vector<std::string>& named,
                                 const std::vector<std::string>& fromFolders = {});

// Without a checksum file, a split's sizes are the evidence: every piece but
// the last the same size, the last not longer (split by size) or longer by
// less than the number of pieces (split -n N, the last taking the rest); a
// file of fewer bytes than pieces split -n N makes one-byte pieces, then empty
// ones. The first piece there that breaks every such layout; nullopt when none
// does (or there is a checksum file).
std::optional<std::string> SizeRuleBreaker(FileSystem& files, const KnownSeries& known);

// The names a series is known by: pieces, a checksum or recovery file, or a
// folder, and further folders that hold more of its pieces (KnowSeries).
struct SeriesNames {
    std::vector<std::string> named;
    std::vector<std::string> from;
};

// Whether the list holds the pieces of one series and nothing else: each once,
// whatever the order, every piece there among them, from one folder or from
// several (a series spread over sticks); pieces no longer there may be listed
// too. The names to know it by: the items of the folder that holds its
// checksum file (else of the first folder), with the other folders.
std::optional<SeriesNames> ListedSeries(FileSystem& files, const std::vector<std::string>& items);

// Every name of the folder that is a piece of some series with at least two
// pieces, or the first piece of ours: one naming per series, by stem.
std::vector<PieceNaming> SeriesInFolder(const std::vector<std::string>& names);

} // namespace zarvok
