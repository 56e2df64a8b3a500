#include "app/ShellDesktopIntegration.h"

#include "app/MainWindow.h"
#include "app/Pictures.h"

namespace zarvok {

ShellDesktopIntegration::ShellDesktopIntegration(DesktopShellEnvironment environment)
    : environment_(std::move(environment)) {}

ShellDesktopIntegration::~ShellDesktopIntegration() = default;

void ShellDesktopIntegration::FormCreate(TForm1& form) {
    // Names are routed after the drop has ended, each as an event handler of its own.
    auto route = [&form](DropTarget target, const std::string& name) {
        form.RunHandler([&] { form.RouteDroppedFile(target, name); });
    };
    shell_ = std::make_unique<DesktopShell>(
        DesktopShellParts{&form, form.PageControl1, form.TabSheet3, LabelledDiskIcon(), route},
        std::move(environment_));
}

} // namespace zarvok
