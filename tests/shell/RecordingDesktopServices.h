#pragma once

#include "shell/DesktopServices.h"

#include <QList>
#include <QUrl>

// Records what would have been handed to the desktop.
class RecordingDesktopServices final : public zarvok::DesktopServices {
public:
    bool openUrl(const QUrl& url) override {
        urls << url;
        return true;
    }
    QList<QUrl> urls;
};
