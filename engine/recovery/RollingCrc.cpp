#include "engine/recovery/RollingCrc.h"

// The CRC register r (the complement of the CRC) takes a byte b as
// r' = M(r ^ b), M linear over GF(2); n zero bytes are M^n. So a window's
// register is M^n(init) ^ sum of M^(n - i)(byte i), and sliding it by one byte
// removes M^(n + 1)(init ^ leaving) and adds M^n(init). M^n is a 32 x 32 bit
// matrix, raised by squaring.
namespace zarvok::recovery {

namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320; // reflected

using Table = std::array<std::uint32_t, 256>;

const Table& ByteTable() {
    static const Table table = [] {
        Table t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? kPolynomial ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// A linear map of 32-bit words: column i is the image of bit i.
using Matrix = std::array<std::uint32_t, 32>;

std::uint32_t Times(const Matrix& m, std::uint32_t v) {
    std::uint32_t out = 0;
    for (int i = 0; v; ++i, v >>= 1)
        if (v & 1)
            out ^= m[i];
    return out;
}

Matrix Compose(const Matrix& a, const Matrix& b) {
    Matrix out{};
    for (int i = 0; i < 32; ++i)
        out[i] = Times(a, b[i]);
    return out;
}

// The register after n zero bytes, as a matrix.
Matrix ZeroBytes(std::uint64_t n) {
    Matrix one{};
    const Table& table = ByteTable();
    for (int i = 0; i < 32; ++i) {
        const std::uint32_t r = std::uint32_t{1} << i;
        one[i] = (r >> 8) ^ table[r & 0xFF];
    }
    Matrix result{};
    for (int i = 0; i < 32; ++i)
        result[i] = std::uint32_t{1} << i;
    for (Matrix power = one; n; n >>= 1) {
        if (n & 1)
            result = Compose(power, result);
        if (n > 1)
            power = Compose(power, power);
    }
    return result;
}

} // namespace

RollingCrc32::RollingCrc32(std::uint64_t windowLength) : table_(ByteTable()) {
    const Matrix window = ZeroBytes(windowLength);
    const Matrix longer = Compose(ZeroBytes(1), window);
    const std::uint32_t stay = Times(window, 0xFFFFFFFF);
    for (std::uint32_t b = 0; b < 256; ++b)
        leaving_[b] = Times(longer, 0xFFFFFFFF ^ b) ^ stay;
}

Crc32ZeroExtension::Crc32ZeroExtension(std::uint64_t zeros) {
    const Matrix m = ZeroBytes(zeros);
    for (int k = 0; k < 4; ++k)
        for (std::uint32_t b = 0; b < 256; ++b)
            bytes_[k][b] = Times(m, b << (8 * k));
}

} // namespace zarvok::recovery
