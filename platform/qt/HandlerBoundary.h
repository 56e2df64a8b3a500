#pragma once

#include "platform/Errors.h"
#include "platform/qt/Dialogs.h"

#include <QString>
#include <utility>

class QWidget;

namespace zarvok {

// Runs one event handler. An error the platform raises inside it (a text that is
// no number, a gauge maximum below 0) ends the handler and shows in the error box;
// the program goes on with the next event. Nothing is thrown through Qt's event loop.
template <typename Handler> void RunHandler(Dialogs& dialogs, QWidget* parent, Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const PlatformError& error) {
        dialogs.ShowError(parent, QString::fromUtf8(error.what()));
    }
}

} // namespace zarvok
