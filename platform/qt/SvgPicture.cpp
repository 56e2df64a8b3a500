#include "platform/qt/SvgPicture.h"

#include <QIcon>
#include <QPainter>
#include <QSvgRenderer>

namespace zarvok {

QPixmap SvgPicture(const QString& resource, QSize size) {
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    QPainter painter(&picture);
    renderer.render(&painter);
    return picture;
}

QIcon SvgIcon(const QString& resource, std::initializer_list<int> sizes) {
    QIcon icon;
    for (int size : sizes)
        icon.addPixmap(SvgPicture(resource, QSize(size, size)));
    return icon;
}

} // namespace zarvok
