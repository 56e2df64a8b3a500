/*
 * Checks Invert over the 16-bit field by multiplying its result back with the matrix it came from.
 * Product and Identity supply the expected side, and Random draws the inputs from fixed seeds, so
 * a failing case comes back on the next run. Invert returns false both for a singular matrix and
 * for a cancel, so the tests read its cancelled flag beside the return value.
 */
#include "engine/recovery/MatrixInverse.h"

#include "engine/recovery/Galois16.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace zarvok::recovery;

namespace {

using Matrix = std::vector<std::uint16_t>;

// Matrices are flat and row-major: entry (r, c) is at r * m + c. Addition in the field is XOR, so
// each sum starts at 0 and gathers its terms with ^=.
Matrix Product(const Matrix& a, const Matrix& b, std::size_t m) {
    Matrix p(m * m, 0);
    for (std::size_t r = 0; r < m; ++r)
        for (std::size_t c = 0; c < m; ++c)
            for (std::size_t k = 0; k < m; ++k)
                p[r * m + c] ^= gf::Multiply(a[r * m + k], b[k * m + c]);
    return p;
}

Matrix Identity(std::size_t m) {
    Matrix i(m * m, 0);
    for (std::size_t r = 0; r < m; ++r)
        i[r * m + r] = 1;
    return i;
}

Matrix Random(std::size_t m, std::mt19937& random) {
    Matrix a(m * m);
    for (std::uint16_t& x : a)
        x = static_cast<std::uint16_t>(random());
    return a;
}

// Both products with the inverse give the identity. The first column starts
// with 0, so the first pivot comes from another row.
TEST(MatrixInverseTest, ProductWithTheInverseIsTheIdentity) {
    std::mt19937 random(9);
    const Progress progress;
    // One generator serves the sizes in turn, so a change to this list also changes the matrices
    // of the sizes after it.
    for (const std::size_t m : {1u, 2u, 3u, 16u, 61u}) {
        SCOPED_TRACE(m);
        Matrix a = Random(m, random);
        // A 1x1 matrix holding 0 would be singular, so that size keeps its random value.
        if (m > 1)
            a[0] = 0;
        // Invert works in place; a is kept for the products below.
        Matrix inverse = a;
        ProgressMeter meter(progress, 0);
        bool cancelled = false;
        ASSERT_TRUE(Invert(inverse, m, meter, cancelled));
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(Product(a, inverse, m), Identity(m));
        EXPECT_EQ(Product(inverse, a, m), Identity(m));
    }
}

// A singular system is told apart from a cancel and leaves the matrix as it was.
TEST(MatrixInverseTest, SingularMatrixIsRefused) {
    std::mt19937 random(4);
    const std::size_t m = 4;
    const Matrix base = Random(m, random);
    // An iterator to the start of row r. Row r + 1 also marks the end of row r, which is how the
    // last case copies row 1 over row 0.
    auto rowOf = [m](Matrix& a, std::size_t r) { return a.begin() + r * m; };
    const struct {
        const char* name;
        std::function<void(Matrix&)> make;
    } cases[] = {
        {"zero column",
         [&](Matrix& a) {
             for (std::size_t r = 0; r < m; ++r)
                 a[r * m + 2] = 0;
         }},
        {"row a multiple of another",
         [&](Matrix& a) {
             for (std::size_t c = 0; c < m; ++c)
                 a[3 * m + c] = gf::Multiply(a[1 * m + c], 0x1234);
         }},
        {"row the sum of two others",
         [&](Matrix& a) {
             for (std::size_t c = 0; c < m; ++c)
                 a[2 * m + c] = a[0 * m + c] ^ gf::Multiply(a[3 * m + c], 7);
         }},
        {"two equal rows", [&](Matrix& a) { std::copy(rowOf(a, 0), rowOf(a, 1), rowOf(a, 2)); }},
    };
    const Progress progress;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix a = base;
        c.make(a);
        const Matrix before = a;
        ProgressMeter meter(progress, 0);
        bool cancelled = false;
        EXPECT_FALSE(Invert(a, m, meter, cancelled));
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(a, before);
    }
}

TEST(MatrixInverseTest, CancelIsToldApartFromASingularMatrix) {
    Progress progress;
    progress.cancelled = [] { return true; };
    ProgressMeter meter(progress, 0);
    // The identity has an inverse, so false can come from the cancel alone.
    Matrix a = Identity(3);
    bool cancelled = false;
    EXPECT_FALSE(Invert(a, 3, meter, cancelled));
    EXPECT_TRUE(cancelled);
}

} // namespace
