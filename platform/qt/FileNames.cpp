/*
 * Both directions hand over the byte count along with the pointer, so the length never depends on
 * finding a terminating zero.
 */
#include "platform/qt/FileNames.h"

#include <QByteArray>
#include <QFile>

namespace zarvok {

QString DecodeName(const std::string& name) {
    return QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
}

std::string EncodeName(const QString& name) {
    const QByteArray bytes = QFile::encodeName(name);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace zarvok
