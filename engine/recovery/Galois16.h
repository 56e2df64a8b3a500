#pragma once

#include <cstdint>

// Arithmetic in GF(2^16) with the generator polynomial x^16 + x^12 + x^3 + x + 1
// (0x1100B), the field of PAR 2.0 recovery data. 2 is a primitive element.
namespace zarvok::recovery::gf {

inline constexpr std::uint32_t kPolynomial = 0x1100B;
// Non-zero elements; exponents are taken modulo this.
inline constexpr std::uint32_t kOrder = 65535;
// Input slices a recovery set can hold: one constant each.
inline constexpr std::uint32_t kMaxInputSlices = 32768;

std::uint16_t Multiply(std::uint16_t a, std::uint16_t b);
// a / b; b must not be 0.
std::uint16_t Divide(std::uint16_t a, std::uint16_t b);
std::uint16_t Inverse(std::uint16_t a);
std::uint16_t Power(std::uint16_t a, std::uint64_t exponent);
// 2^exponent.
std::uint16_t Exp(std::uint64_t exponent);

// The exponent n of the index-th input constant 2^n: the index-th n >= 1 that no
// one of 3, 5, 17 and 257 divides, so 2^n has the full order 65535.
std::uint32_t InputConstantLog(std::uint32_t index);
inline std::uint16_t InputConstant(std::uint32_t index) {
    return Exp(InputConstantLog(index));
}
// The factor of input slice index in the recovery slice of exponent:
// constant^exponent.
std::uint16_t InputFactor(std::uint32_t index, std::uint32_t exponent);

} // namespace zarvok::recovery::gf
