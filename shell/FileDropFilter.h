#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QMimeData;
class QPointF;
class QWidget;

namespace zarvok {

// The local files of a drag from the shell: those of its text/uri-list, in the
// order given, whole (no length cut), as the bytes the file system names them
// by, so names that are not UTF-8 arrive unchanged. Other URLs are left out.
std::vector<std::string> DroppedFileNames(const QMimeData& data);

// Whether a drag carries at least one local file, so the window takes it.
bool CarriesLocalFiles(const QMimeData& data);

// Takes files dropped anywhere on the main window: registers the window for
// drops and asks, at the drop, which receiver takes names at that point; just
// after the drop it hands each dropped name, in order, to that receiver. Drops
// that no receiver takes are taken and ignored. The window's edits must not take
// drops themselves (setAcceptDrops(false)), or they would swallow the names as text.
class FileDropFilter : public QObject {
    Q_OBJECT
public:
    using Receiver = std::function<void(const std::string& name)>;
    // The receiver of names dropped at a point in window coordinates; empty when
    // nothing there takes them.
    using ReceiverAt = std::function<Receiver(const QPointF& posInWindow)>;

    FileDropFilter(QWidget& window, ReceiverAt receiverAt, QObject* parent = nullptr);
    ~FileDropFilter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    ReceiverAt receiverAt_;
};

} // namespace zarvok
