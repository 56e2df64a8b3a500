#pragma once

#include <QFont>

namespace zarvok {

// The three families the window and the About box are drawn in.
enum class FontFamily {
    SansSerif, // "MS Sans Serif"
    System,    // "System"
    SongTi,    // "宋体"
};

// A font of the family at a character height in pixels. Each family lists its
// Windows name first, then fonts Debian ships with similar shapes, then a
// Chinese font for the characters the first ones lack.
QFont FallbackFont(FontFamily family, int pixelSize, bool bold = false);

} // namespace zarvok
