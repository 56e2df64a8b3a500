/*
 * Checks the contrast ratio and the colour adjustment built on it. A designed colour stays as it
 * is on a light palette; on a dark one its lightness moves, with the hue kept, until it reaches
 * kReadableContrast against its background. The last test checks that colours fixed on one widget
 * outlast a change of the application palette.
 */
#include "platform/qt/ReadableColor.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace zarvok {
namespace {

TEST(ContrastRatio, MeetsTheWcagFigures) {
    struct Case {
        QColor a, b;
        double ratio;
    };
    // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance: black and white give
    // 1.05 / 0.05 = 21, two equal colours give 1.
    const Case cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::white, 1.0},
        {QColor(0, 0, 255), QColor(45, 45, 45), 1.60},     // the blue field text on a dark field
        {QColor(0, 128, 64), QColor(255, 127, 191), 2.17}, // the gauge's percentage
        {QColor(0, 128, 128), QColor(239, 239, 239), 4.15},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << c.a.name().toStdString();
        EXPECT_DOUBLE_EQ(ContrastRatio(c.a, c.b), ContrastRatio(c.b, c.a));
    }
}

TEST(ReadableColor, KeptOnALightPaletteLightenedWithItsHueOnADarkOne) {
    const QColor dark(53, 53, 53);
    for (const QColor& designed : {QColor(0, 0, 255), QColor(0, 128, 0), QColor(0, 128, 128)}) {
        SCOPED_TRACE(designed.name().toStdString());
        // The background is dark here too, so it is the flag and not the background that keeps the
        // colour.
        EXPECT_EQ(ReadableColor(designed, dark, false), designed) << "a light palette";
        const QColor readable = ReadableColor(designed, dark, true);
        EXPECT_GE(ContrastRatio(readable, dark), kReadableContrast);
        // The tolerance leaves room for rounding to whole colour channels.
        EXPECT_NEAR(readable.hslHue(), designed.hslHue(), 2);
        EXPECT_GT(readable.lightness(), designed.lightness());
        // No lighter than it needs to be.
        EXPECT_LT(ContrastRatio(readable, dark), kReadableContrast + 0.5);
    }
    // A light field on a dark palette: darkened instead.
    const QColor field(250, 250, 250);
    const QColor onField = ReadableColor(QColor(0, 200, 0), field, true);
    EXPECT_GE(ContrastRatio(onField, field), kReadableContrast);
    // Already readable: unchanged.
    EXPECT_EQ(ReadableColor(QColor(255, 255, 0), dark, true), QColor(255, 255, 0));
}

TEST(ReadableColor, APaletteIsDarkWhenItsTextIsLighterThanItsWindow) {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(239, 239, 239));
    palette.setColor(QPalette::WindowText, Qt::black);
    EXPECT_FALSE(IsDarkPalette(palette));
    palette.setColor(QPalette::Window, QColor(53, 53, 53));
    palette.setColor(QPalette::WindowText, QColor(238, 238, 236));
    EXPECT_TRUE(IsDarkPalette(palette));
}

TEST(SetOwnColors, FixesOnlyTheColoursGivenTheRestFollowsTheTheme) {
    // The palette is shared by the whole application, so it is put back at the end for the tests
    // that follow.
    const QPalette original = QApplication::palette();
    QWidget parent;
    auto* label = new QLabel(&parent);
    SetOwnColors(label, {{QPalette::WindowText, QColor(0, 128, 128)}});
    QPalette changed = original;
    changed.setColor(QPalette::Window, QColor(10, 20, 30));
    QApplication::setPalette(changed);
    // Lets any pending palette change reach the label before its colours are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(10, 20, 30));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 128, 128));
    QApplication::setPalette(original);
    QCoreApplication::processEvents();
}

} // namespace
} // namespace zarvok
