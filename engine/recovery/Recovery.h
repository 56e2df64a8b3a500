#pragma once

// Recovery files in the PAR 2.0 format (Parity Volume Set Specification 2.0):
// made for a list of files (the pieces of a split), read back from any PAR 2.0
// client's files, used to check the files and to rebuild lost or damaged ones.
//
// The flow for a caller:
//   split:  CreateRecoveryFiles({pieces, base, recoveryBlocks}), or from ranges
//           of the split's source: CreateRecoveryFiles({{}, source, ranges, ...})
//           -> BASE.par2 and BASE.volAA+BB.par2 beside base. Either request is
//           made one list of (file, offset, length, name) at the start; all
//           after that works on the list alone
//   check:  set = LoadRecoverySet(RecoveryFilesBeside(base or any .par2 path))
//           check = CheckFiles(set, folder)   per file: intact, damaged, missing;
//                                             blocks needed and available
//   repair: RepairFiles(set, check, folder)   each bad file rebuilt into a
//                                             temporary beside it, renamed over
//                                             it only when its MD5 matches
//   join:   RebuildFile(set, check, folder, index, sink)  the whole file's bytes,
//                                             in order, to the caller; nothing on
//                                             disk is touched
// Every function reports a typed Error (code, errno, file); none throws for bad
// input. Memory stays below about 400 MiB whatever the sizes (see kMemoryBudget):
// sources are read once when the data being computed fits the budget, in passes
// over parts of the blocks otherwise. The Reed-Solomon work runs on every core.

#include "engine/recovery/Hashes.h"
#include "engine/recovery/Packets.h"
#include "engine/recovery/RecoveryError.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zarvok {
class FileSystem;
}

