#pragma once

#include <QColor>
#include <QPalette>
#include <vector>

class QAbstractItemView;
class QTabBar;
class QTabWidget;

namespace zarvok {

// The colours a style actually paints behind texts, which need not be the
// palette's Window colour: Fusion, for one, paints a tab page and its tabs from
// a lightened Button colour.

// Each is painted in the widget's own style and palette.

// The colour of the page area of a tab widget.
QColor PaintedTabPageColor(const QTabWidget& tabs);

// Every colour painted inside the tabs, selected and not, with their captions
// left out (a style may paint a gradient there), and each as the tint over the
// tab under the mouse leaves it.
std::vector<QColor> PaintedTabColors(QTabBar& bar);

// The colours an item view may paint behind an item: under the mouse, and its
// current item, which styles mark with a light tint of the highlight colour.
std::vector<QColor> PaintedItemColors(const QAbstractItemView& view);

// The colour left where tint, with its alpha, is painted over under.
QColor Blended(const QColor& under, const QColor& tint);

// The background among these that the colour reads worst on.
QColor WorstBackground(const QColor& color, const std::vector<QColor>& backgrounds);

} // namespace zarvok
