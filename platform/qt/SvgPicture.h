#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>
#include <initializer_list>

class QIcon;

namespace zarvok {

// Draws an SVG resource at exactly the given size.
QPixmap SvgPicture(const QString& resource, QSize size);
// An icon holding the SVG resource drawn at each of the given sizes.
QIcon SvgIcon(const QString& resource, std::initializer_list<int> sizes);

} // namespace zarvok
