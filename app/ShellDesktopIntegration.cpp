#include "app/ShellDesktopIntegration.h"

#include "app/MainWindow.h"
#include "app/Pictures.h"

namespace zarvok {

ShellDesktopIntegration::ShellDesktopIntegration(DesktopShellEnvironment environment)
    : environment_(std::move(environment)) {}

ShellDesktopIntegration::~ShellDesktopIntegration() = default;

void ShellDesktopIntegration::attach(MainWindow& window) {
    // The field is chosen at the drop; names are put in after the drop has ended,
    // each as an event handler of its own.
    auto receiverAt = [&window](const QPointF& posInWindow) -> FileDropFilter::Receiver {
        const DropField field = window.dropFieldAt(posInWindow);
        if (field == DropField::None)
            return {};
        return [&window, field](const std::string& name) {
            window.runHandler([&] { window.putDroppedName(field, name); });
        };
    };
    shell_ = std::make_unique<DesktopShell>(
        DesktopShellParts{&window, window.desktopCommands(), LabelledDiskIcon(), receiverAt},
        std::move(environment_));
}

} // namespace zarvok
