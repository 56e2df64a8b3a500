#pragma once

#include "shell/DropBands.h"

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QMimeData;
class QTabWidget;
class QWidget;

namespace zarvok {

// The local files of a drag from the shell: those of its text/uri-list, in the
// order given, whole (no length cut), as the bytes the file system names them
// by, so names that are not UTF-8 arrive unchanged. Other URLs are left out.
std::vector<std::string> DroppedFileNames(const QMimeData& data);

// Whether a drag carries at least one local file, so the window takes it.
bool CarriesLocalFiles(const QMimeData& data);

// Takes files dropped anywhere on the main window: registers the window for
// drops and, just after the drop, hands each dropped name, in order, with the
// field that the drop's height chooses on the page shown, to `route`. Drops
// outside every band are taken and ignored. The window's edits must not take drops themselves
// (setAcceptDrops(false)), or they would swallow the names as text.
class FileDropFilter : public QObject {
    Q_OBJECT
public:
    using Route = std::function<void(DropTarget target, const std::string& name)>;

    // `pages` is the window's tab control, `mergePage` its merge page.
    FileDropFilter(QWidget& window, QTabWidget& pages, QWidget& mergePage, Route route,
                   QObject* parent = nullptr);
    ~FileDropFilter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    QTabWidget& pages_;
    QWidget& mergePage_;
    Route route_;
};

} // namespace zarvok
