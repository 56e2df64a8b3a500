#include "app/ShellDesktopIntegration.h"

#include "app/MainWindow.h"
#include "app/Pictures.h"
#include "platform/Translate.h"
#include "zarvok/Version.h"

namespace zarvok {

ShellDesktopIntegration::ShellDesktopIntegration(DesktopShellEnvironment environment,
                                                 std::unique_ptr<JobAnnouncer> announcer)
    : environment_(std::move(environment)), announcer_(std::move(announcer)) {}

ShellDesktopIntegration::~ShellDesktopIntegration() {
    // The window outlives the announcer its listener reaches.
    if (window_ != nullptr)
        window_->setJobListener({});
}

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

    window_ = &window;
    if (!announcer_)
        announcer_ = std::make_unique<JobAnnouncer>(QString::fromLatin1(kApplicationId));
    JobAnnouncer& announcer = *announcer_;
    window.setJobListener(
        {[&announcer](double fraction) { announcer.Progress(fraction); },
         [&announcer, &window](const std::string& what) {
             announcer.Ended();
             // Hidden in the tray or behind another window, the user is told.
             if (!window.isVisible() || window.isMinimized() || !window.isActiveWindow())
                 announcer.Notify(QStringLiteral("Zarvok"), QString::fromStdString(what));
         }});
}

} // namespace zarvok
