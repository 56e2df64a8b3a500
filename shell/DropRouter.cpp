#include "shell/DropRouter.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace zarvok {

namespace {

// A local file's path as bytes: the percent-decoded path of a file: URL. Going
// through bytes keeps names that are not valid UTF-8 as the file system has them.
QByteArray localPathBytes(const QUrl& url) {
    if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == u"localhost")) {
        return {};
    }
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

} // namespace

QStringList DroppedFileNames(const QMimeData& data) {
    QStringList names;
    if (!data.hasUrls()) {
        return names;
    }
    for (const QUrl& url : data.urls()) {
        const QByteArray path = localPathBytes(url);
        if (!path.isEmpty()) {
            names << QFile::decodeName(path);
        }
    }
    return names;
}

bool CarriesLocalFiles(const QMimeData& data) {
    return !DroppedFileNames(data).isEmpty();
}

} // namespace zarvok
