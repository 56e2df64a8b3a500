#pragma once

#include <cstdint>
#include <string_view>

namespace zarvok {

// Whole-number conversion: leading blanks, an optional sign, then decimal
// digits or '$' and hexadecimal digits, nothing after; the value must fit a
// signed 32-bit integer. Anything else throws ConversionError.
std::int32_t StrToInt(std::string_view text);

} // namespace zarvok
