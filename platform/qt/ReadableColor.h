#pragma once

#include <QColor>
#include <QPalette>
#include <initializer_list>
#include <utility>

class QWidget;

namespace zarvok {

// WCAG 2 contrast of two colours: from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// A palette is dark when its window is darker than the text written on it.
bool IsDarkPalette(const QPalette& palette);

// The least contrast WCAG AA asks of normal text.
constexpr double kReadableContrast = 4.5;

// The colour to write text of the given colour in on background. On a light
// palette the colour is kept as it is. On a dark one a colour that falls short
// of kReadableContrast is lightened, hue kept, until it reaches it; where even
// white falls short (a light field on a dark palette), it is darkened instead.
QColor ReadableColor(const QColor& color, const QColor& background, bool darkPalette);

// Gives the widget these colours of its own and nothing else: every other role
// keeps following its parent and the theme. (A copy of the widget's palette
// would fix every role at the value of the moment.)
void SetOwnColors(QWidget* widget,
                  std::initializer_list<std::pair<QPalette::ColorRole, QColor>> colors);

} // namespace zarvok
