#pragma once

#include "engine/series/SeriesListing.h"

#include <string>
#include <vector>

namespace zarvok::cli {

// What list prints: a head line, a line a piece (and a line a run of missing
// ones) in number order, then the checksum file, the recovery set, the sets not
// used and the stale pieces.
std::vector<std::string> ListingLines(const SeriesListing& listing);

} // namespace zarvok::cli
