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
    // A refused file-manager entry is told in the window's message box.
    auto showMessage = [&window](const QString& text) { window.showMessage(text.toStdString()); };
    DesktopShellParts parts{&window, window.desktopCommands(), LabelledDiskIcon(), receiverAt,
                            showMessage};
    shell_ = std::make_unique<DesktopShell>(std::move(parts), std::move(environment_));
}

} // namespace zarvok
