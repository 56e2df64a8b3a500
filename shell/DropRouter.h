#pragma once

#include <QStringList>

class QMimeData;

namespace zarvok {

// Reads the files of a drag from the shell: the local files of its text/uri-list
// in the order given, whole (no length cut), each decoded from its bytes the way
// the file system names them (QFile::decodeName). Other URLs are left out.
QStringList DroppedFileNames(const QMimeData& data);

// Whether a drag carries at least one local file, so the window accepts it.
bool CarriesLocalFiles(const QMimeData& data);

} // namespace zarvok
