#include "shell/TrayIconBackend.h"

namespace zarvok {

SystemTrayIconBackend::SystemTrayIconBackend(QObject* parent) : TrayIconBackend(parent) {
    connect(&icon_, &QSystemTrayIcon::activated, this, &TrayIconBackend::activated);
}

bool SystemTrayIconBackend::available() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTrayIconBackend::setIcon(const QIcon& icon) {
    icon_.setIcon(icon);
}

void SystemTrayIconBackend::setToolTip(const QString& tip) {
    icon_.setToolTip(tip);
}

void SystemTrayIconBackend::setVisible(bool visible) {
    icon_.setVisible(visible);
}

} // namespace zarvok
