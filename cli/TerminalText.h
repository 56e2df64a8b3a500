#pragma once

#include <string>

namespace zarvok::cli {

// The text with every control character written as a visible escape (\n, \t,
// \033, \177, ...) and backslashes doubled, as GNU tools quote file names: a
// name may hold any byte but '/' and NUL, and raw control bytes would move the
// cursor, change colours or retitle the terminal.
std::string QuoteControlCharacters(const std::string& text);

} // namespace zarvok::cli
