#pragma once

#include "XSession.h"

#include <QProcess>
#include <QString>

namespace zarvok::e2e {

// A notification area on the display of an X session: trayer, docked at the top
// right, holding icons of the system-tray protocol.
class TrayHost {
public:
    explicit TrayHost(XSession& session);
    ~TrayHost();
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;

    // False when the tray did not come up; Error() says why.
    bool Ready() const { return panel_ != 0; }
    const QString& Error() const { return error_; }

    // The icon window that a program of this window class docked in the tray,
    // waiting for it; 0 when none came.
    unsigned long WaitForIcon(const QString& windowClass);
    // Whether any icon of this window class is docked now.
    bool HasIcon(const QString& windowClass);

    // Ends the tray, as when the panel quits or crashes.
    void Stop();

private:
    void Start();
    unsigned long FindIcon(const QString& windowClass);

    XSession& session_;
    QProcess trayer_;
    unsigned long panel_ = 0;
    QString error_;
};

} // namespace zarvok::e2e
