#include "shell/FileDropFilter.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace zarvok {

namespace {

// A local file's path as bytes: the percent-decoded path of a file: URL on this
// host. Decoding the encoded form keeps bytes that are not valid UTF-8.
std::string localPathBytes(const QUrl& url) {
    if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == u"localhost")) {
        return {};
    }
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

} // namespace

std::vector<std::string> DroppedFileNames(const QMimeData& data) {
    std::vector<std::string> names;
    if (!data.hasUrls()) {
        return names;
    }
    for (const QUrl& url : data.urls()) {
        std::string path = localPathBytes(url);
        if (!path.empty()) {
            names.push_back(std::move(path));
        }
    }
    return names;
}

bool CarriesLocalFiles(const QMimeData& data) {
    return !DroppedFileNames(data).empty();
}

FileDropFilter::FileDropFilter(QWidget& window, ReceiverAt receiverAt, QObject* parent)
    : QObject(parent), window_(window), receiverAt_(std::move(receiverAt)) {
    window_.setAcceptDrops(true);
    window_.installEventFilter(this);
}

FileDropFilter::~FileDropFilter() {
    window_.removeEventFilter(this);
}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        if (!CarriesLocalFiles(*enter->mimeData())) {
            return QObject::eventFilter(watched, event);
        }
        enter->acceptProposedAction();
        return true;
    }
    case QEvent::DragMove:
        static_cast<QDragMoveEvent*>(event)->acceptProposedAction();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        drop->acceptProposedAction();
        Receiver receiver = receiverAt_(drop->position());
        if (!receiver) {
            return true;
        }
        // Handed over once the drop is over, so that nothing the fields run can
        // hold up the drag source waiting for the drop to finish.
        QMetaObject::invokeMethod(
            this,
            [receiver = std::move(receiver), names = DroppedFileNames(*drop->mimeData())] {
                for (const std::string& name : names) {
                    receiver(name);
                }
            },
            Qt::QueuedConnection);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace zarvok
