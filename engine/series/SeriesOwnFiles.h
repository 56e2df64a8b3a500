#pragma once

#include "engine/FileSystem.h"
#include "engine/series/KnownSeries.h"

#include <optional>
#include <string>

namespace zarvok {

// The file of the series that output leads to, other than a piece: its checksum
// file or one of its recovery files (the set that serves it, or the one the
// user named). A join written there would replace what checks and repairs the
// series. Nullopt when output is none of them or is not there.
std::optional<std::string> SeriesOwnFileAt(FileSystem& files, const KnownSeries& known,
                                           const std::string& output);

} // namespace zarvok
