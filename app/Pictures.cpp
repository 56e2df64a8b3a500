#include "app/Pictures.h"

#include "platform/qt/SvgPicture.h"

#include <QPainter>

// Resources compiled into a static library are registered by hand.
static void RegisterPictures() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(zarvok);
        return true;
    }();
    (void)registered;
}

namespace zarvok {

QIcon WindowIcon() {
    RegisterPictures();
    return SvgIcon(QStringLiteral(":/pictures/zarvok.svg"), {32, 16});
}

QIcon LabelledDiskIcon() {
    RegisterPictures();
    QIcon icon;
    icon.addPixmap(SvgPicture(QStringLiteral(":/pictures/disk32.svg"), QSize(32, 32)));
    icon.addPixmap(SvgPicture(QStringLiteral(":/pictures/disk16.svg"), QSize(16, 16)));
    return icon;
}

QPixmap OpenFolderPicture() {
    RegisterPictures();
    return SvgPicture(QStringLiteral(":/pictures/open.svg"), QSize(17, 17));
}

QPixmap FloppyPicture() {
    RegisterPictures();
    return SvgPicture(QStringLiteral(":/pictures/floppy.svg"), QSize(17, 17));
}

} // namespace zarvok
