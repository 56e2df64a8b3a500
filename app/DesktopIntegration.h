#pragma once

namespace zarvok {

class TForm1;

// What the desktop adds to the main window: the notification-area icon, files
// dropped on the window and hiding to the tray when minimised. The window calls
// it once, as the last of its creation steps (TForm1::FormCreate).
class DesktopIntegration {
public:
    virtual ~DesktopIntegration() = default;
    virtual void FormCreate(TForm1& form) = 0;
};

} // namespace zarvok
