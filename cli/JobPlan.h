#pragma once

#include "cli/JobProgress.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarvok::cli {

// The size of a regular file; nullopt for anything else (the job then says why
// it cannot use it).
std::optional<std::int64_t> RegularFileSize(const std::string& path);

// The files a merge copies: the items, less the first when it is the output
// itself (the others are appended to it in place).
std::vector<PlannedItem> MergePlan(const std::vector<std::string>& items,
                                   const std::string& output);

// The pieces a join of the series of piece copies, as they stand now; empty when
// they cannot be found (the join then says why).
std::vector<PlannedItem> JoinPlan(const std::vector<std::string>& named);

} // namespace zarvok::cli
