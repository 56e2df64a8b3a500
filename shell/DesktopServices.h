#pragma once

#include <QUrl>

namespace zarvok {

// Hands addresses and files to the desktop's own viewers. The one seam through
// which help and the About box's links leave the program, so tests can record
// them instead of starting a browser.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;
    // True when the desktop accepted the request; callers show nothing either way.
    virtual bool openUrl(const QUrl& url) = 0;
};

// QDesktopServices::openUrl: the desktop's default handler for the URL's scheme.
class SystemDesktopServices final : public DesktopServices {
public:
    bool openUrl(const QUrl& url) override;
};

// The process-wide instance used when no other is given.
DesktopServices& SystemDesktop();

} // namespace zarvok