namespace zarvok::recovery {

// Bytes of blocks being computed held at once; the reading buffers add at most
// 2 x 64 MiB (2 x 32 MiB while the blocks computed take 64 MiB or less).
inline constexpr std::size_t kMemoryBudget = 256u << 20;
// More input slices than this cannot be coded (one constant each).
inline constexpr std::uint32_t kMaxInputBlocks = 32768;
// Recovery exponents run from 0 to 65534.
inline constexpr std::uint32_t kMaxRecoveryBlocks = 65535;

// Progress and cancellation of a long call. onProgress gets bytes done and the
// total, at most about every 50 ms and once at the end; cancelled is asked as
// often, and a true answer ends the call with ErrorCode::Cancelled and nothing
// left behind.
struct Progress {
    std::function<void(std::int64_t done, std::int64_t total)> onProgress;
    std::function<bool()> cancelled;
};

// ---- Create ---------------------------------------------------------------

// Bytes [offset, offset + length) of CreateRequest::source, protected as the
// file name (no folder) in the set.
struct SourceRange {
    std::string name;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    bool operator==(const SourceRange&) const = default;
};

struct CreateRequest {
    // The files to protect, in order (the pieces); each is named in the set by
    // its name without folder, so the names must differ.
    std::vector<std::string> inputs;
    // Or, when inputs is empty: ranges of one file as the set's files, so a
    // split's pieces are protected from its source, wherever the pieces went.
    std::string source;
    std::vector<SourceRange> ranges;
    // BASE: the files written are BASE.par2 (the index: main, file
    // descriptions, slice checksums, creator) and BASE.volS+C.par2, each with
    // C recovery slices from exponent S on (counts 1, 2, 4, ... as par2 does,
    // numbers zero-padded to the width of the count) and again every packet
    // the index holds, so the volumes alone are enough.
    std::string base;
    // 0 chooses: the largest input rounded up to a multiple of 4, so that a
    // piece is one block, when the set then has at most 32768 blocks; else the
    // smallest multiple of 4 that brings the count to 32768 or below.
    std::uint64_t blockSize = 0;
    // How many blocks may be lost and rebuilt; 0 writes the index only.
    std::uint32_t recoveryBlocks = 0;
    std::string creator = "Zarvok";
    // Bytes of recovery data computed at once; less makes more passes.
    std::size_t memoryBudget = kMemoryBudget;
    Progress progress;
    FileSystem* fileSystem = nullptr; // the real one when null
    // When set, asked once before the first byte is written (with one pass,
    // once every source byte is read and the recovery data computed): false
    // ends the call with Cancelled and nothing written.
    std::function<bool()> beforeWriting;
};

struct CreateResult {
    std::uint64_t blockSize = 0;
    std::uint32_t inputBlocks = 0;
    std::vector<std::string> written; // index first, then volumes
    // Each input's slices' CRC32 (zero-padded to blockSize), in the request's
    // order: what was read, for a caller that knows what was written.
    std::vector<std::vector<std::uint32_t>> sliceCrcs;
};

// The block size CreateRecoveryFiles chooses for these file sizes; 0 when no
// block size keeps the count within 32768 (more than 32768 files).
std::uint64_t ChooseBlockSize(const std::vector<std::uint64_t>& fileSizes);
// Blocks of the set for these sizes and block size (each file at least 0).
std::uint64_t CountBlocks(const std::vector<std::uint64_t>& fileSizes, std::uint64_t blockSize);
// Names of the volumes for count recovery blocks, in order: {first exponent, count, name}.
struct VolumeName {
    std::uint32_t firstExponent = 0;
    std::uint32_t count = 0;
    std::string name;
};
std::vector<VolumeName> VolumeNames(const std::string& base, std::uint32_t recoveryBlocks);

// Writes all files to temporaries first and renames them into place at the
// end: on failure or cancel nothing is left and nothing existing is replaced.
Error CreateRecoveryFiles(const CreateRequest& request, CreateResult* result = nullptr);

// ---- Load -----------------------------------------------------------------

struct SetFile {
    packet::FileDescription description;
    std::vector<packet::SliceChecksum> slices;
    std::uint32_t firstBlock = 0; // index of its first slice in the set
    // Named with a folder below the set's ("sub/x.bin", as another client
    // writes a set over a tree): never opened or written, its blocks are
    // unknowns of the solve.
    bool inSubfolder = false;
};

struct RecoverySlice {
    std::string path;         // the .par2 file that holds it
    std::uint64_t offset = 0; // of its data in that file
    std::uint32_t exponent = 0;
};

struct LoadReport {
    std::vector<std::string> filesRead;
    std::vector<Error> filesSkipped;  // not readable, not regular
    std::uint32_t damagedPackets = 0; // MD5 or structure wrong: skipped
};

struct RecoverySet {
    Md5Digest setId{};
    std::uint64_t blockSize = 0;
    std::vector<SetFile> files;          // in the main packet's order
    std::vector<RecoverySlice> recovery; // one per exponent, ascending
    std::uint32_t totalBlocks = 0;
    std::string creator;
    LoadReport report;
};

// Reads the packets of the given .par2 files (each must be a regular file; one
// that is not is skipped and named in report.filesSkipped). A name with a
// folder below the set's is kept as inSubfolder; an absolute one, one that
// climbs ("..") or an empty one refuses the set (BadFileName). Damaged packets
// are skipped; duplicates count once. When the files hold several sets, the
// first main packet found (in the order of paths) chooses the set.
Error LoadRecoverySet(const std::vector<std::string>& paths, RecoverySet& set,
                      FileSystem* fileSystem = nullptr);

// The recovery files of a set beside path: for BASE.par2 or BASE.volX+Y.par2
// (or BASE.volX-Y.par2), BASE.par2 first and then its volumes, in name order;
// only regular files.
std::vector<std::string> RecoveryFilesBeside(const std::string& par2Path,
                                             FileSystem* fileSystem = nullptr);

// ---- Check ----------------------------------------------------------------

enum class FileState {
    Intact,     // length and MD5 match
    Damaged,    // there, but some blocks (or the length) are wrong
    Missing,    // not there (or not readable)
    NotRegular, // something other than a regular file has the name: never replaced
};

// A slice of a file whose bytes are not at its place but were found whole at
// another offset, in the same file or another file of the set.
struct MovedSlice {
    std::uint32_t block = 0;    // of the file (0 = its first)
    std::size_t sourceFile = 0; // index into SetCheck::files of the file that holds it
    std::uint64_t offset = 0;   // where it starts there
};

struct SetFileCheck {
    std::string path;
    FileState status = FileState::Missing;
    // Blocks of the file (0 = its first) whose bytes are neither at their place
    // nor anywhere else in the damaged files of the set: to be rebuilt from
    // recovery data. All of them for a missing file found nowhere.
    std::vector<std::uint32_t> badBlocks;
    // Blocks not at their place but found elsewhere: read from there.
    std::vector<MovedSlice> moved;
    int sysError = 0;    // why a missing file could not be opened
    bool proven = false; // intact by the caller's WholeFileProof, not by the slices
};

struct SetCheck {
    std::vector<SetFileCheck> files; // as set.files
    std::uint32_t blocksNeeded = 0;
    std::uint32_t blocksAvailable = 0;
    bool AllIntact() const;
    bool Repairable() const { return blocksNeeded <= blocksAvailable; }
};

// Reads each file of the set in folder (name = folder/name in the set) and
// compares each slice at its place with the slice checksums. The slices not
// at their place are then searched for at every offset of the damaged files
// (a rolling CRC32, then MD5), so bytes gained or lost at a file's edges cost
// no recovery block; intact files are read once. paths, when given, says
// where each file of the set is read instead (a piece found in another folder).
// A proof, when it has one for a file of the set's length, is tried first: a
// file it proves whole is intact without its slices' MD5 (a checksum file's
// SHA-256 runs at twice MD5's speed); one it does not is checked slice by slice.
class WholeFileProof {
public:
    virtual ~WholeFileProof() = default;
    virtual void Update(const std::uint8_t* data, std::size_t size) = 0;
    virtual bool Holds() const = 0;
};
using ProofOf = std::function<std::unique_ptr<WholeFileProof>(std::size_t fileIndex)>;
Error CheckFiles(const RecoverySet& set, const std::string& folder, SetCheck& check,
                 const Progress& progress = {}, FileSystem* fileSystem = nullptr,
                 const std::vector<std::string>* paths = nullptr, const ProofOf& proofOf = {});

// ---- Rebuild --------------------------------------------------------------

// A check of the caller's own on the files RepairFiles rebuilt, before any of
// them takes its name: seen gets each file's bytes in order, accept is asked
// once all are written; an error from it keeps every file as it was.
// mayWrite, when set, names the files RepairFiles may replace; the others stay
// as they are, their bad blocks only unknowns of the solve.
struct RebuiltCheck {
    std::function<void(std::size_t fileIndex, const std::uint8_t* data, std::size_t size)> seen;
    std::function<Error(std::size_t fileIndex)> accept;
    std::function<bool(std::size_t fileIndex)> mayWrite;
};

struct RepairResult {
    std::vector<std::string> rebuilt; // paths, in set order
};

// Rebuilds every damaged or missing file of check (as CheckFiles found them in
// folder): each is written to a temporary beside it, its MD5 and MD5-16k
// checked against the set, and renamed over it only then. Not enough recovery
// blocks: ErrorCode::NotEnoughRecovery and nothing is written. A file that is
// not regular is never replaced (ErrorCode::NotRegularFile, nothing written).
Error RepairFiles(const RecoverySet& set, const SetCheck& check, const std::string& folder,
                  RepairResult* result = nullptr, const Progress& progress = {},
                  FileSystem* fileSystem = nullptr, const RebuiltCheck& extraCheck = {});

// Receives the bytes of a rebuilt file in order; false stops the rebuild with
// ErrorCode::SinkFailed (errno as the sink left it).
using ByteSink = std::function<bool(const std::uint8_t* data, std::size_t size)>;

// Gives the whole of file fileIndex of the set, with its bad blocks rebuilt,
// to sink, from its first byte to its last, without writing any file. The
// bytes are checked against the set's MD5 as they pass: when the end does not
// match, ErrorCode::ChecksumMismatch comes back after the last byte and the
// caller must discard what it received.
Error RebuildFile(const RecoverySet& set, const SetCheck& check, const std::string& folder,
                  std::size_t fileIndex, const ByteSink& sink, const Progress& progress = {},
                  FileSystem* fileSystem = nullptr);

} // namespace zarvok::recovery
