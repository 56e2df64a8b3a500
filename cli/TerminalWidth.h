#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zarvok::cli {

// The width of the terminal on fd in columns; 0 when fd is no terminal or the
// terminal does not say.
int TerminalColumns(int fd);

// The columns UTF-8 text takes on a terminal: Chinese characters two, combining
// marks none. A byte that is no UTF-8 counts one column, as terminals show it.
std::size_t DisplayColumns(std::string_view text);

// The text when it fits in columns, else its end after "…", within columns: the
// end of a piece name holds its number.
std::string KeepEnd(const std::string& text, std::size_t columns);

} // namespace zarvok::cli
