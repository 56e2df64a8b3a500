#pragma once

#include "engine/Jobs.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zarvok::cli {

enum class Command { Help, Version, Split, Extract, Merge, Verify, Join, Repair, List };

// What the command line asks for. Numbers are read as the window reads its size
// fields (StrToInt: decimal, or '$' and hex digits, with an optional sign).
struct CliArguments {
    Command command = Command::Help;
    bool yes = false;               // answer every question OK / Yes
    std::string source;             // split, extract; verify, join: the piece or checksum file;
                                    // repair: the piece or .par2 file
    std::string target;             // split: first piece name; extract: segment; join: output
    bool targetIsFolder = false;    // join: --to names a folder the output goes into
    std::string newFolder;          // split, extract, join: a --to FOLDER/ made before the job
    std::int64_t pieceSize = 0;     // split, in bytes
    bool sizeGiven = false;         // split: --size, not the default
    std::string sizeText;           // split: --size as given, for the plan
    long long pieceCount = 0;       // split --pieces: the source in this many equal pieces
    bool checksums = true;          // split: write the checksum file
    RecoveryAmount recovery{};      // split --recovery N[%] (percent), --recovery-blocks N
    std::int64_t startKb = 0;       // extract
    std::int64_t endKb = 0;         // extract
    std::string output;             // merge
    std::vector<std::string> items; // merge, in the given order; join, verify, repair: the
                                    // series as named (pieces, checksum, recovery file, folder)
    std::vector<std::string> from;  // join, verify, repair, list: --from, further folders of pieces
    bool json = false;              // verify, list: one JSON object on standard output
    bool quiet = false;             // no notices, no progress unless asked for
    bool progress = false;          // progress also where stderr is no terminal
};

// A command line that cannot be run; the text says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads argv (argv[0] is the program). Fills in the defaults: the first piece name
// from the source (MakePieceName), the segment file SOURCE + ".part", 1423 KB pieces.
// A --to that names a folder (an existing one, or a name ending in '/') takes
// those default names inside it. Throws UsageError.
CliArguments ParseArguments(const std::vector<std::string>& argv);

} // namespace zarvok::cli
