#pragma once

#include "app/DesktopIntegration.h"
#include "shell/DesktopShell.h"
#include "shell/JobAnnouncer.h"

#include <memory>

namespace zarvok {

// Attaches the desktop shell (tray icon, dropped files, file-manager verb, help
// and the one About box) to the main window as its last creation step. Destroying
// it before the window is the window's destruction step: the icon goes.
class ShellDesktopIntegration final : public DesktopIntegration {
public:
    // Tests hand in their own desktop services, tray icon, program path, homes
    // and a job announcer on a bus of their own; without one, the session bus's.
    explicit ShellDesktopIntegration(DesktopShellEnvironment environment = {},
                                     std::unique_ptr<JobAnnouncer> announcer = nullptr);
    ~ShellDesktopIntegration() override;

    void attach(MainWindow& window) override;

    // Null before attach.
    DesktopShell* shell() { return shell_.get(); }

private:
    DesktopShellEnvironment environment_;
    std::unique_ptr<DesktopShell> shell_;
    std::unique_ptr<JobAnnouncer> announcer_;
    MainWindow* window_ = nullptr;
};

} // namespace zarvok
