#pragma once

#include "engine/EngineHost.h"
#include "engine/FileSystem.h"

#include <cstdint>
#include <string>

namespace zarvok {

// The three operations run to completion in the caller's thread. While bytes
// move they call host.ProcessMessages() at most once per host.EventInterval()
// (and the split once more after every full piece), so a host must not start
// another operation from inside that call. Every question and failure is shown
// through the host; the Outcome only sums it up.

// Splits sourceName into pieces of pieceSize bytes named from targetName
// (PieceBaseName + NumberedPieceName). A piece size below 1024 is refused
// with a message before anything is opened. Each piece name is written into
// SaveEdit and added to the merge list; after each full piece the merge page
// comes to the front with CutEdit's text as the merge output.
Outcome SplitFile(EngineHost& host, FileSystem& files, const std::string& sourceName,
                  const std::string& targetName, std::int64_t pieceSize);

// Copies the KB range [Size1Edit, Size2Edit) of sourceName into targetName.
// Throws ConversionError (from StrToInt) for a field that is no whole number and
// RangeError (from Gauge2) when the end lies below the start; no file is made
// then and the source is closed. A range past the end of the source gives a
// shorter file, which the user is told of (Outcome::Failed).
Outcome ExtractSegment(EngineHost& host, FileSystem& files, const std::string& sourceName,
                       const std::string& targetName);

// The merge command: checks, confirmation, then every item of the merge list, in
// order, into the output named by CopyEdit. List and output are read once, at the
// start; CancelMerge is cleared at the start and read before every chunk.
Outcome MergeFiles(EngineHost& host, FileSystem& files);

} // namespace zarvok
