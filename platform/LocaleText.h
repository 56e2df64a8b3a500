#pragma once

#include <string>

namespace zarvok {

// The process's own locale stays "C" (number formats, byte-wise names); the
// user's locale is taken only where text is made or shown.

// strerror's words in the chosen language (CurrentLanguage), in UTF-8, as every
// text inside the program is: glibc's own translations through a locale object
// of that language, never through setlocale. English where none is chosen or
// the language's UTF-8 locale is missing.
std::string SystemErrorText(int error);

// The charset the terminal reads, from LC_ALL, LC_CTYPE or LANG ("GB18030" for
// zh_CN.GB18030); "UTF-8" when the locale names none.
const std::string& OutputCharset();

// text (UTF-8) in the output charset. Bytes that are no UTF-8 (a file name in
// the system's own charset) and characters the charset lacks pass unchanged.
std::string ForTerminal(const std::string& text);

} // namespace zarvok
