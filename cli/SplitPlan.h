#pragma once

#include "cli/CliArguments.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarvok::cli {

// What a split will make, said before its first byte is copied: the pieces and
// their size (in bytes and in the unit given), the total, the names of the first
// and last piece and of the files beside them, and the recovery data with how
// many pieces it can rebuild. sourceSize is unknown for standard input.
std::vector<std::string> SplitPlanLines(const CliArguments& arguments, std::int64_t pieceSize,
                                        std::optional<std::int64_t> sourceSize);

// A warning when the recovery data asked for is more than half the data.
std::optional<std::string> RecoveryWarning(const CliArguments& arguments, std::int64_t pieceSize,
                                           std::optional<std::int64_t> sourceSize);

} // namespace zarvok::cli
