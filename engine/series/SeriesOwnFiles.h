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

// The file a series' checksum or recovery file stands for, with its folder:
// report.doc of report.doc.sha256, report.doc.disk2.sha256, report.doc.par2
// and report.doc.vol3+2.par2.
std::string RebuiltNameOfSeriesFile(std::string name);

// The first of items that is the checksum file or a recovery file of a series
// whose pieces are among the items too, as a shell glob of a carried series
// names them all (report.doc.* gives report.doc.001, ..., report.doc.sha256,
// report.doc.par2): merged as an item, it would be appended to the file.
std::optional<std::string> SeriesOwnFileAmong(const std::vector<std::string>& items);

// The names a join, verify, repair or list goes by: a glob's checksum and
// recovery files left out where pieces are named too (the series' own are
// found beside them); otherwise the names as given.
std::vector<std::string> PiecesAmong(const std::vector<std::string>& named);

} // namespace zarvok
