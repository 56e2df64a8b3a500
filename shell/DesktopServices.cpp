/*
 * Passes URLs to Qt's desktop handler through one shared object, built on first use.
 */
#include "shell/DesktopServices.h"

#include <QDesktopServices>

namespace zarvok {

bool SystemDesktopServices::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

DesktopServices& SystemDesktop() {
    static SystemDesktopServices services;
    return services;
}

} // namespace zarvok
