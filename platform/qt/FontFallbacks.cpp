/*
 * Builds a QFont from an ordered list of family names; Qt takes the first one installed and turns
 * to the later ones for characters it lacks.
 */
#include "platform/qt/FontFallbacks.h"

#include <QStringList>

namespace zarvok {

namespace {

QStringList Families(FontFamily family) {
    switch (family) {
    case FontFamily::SansSerif:
        return {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans",
                "Nimbus Sans",   "DejaVu Sans",          "WenQuanYi Micro Hei"};
    case FontFamily::System:
        return {"System", "DejaVu Sans", "Nimbus Sans", "WenQuanYi Micro Hei"};
    case FontFamily::SongTi:
        // Leaves the switch for the list below it, which a value outside the enum would get too.
        break;
    }
    return {"宋体",
            "SimSun",
            "NSimSun",
            "AR PL UMing CN",
            "AR PL SungtiL GB",
            "Noto Serif CJK SC",
            "WenQuanYi Micro Hei",
            "Droid Sans Fallback"};
}

} // namespace

QFont FallbackFont(FontFamily family, int pixelSize, bool bold) {
    QFont font;
    font.setFamilies(Families(family));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace zarvok
