#pragma once

namespace zarvok {

class MainWindow;

// What the desktop adds to the main window: the notification-area icon and
// hiding to it when minimised, files dropped on the window, the file-manager
// verb, help and the About box. The window attaches it once, as the last of its
// creation steps (MainWindow::finishCreation); it is destroyed before the window.
class DesktopIntegration {
public:
    virtual ~DesktopIntegration() = default;
    virtual void attach(MainWindow& window) = 0;
};

} // namespace zarvok
