#pragma once

#include "engine/FileSystem.h"
#include "engine/JobObserver.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zarvok {

// The jobs run to completion in the caller's thread and report through the
// observer. Every question and failure reaches the user there; the Outcome sums it
// up for callers that need to know (the terminal's exit status).
// Done: the whole job was done. Cancelled: the user said Cancel or No at a
// question, or cancelled the running job. Failed: anything else that stopped the job or
// left it incomplete; the user has been told why.
enum class Outcome { Done, Cancelled, Failed };

// How much recovery data a split writes: enough to rebuild any count pieces, or
// percent of the pieces (rounded up, at least 1), lost or damaged.
struct RecoveryAmount {
    enum class Unit { None, Pieces, Percent };
    Unit unit = Unit::None;
    std::uint32_t value = 0;

    bool IsSet() const { return unit != Unit::None && value > 0; }
    // Recovery blocks for a split into pieces (one block a piece), at most one
    // a piece; 0 when none are asked for.
    std::uint32_t BlocksFor(long long pieces) const;
    friend bool operator==(const RecoveryAmount&, const RecoveryAmount&) = default;
};

struct SplitRequest {
    std::string source;
    // Pieces are named from it: all but its last three bytes, then the number.
    std::string firstPieceName;
    std::int64_t pieceSize = 0; // bytes; below 1 KB is refused
    // Writes a checksum file beside the last piece (sha256sum's format): a line
    // a piece, then one for the whole source.
    bool checksums = false;
    // Writes PAR 2.0 recovery files beside the last piece, BASE.par2 and
    // BASE.volAA+BB.par2 (BASE: the checksum file's name less ".sha256"), made
    // from the source, so they need none of the pieces (which may be on other
    // disks by then). More than 32768 pieces are refused before the split starts.
    RecoveryAmount recovery{};
};

struct ExtractRequest {
    std::string source;
    std::string target;
    std::int64_t startKb = 0; // the first KB copied
    std::int64_t endKb = 0;   // the KB where the copy stops, not copied
};

struct MergeRequest {
    std::vector<std::string> items; // in the order they are joined
    std::string output;
    // Checks the items against their checksum file, when there is one beside item
    // 0: a piece that differs stops the merge, and the output is cut back to the
    // end of the piece before it; a whole file that differs fails the merge.
    bool verify = false;
    // When the items are the pieces of one series, whatever their order (every
    // piece there listed once, pieces no longer there allowed), the merge is the
    // join of that series (JoinSeries): checked, missing or damaged pieces
    // rebuilt from its recovery files or named, nothing wrong under the output's
    // name. Any other list merges as it stands.
    bool joinWholeSeries = false;
};

struct JoinRequest {
    // Any piece of the series (there or not), its checksum file, a recovery
    // file, the folder that holds it, or several of its pieces in any order.
    std::vector<std::string> named;
    // Further folders its pieces may be in, under their names or any other.
    std::vector<std::string> from{};
    // Empty: the file the series rebuilds (the checksum file's whole-file line, or
    // the pieces' name less its number), by its own name in the current folder.
    std::string output{};
};

struct RepairRequest {
    std::vector<std::string> named;  // as JoinRequest::named
    std::vector<std::string> from{}; // as JoinRequest::from
};

// Cuts the source into pieces of pieceSize bytes. Each piece is started (named),
// then written; after each full piece the observer hears of it. Asks for a new
// disk when the target's medium is full, and whether to retry a piece that cannot
// be created.
Outcome SplitFile(const SplitRequest& request, JobObserver& observer, FileSystem& files);

// Copies the KB range [startKb, endKb) of the source into the target. Throws
// RangeError ("Value must be between 1 and 2147483647") when the end lies below the
// start, before any file is made. A range past the end of the source gives a
// shorter file, which the user is told of (Outcome::Failed).
Outcome ExtractSegment(const ExtractRequest& request, JobObserver& observer, FileSystem& files);

// Checks the list, asks for confirmation, then joins every item, in order, into
// the output: a new output gets them all; when item 0 is the output itself, the
// rest is appended to it in place.
Outcome MergeFiles(const MergeRequest& request, JobObserver& observer, FileSystem& files);

// Knows the series the names stand for (KnowSeries) and joins its pieces in
// number order, checked against their checksum file when there is one, else by
// its recovery set, else by their sizes alone (and says which), into a file
// without a name beside the output (a hidden temporary where the file system
// has none) that replaces the output only when every piece and the whole file
// matched. Missing or damaged pieces are rebuilt into the output from the
// recovery set when it can, else named, and nothing is written; on any failure
// or cancel nothing is left behind. A series whose split did not finish is
// refused. Pieces past those the checksum file lists are left out, and the
// user told. Only a regular file is ever replaced: an output that is a link is
// written at its target; a folder, device, FIFO or socket is refused.
Outcome JoinSeries(const JoinRequest& request, JobObserver& observer, FileSystem& files);

// Knows the series (KnowSeries) and its recovery set (FindSeriesRecovery),
// checks every piece the set lists, asks once (ConfirmRepair) and rebuilds each
// missing or damaged piece in place; nothing but pieces of the series is ever
// written: into a temporary beside it that takes its name only
// when it matches the recovery files' checksums and the checksum file's line,
// where there is one. Says which pieces it rebuilt. Not enough recovery data:
// says how many pieces are bad and how many more blocks are needed, and changes
// nothing (Failed).
Outcome RepairSeries(const RepairRequest& request, JobObserver& observer, FileSystem& files);

} // namespace zarvok
