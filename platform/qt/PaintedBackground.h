#pragma once

#include <QColor>
#include <vector>

class QTabBar;
class QTabWidget;

namespace zarvok {

// The colours a style actually paints behind texts, which need not be the
// palette's Window colour: Fusion, for one, paints a tab page and its tabs from
// a lightened Button colour.

// The colour of the page area of a tab widget.
QColor PaintedTabPageColor(const QTabWidget& tabs);

// The colours across the middle of a tab, selected and not, where its caption is
// written (a style may paint a gradient there).
std::vector<QColor> PaintedTabColors(const QTabBar& bar);

// The background among these that the colour reads worst on.
QColor WorstBackground(const QColor& color, const std::vector<QColor>& backgrounds);

} // namespace zarvok
