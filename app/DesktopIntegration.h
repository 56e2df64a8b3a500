#pragma once

namespace zarvok {

class TForm1;

// What the desktop adds to the main window: the notification-area icon and
// hiding to it when minimised, files dropped on the window, the file-manager
// verb, help and the About box. The window calls it once, as the last of its
// creation steps (TForm1::FormCreate); it is destroyed before the window.
class DesktopIntegration {
public:
    virtual ~DesktopIntegration() = default;
    virtual void FormCreate(TForm1& form) = 0;
};

} // namespace zarvok
