/*
 * Multiplies, divides and raises field elements by adding and scaling their logarithms to base 2.
 * The tables behind this are built on the first call of T(), whose function-local static is
 * initialised once even when threads race for it, and are only read afterwards.
 */
#include "engine/recovery/Galois16.h"

#include <array>
#include <vector>

namespace zarvok::recovery::gf {

namespace {

struct Tables {
    // exp doubled, so a sum of two logs needs no reduction.
    std::vector<std::uint16_t> exp = std::vector<std::uint16_t>(2 * kOrder + 2);
    // log[0] stays 0, the same as log[1], so zero operands must be dealt with before a lookup.
    std::vector<std::uint32_t> log = std::vector<std::uint32_t>(65536);
    std::vector<std::uint32_t> constantLog;

    Tables() {
        std::uint32_t x = 1;
        for (std::uint32_t i = 0; i < kOrder; ++i) {
            exp[i] = static_cast<std::uint16_t>(x);
            exp[i + kOrder] = static_cast<std::uint16_t>(x);
            log[x] = i;
            x <<= 1;
            if (x & 0x10000)
                x ^= kPolynomial;
        }
        exp[2 * kOrder] = exp[0];
        exp[2 * kOrder + 1] = exp[1];
        // Indexes 0 to 4 get 1, 2, 4, 7 and 8: 3, 5 and 6 are passed over.
        constantLog.reserve(kMaxInputSlices);
        for (std::uint32_t n = 1; constantLog.size() < kMaxInputSlices; ++n)
            if (n % 3 != 0 && n % 5 != 0 && n % 17 != 0 && n % 257 != 0)
                constantLog.push_back(n);
    }
};

const Tables& T() {
    static const Tables tables;
    return tables;
}

} // namespace

std::uint16_t Multiply(std::uint16_t a, std::uint16_t b) {
    if (a == 0 || b == 0)
        return 0;
    const Tables& t = T();
    return t.exp[t.log[a] + t.log[b]];
}

std::uint16_t Divide(std::uint16_t a, std::uint16_t b) {
    if (a == 0)
        return 0;
    const Tables& t = T();
    // Adding kOrder keeps the index from going below zero: logs 2 and 5 give 65532. The largest
    // sum, 131069, still lies inside exp.
    return t.exp[t.log[a] + kOrder - t.log[b]];
}

std::uint16_t Inverse(std::uint16_t a) {
    return Divide(1, a);
}

std::uint16_t Power(std::uint16_t a, std::uint64_t exponent) {
    if (exponent == 0)
        return 1;
    if (a == 0)
        return 0;
    const Tables& t = T();
    return t.exp[(static_cast<std::uint64_t>(t.log[a]) * (exponent % kOrder)) % kOrder];
}

std::uint16_t Exp(std::uint64_t exponent) {
    return T().exp[exponent % kOrder];
}

std::uint32_t InputConstantLog(std::uint32_t index) {
    return T().constantLog.at(index);
}

std::uint16_t InputFactor(std::uint32_t index, std::uint32_t exponent) {
    const Tables& t = T();
    // The product can pass 32 bits, so it is formed in 64. index must be below kMaxInputSlices, as
    // it is not checked here.
    return t.exp[(static_cast<std::uint64_t>(t.constantLog[index]) * exponent) % kOrder];
}

} // namespace zarvok::recovery::gf
