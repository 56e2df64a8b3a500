#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>
#include <initializer_list>

class QIcon;

namespace zarvok {

// Draws an SVG resource at the given size in device-independent pixels, or at
// its own size when none is given, for a screen of the given pixel ratio.
QPixmap SvgPicture(const QString& resource, QSize size = QSize(), qreal devicePixelRatio = 1.0);
// An icon holding the SVG resource drawn at each of the given sizes.
QIcon SvgIcon(const QString& resource, std::initializer_list<int> sizes);

} // namespace zarvok
