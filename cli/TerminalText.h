#pragma once

#include <string>

namespace zarvok::cli {

// The text with every control character written as a visible escape (\n, \t,
// \033, \177, ...) and backslashes doubled, as GNU tools quote file names: a
// name may hold any byte but '/' and NUL, and raw control bytes would move the
// cursor, change colours or retitle the terminal.
std::string QuoteControlCharacters(const std::string& text);

// A job's message with a space after the colon of its label where the name
// follows it directly ("Error: cannot read the file:a.001"): the window's boxes
// show those texts as they are, a terminal line reads better spaced.
std::string SpacedAfterLabel(const std::string& text);

// A job's error without its leading "Error: ": after "zarvok-cli: join:" the
// word says nothing the line has not said (the window's boxes keep it).
std::string WithoutErrorWord(const std::string& text);

} // namespace zarvok::cli
