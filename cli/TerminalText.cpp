#include "cli/TerminalText.h"

#include <cstdio>

namespace zarvok::cli {

std::string QuoteControlCharacters(const std::string& text) {
    std::string quoted;
    quoted.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\n':
            quoted += "\\n";
            continue;
        case '\t':
            quoted += "\\t";
            continue;
        case '\r':
            quoted += "\\r";
            continue;
        case '\\':
            quoted += "\\\\";
            continue;
        default:
            break;
        }
        if (byte < 0x20 || byte == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted;
}

} // namespace zarvok::cli
