/*
 * Inverts a matrix over GF(2^16) by widening it to [a | I] in a scratch copy and reducing the left
 * half to the identity column by column, which turns the right half into the inverse. The meter is
 * polled once per column, so a cancel takes effect between columns. The caller's matrix is written
 * only after the last column, so both false returns leave it untouched.
 */
#include "engine/recovery/MatrixInverse.h"

#include "engine/recovery/Galois16.h"
#include "engine/recovery/RegionMultiply.h"

#include <algorithm>
#include <bit>

namespace zarvok::recovery {

// The region kernels take a row of words as the bytes of little-endian words.
static_assert(std::endian::native == std::endian::little,
              "matrix rows are handed to the region kernels as little-endian bytes");

bool Invert(std::vector<std::uint16_t>& a, std::size_t m, ProgressMeter& meter, bool& cancelled) {
    // [a | I] row by row: 2m words.
    const std::size_t width = 2 * m;
    std::vector<std::uint16_t> w(m * width, 0);
    for (std::size_t r = 0; r < m; ++r) {
        std::copy(a.begin() + r * m, a.begin() + (r + 1) * m, w.begin() + r * width);
        w[r * width + m + r] = 1;
    }
    auto row = [&](std::size_t r) { return reinterpret_cast<std::uint8_t*>(&w[r * width]); };
    for (std::size_t col = 0; col < m; ++col) {
        if (meter.Poll()) {
            cancelled = true;
            return false;
        }
        std::size_t pivot = col;
        while (pivot < m && w[pivot * width + col] == 0)
            ++pivot;
        // Rows above col already serve earlier columns, so a nonzero entry further up is no help.
        if (pivot == m)
            return false;
        if (pivot != col)
            std::swap_ranges(w.begin() + pivot * width, w.begin() + (pivot + 1) * width,
                             w.begin() + col * width);
        // Taken before the loop, which turns the pivot itself into 1.
        const std::uint16_t scale = gf::Inverse(w[col * width + col]);
        for (std::size_t c = 0; c < width; ++c)
            w[col * width + c] = gf::Multiply(w[col * width + c], scale);
        for (std::size_t r = 0; r < m; ++r) {
            // Adding equals subtracting in this field, so adding f times the pivot row clears the
            // entry: f + f * 1 = 0.
            const std::uint16_t f = w[r * width + col];
            if (r == col || f == 0)
                continue;
            MultiplyAccumulate(row(r), row(col), width * 2, FactorTables(f));
        }
    }
    for (std::size_t r = 0; r < m; ++r)
        std::copy(w.begin() + r * width + m, w.begin() + (r + 1) * width, a.begin() + r * m);
    return true;
}

} // namespace zarvok::recovery
