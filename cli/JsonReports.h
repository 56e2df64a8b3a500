#pragma once

#include "engine/VerifySeries.h"
#include "engine/series/SeriesListing.h"

#include <string>

namespace zarvok::cli {

// The objects --json writes, one per run, documented in the README (--json): their
// keys and words are English in every language and only ever grow.
std::string ListingJson(const SeriesListing& listing);
std::string CheckJson(const SeriesCheck& check);

} // namespace zarvok::cli
