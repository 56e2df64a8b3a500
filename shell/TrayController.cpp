#include "shell/TrayController.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace zarvok {

TrayController::TrayController(QWidget& window, const TrayCommands& commands,
                               const QIcon& addedIcon, std::unique_ptr<TrayIconBackend> backend,
                               QObject* parent)
    : QObject(parent), window_(window), commands_(commands), addedIcon_(addedIcon),
      icon_(backend ? std::move(backend) : std::make_unique<SystemTrayIconBackend>()) {
    connect(icon_.get(), &TrayIconBackend::activated, this, &TrayController::iconActivated);
    if (commands_.showWindow) {
        connect(commands_.showWindow, &QAction::triggered, this, &TrayController::showWindow);
    }
    if (commands_.exit) {
        connect(commands_.exit, &QAction::triggered, this, &TrayController::closeWindow);
    }
    if (commands_.stayOnTop) {
        commands_.stayOnTop->setCheckable(true);
        connect(commands_.stayOnTop, &QAction::triggered, this, &TrayController::applyStayOnTop);
    }
    window_.installEventFilter(this);
    trayCheck_.setInterval(kTrayCheckInterval);
    connect(&trayCheck_, &QTimer::timeout, this, &TrayController::checkTrayStillThere);
}

TrayController::~TrayController() {
    window_.removeEventFilter(this);
    icon_->setVisible(false);
}

bool TrayController::updateIcon(TrayIconUpdate update) {
    switch (update) {
    case TrayIconUpdate::Add:
        icon_->setIcon(addedIcon_);
        icon_->setToolTip(QLatin1String(kTrayTip));
        icon_->setVisible(true);
        break;
    case TrayIconUpdate::Modify:
        icon_->setIcon(window_.windowIcon());
        icon_->setToolTip(QLatin1String(kTrayTip));
        break;
    case TrayIconUpdate::Delete:
        icon_->setVisible(false);
        break;
    }
    return icon_->available();
}

void TrayController::hideToTray() {
    hiddenToTray_ = true;
    QCoreApplication::processEvents();
    setWindowStateQuietly(window_.windowState() | Qt::WindowMinimized);
    // Without a notification area a hidden window could not be brought back.
    if (icon_->available()) {
        hideWindow();
    }
    if (iconReAddPending_) {
        updateIcon(TrayIconUpdate::Add);
        if (!(commands_.stayOnTop && commands_.stayOnTop->isChecked())) {
            updateIcon(TrayIconUpdate::Modify);
        }
        iconReAddPending_ = false;
    }
}

void TrayController::iconActivated(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        if (!hiddenToTray_) {
            markMinimizedQuietly();
            hiddenToTray_ = true;
            hideWindow();
        } else {
            restoreWindow();
            hiddenToTray_ = false;
        }
        break;
    case QSystemTrayIcon::Context: {
        if (!commands_.menu) {
            break;
        }
        const bool minimized = window_.windowState() & Qt::WindowMinimized;
        if (commands_.showWindow) {
            commands_.showWindow->setEnabled(minimized);
        }
        // Activating a minimised window would restore it on most window managers.
        if (window_.isVisible() && !minimized) {
            window_.activateWindow();
        }
        commands_.menu->popup(QCursor::pos());
        break;
    }
    default:
        break;
    }
}

void TrayController::applyStayOnTop() {
    const bool onTop = commands_.stayOnTop && commands_.stayOnTop->isChecked();
    const bool wasVisible = window_.isVisible();
    // Changing the hint recreates the native window hidden; acceptDrops belongs to
    // the widget, so the new window takes drops as the old one did.
    window_.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasVisible) {
        window_.show();
    }
    iconReAddPending_ = true;
}

void TrayController::showWindow() {
    restoreWindow();
}

void TrayController::closeWindow() {
    // A window closed while hidden is not to come back.
    trayCheck_.stop();
    window_.close();
}

void TrayController::checkTrayStillThere() {
    if (!trayCheck_.isActive())
        return;
    if (window_.isVisible()) {
        // Shown again in another way.
        trayCheck_.stop();
        return;
    }
    if (icon_->available())
        return;
    trayCheck_.stop();
    restoreWindow();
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
        hideToTray();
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

void TrayController::hideWindow() {
    window_.hide();
    trayCheck_.start();
}

void TrayController::restoreWindow() {
    setWindowStateQuietly(window_.windowState() & ~Qt::WindowMinimized);
    window_.show();
    window_.raise();
    window_.activateWindow();
}

} // namespace zarvok
