/*
 * Builds the program's icons from SVG pictures among its compiled-in resources. Each function
 * calls RegisterPictures first, because the :/pictures paths resolve only once the resource is
 * registered.
 */
#include "app/Pictures.h"

#include "platform/qt/SvgPicture.h"

// Resources compiled into a static library are registered by hand.
static void RegisterPictures() {
    // The static's initialiser runs on the first call only. Q_INIT_RESOURCE must not be used
    // inside a namespace, so this function stays outside zarvok.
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
    return SvgIcon({{32, QStringLiteral(":/pictures/disk32.svg")},
                    {16, QStringLiteral(":/pictures/disk16.svg")}});
}

QIcon OpenFolderPicture() {
    RegisterPictures();
    return SvgIcon(QStringLiteral(":/pictures/open.svg"), {17});
}

QIcon FloppyPicture() {
    RegisterPictures();
    return SvgIcon(QStringLiteral(":/pictures/floppy.svg"), {17});
}

} // namespace zarvok
