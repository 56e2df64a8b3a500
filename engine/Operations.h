#pragma once

#include "engine/EngineHost.h"
#include "engine/FileSystem.h"

#include <cstdint>
#include <string>

namespace zarvok {

// Splits sourceName into pieces of pieceSize bytes named from targetName
// (PieceBaseName + NumberedPieceName). A piece size below 1024 is refused
// with a message before anything is opened.
Outcome SplitFile(EngineHost& host, FileSystem& files, const std::string& sourceName,
                  const std::string& targetName, std::int64_t pieceSize);

// Copies the KB range [Size1Edit, Size2Edit) of sourceName into targetName.
// Throws RangeError (from Gauge2) when the end lies below the start.
Outcome ExtractSegment(EngineHost& host, FileSystem& files, const std::string& sourceName,
                       const std::string& targetName);

// The merge command: checks, confirmation, then every item of the merge list, in
// order, into the output named by CopyEdit. List and output are read once, at the start.
Outcome MergeFiles(EngineHost& host, FileSystem& files);

} // namespace zarvok
