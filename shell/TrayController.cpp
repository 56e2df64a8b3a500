#include "shell/TrayController.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace zarvok {

TrayMenu TrayMenu::findIn(const QWidget& window) {
    TrayMenu menu;
    menu.PopupMenu2 = window.findChild<QMenu*>(QStringLiteral("PopupMenu2"));
    menu.ShowWindow = window.findChild<QAction*>(QStringLiteral("ShowWindow"));
    menu.Exit = window.findChild<QAction*>(QStringLiteral("Exit"));
    menu.StayOnTop = window.findChild<QAction*>(QStringLiteral("StayOnTop"));
    return menu;
}

TrayController::TrayController(QWidget& window, const TrayMenu& menu, const QIcon& image4Icon,
                               std::unique_ptr<TrayIconBackend> backend, QObject* parent)
    : QObject(parent), window_(window), menu_(menu), image4Icon_(image4Icon),
      icon_(backend ? std::move(backend) : std::make_unique<SystemTrayIconBackend>()) {
    connect(icon_.get(), &TrayIconBackend::activated, this, &TrayController::TrayMessage);
    if (menu_.ShowWindow) {
        connect(menu_.ShowWindow, &QAction::triggered, this, &TrayController::ShowWindowClick);
    }
    if (menu_.Exit) {
        connect(menu_.Exit, &QAction::triggered, this, &TrayController::ExitClick);
    }
    if (menu_.StayOnTop) {
        menu_.StayOnTop->setCheckable(true);
        connect(menu_.StayOnTop, &QAction::triggered, this, &TrayController::StayOnTopClick);
    }
    window_.installEventFilter(this);
}

TrayController::~TrayController() {
    window_.removeEventFilter(this);
    icon_->setVisible(false);
}

bool TrayController::NotifyTray(TrayNotification action) {
    switch (action) {
    case NIM_ADD:
        icon_->setIcon(image4Icon_);
        icon_->setToolTip(QLatin1String(kTrayTip));
        icon_->setVisible(true);
        break;
    case NIM_MODIFY:
        icon_->setIcon(window_.windowIcon());
        icon_->setToolTip(QLatin1String(kTrayTip));
        break;
    case NIM_DELETE:
        icon_->setVisible(false);
        break;
    }
    return icon_->available();
}

void TrayController::Minimize() {
    HiddenToTray = 1;
    QCoreApplication::processEvents();
    setWindowStateQuietly(window_.windowState() | Qt::WindowMinimized);
    // Without a notification area a hidden window could not be brought back.
    if (icon_->available()) {
        window_.hide();
    }
    if (TrayReAddPending == 1) {
        NotifyTray(NIM_ADD);
        if (!(menu_.StayOnTop && menu_.StayOnTop->isChecked())) {
            NotifyTray(NIM_MODIFY);
        }
        TrayReAddPending = 0;
    }
}

void TrayController::TrayMessage(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        if (HiddenToTray == 0) {
            markMinimizedQuietly();
            HiddenToTray = 1;
            window_.hide();
        } else {
            restoreWindow();
            HiddenToTray = 0;
        }
        break;
    case QSystemTrayIcon::Context: {
        if (!menu_.PopupMenu2) {
            break;
        }
        const bool minimized = window_.windowState() & Qt::WindowMinimized;
        if (menu_.ShowWindow) {
            menu_.ShowWindow->setEnabled(minimized);
        }
        // Activating a minimised window would restore it on most window managers.
        if (window_.isVisible() && !minimized) {
            window_.activateWindow();
        }
        menu_.PopupMenu2->popup(QCursor::pos());
        break;
    }
    default:
        break;
    }
}

void TrayController::StayOnTopClick() {
    const bool onTop = menu_.StayOnTop && menu_.StayOnTop->isChecked();
    const bool wasVisible = window_.isVisible();
    // Changing the hint recreates the native window hidden; acceptDrops belongs to
    // the widget, so the new window takes drops as the old one did.
    window_.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasVisible) {
        window_.show();
    }
    TrayReAddPending = 1;
}

void TrayController::ShowWindowClick() {
    restoreWindow();
}

void TrayController::ExitClick() {
    window_.close();
}

bool TrayController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::WindowStateChange && !changingState_) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if (!(change->oldState() & Qt::WindowMinimized) &&
            (window_.windowState() & Qt::WindowMinimized)) {
            // After the window system has finished minimising, as the platform's
            // minimise event came.
            QMetaObject::invokeMethod(this, &TrayController::minimizedByWindowSystem,
                                      Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void TrayController::minimizedByWindowSystem() {
    if (window_.windowState() & Qt::WindowMinimized) {
        Minimize();
    }
}

void TrayController::setWindowStateQuietly(Qt::WindowStates state) {
    changingState_ = true;
    window_.setWindowState(state);
    changingState_ = false;
}

void TrayController::markMinimizedQuietly() {
    // Only the window's own state: a window manager asked to minimise a window
    // that is being withdrawn races the withdrawal and may map it minimised
    // the next time it is shown, or report it restored meanwhile.
    changingState_ = true;
    window_.overrideWindowState(window_.windowState() | Qt::WindowMinimized);
    changingState_ = false;
}

void TrayController::restoreWindow() {
    setWindowStateQuietly(window_.windowState() & ~Qt::WindowMinimized);
    window_.show();
    window_.raise();
    window_.activateWindow();
}

} // namespace zarvok
