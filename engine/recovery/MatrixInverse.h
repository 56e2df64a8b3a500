#pragma once

#include "engine/recovery/ProgressMeter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zarvok::recovery {

// Inverts the m x m matrix a over GF(2^16) (row by row, a[r * m + c]) in place,
// by Gauss-Jordan elimination with the rows as regions. False when a is
// singular, or when the meter reports a cancel, which sets cancelled; a is
// then left as it was.
bool Invert(std::vector<std::uint16_t>& a, std::size_t m, ProgressMeter& meter, bool& cancelled);

} // namespace zarvok::recovery
