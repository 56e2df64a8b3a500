#include "platform/qt/SvgPicture.h"

#include <QIcon>
#include <QPainter>
#include <QSvgRenderer>

namespace zarvok {

QPixmap SvgPicture(const QString& resource, QSize size, qreal devicePixelRatio) {
    QSvgRenderer renderer(resource);
    const QSize shown = size.isValid() ? size : renderer.defaultSize();
    QPixmap picture(shown * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(shown)));
    return picture;
}

QIcon SvgIcon(const QString& resource, std::initializer_list<int> sizes) {
    QIcon icon;
    for (int size : sizes)
        icon.addPixmap(SvgPicture(resource, QSize(size, size)));
    return icon;
}

} // namespace zarvok
