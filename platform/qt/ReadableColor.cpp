/*
 * Measures contrast from relative luminance and shifts a colour's HSL lightness until text in it
 * can be read. ReadableColor builds on the other colour helpers here; SetOwnColors is separate and
 * only sets palette roles.
 */
#include "platform/qt/ReadableColor.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace zarvok {

namespace {

double Linear(double channel) {
    // Undoes the sRGB transfer curve for a channel from 0 to 1, since luminance adds up linear
    // light: 0.5 becomes about 0.21.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& color) {
    const QColor rgb = color.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

// The colour at another HSL lightness, its hue and saturation kept.
QColor WithLightness(const QColor& color, double lightness) {
    const QColor hsl = color.toHsl();
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness).toRgb();
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The 0.05 keeps black from dividing by zero and sets the top of the range: 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkPalette(const QPalette& palette) {
    return Luminance(palette.color(QPalette::Window)) <
           Luminance(palette.color(QPalette::WindowText));
}

QColor ReadableColor(const QColor& color, const QColor& background, bool darkPalette) {
    if (!darkPalette || ContrastRatio(color, background) >= kReadableContrast)
        return color;
    // Lightness moves in small steps away from the background, so the colour found
    // is the closest to the given one that reads.
    const bool lighten = Luminance(background) < 0.18;
    const double start = color.toHsl().lightnessF();
    constexpr int kSteps = 200;
    for (int step = 1; step <= kSteps; ++step) {
        // Each step is 0.005. Pure blue on black starts at lightness 0.5 with a contrast of 2.4
        // and passes near 0.69.
        const double delta = double(step) / kSteps;
        const double lightness = std::clamp(lighten ? start + delta : start - delta, 0.0, 1.0);
        const QColor candidate = WithLightness(color, lightness);
        if (ContrastRatio(candidate, background) >= kReadableContrast)
            return candidate;
    }
    return lighten ? QColor(Qt::white) : QColor(Qt::black);
}

void SetOwnColors(QWidget* widget,
                  std::initializer_list<std::pair<QPalette::ColorRole, QColor>> colors) {
    QPalette own;
    // Only roles set after this count as the widget's own; a later call replaces them instead of
    // adding to them.
    own.setResolveMask(0);
    for (const auto& [role, color] : colors)
        own.setColor(role, color);
    widget->setPalette(own);
}

} // namespace zarvok
