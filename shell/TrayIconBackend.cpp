/*
 * Stores the picture, tip and visibility, and applies them to the real icon once MakeIcon can make
 * it, so the setters work before a tray exists. Each setter stores its value first; setters and
 * available() all retry the making.
 */
#include "shell/TrayIconBackend.h"

#include <QGuiApplication>

namespace zarvok {

SystemTrayIconBackend::SystemTrayIconBackend(QObject* parent) : TrayIconBackend(parent) {
    MakeIcon();
}

bool SystemTrayIconBackend::MakeIcon() const {
    if (icon_)
        return true;
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    if (!x11 && !QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    icon_ = std::make_unique<QSystemTrayIcon>();
    // available() is const yet may make the icon, while connect needs a non-const receiver.
    auto* self = const_cast<SystemTrayIconBackend*>(this);
    connect(icon_.get(), &QSystemTrayIcon::activated, self, &TrayIconBackend::activated);
    icon_->setIcon(picture_);
    icon_->setToolTip(tip_);
    // Shown last, when picture and tip are already set.
    icon_->setVisible(visible_);
    return true;
}

bool SystemTrayIconBackend::available() const {
    return MakeIcon() && QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTrayIconBackend::setIcon(const QIcon& icon) {
    picture_ = icon;
    if (MakeIcon())
        icon_->setIcon(icon);
}

void SystemTrayIconBackend::setToolTip(const QString& tip) {
    tip_ = tip;
    if (MakeIcon())
        icon_->setToolTip(tip);
}

void SystemTrayIconBackend::setVisible(bool visible) {
    visible_ = visible;
    if (MakeIcon())
        icon_->setVisible(visible);
}

} // namespace zarvok
