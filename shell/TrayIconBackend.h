#pragma once

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <memory>

namespace zarvok {

// The notification-area icon as the tray logic needs it. Production wraps a
// QSystemTrayIcon; tests use a fake that has, or lacks, a tray host at will.
class TrayIconBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the desktop shows notification-area icons at all.
    virtual bool available() const = 0;
    virtual void setIcon(const QIcon& icon) = 0;
    virtual void setToolTip(const QString& tip) = 0;
    virtual void setVisible(bool visible) = 0;

signals:
    // A mouse action on the icon, as QSystemTrayIcon reports it.
    void activated(QSystemTrayIcon::ActivationReason reason);
};

// QSystemTrayIcon. Outside X11 it is made only once a StatusNotifierItem host
// runs: without one, Qt falls back to the X11 tray, which on Wayland only warns.
class SystemTrayIconBackend final : public TrayIconBackend {
    Q_OBJECT
public:
    explicit SystemTrayIconBackend(QObject* parent = nullptr);
    bool available() const override;
    void setIcon(const QIcon& icon) override;
    void setToolTip(const QString& tip) override;
    void setVisible(bool visible) override;

private:
    // Makes the icon, with what was set so far, where the desktop can show one.
    bool MakeIcon() const;

    mutable std::unique_ptr<QSystemTrayIcon> icon_;
    QIcon picture_;
    QString tip_;
    bool visible_ = false;
};

} // namespace zarvok
