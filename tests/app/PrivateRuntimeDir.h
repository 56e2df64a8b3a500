#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace zarvok::test {

// XDG_RUNTIME_DIR points to a fresh folder of its own while this lives, so the
// single-instance lock of a test is no other program's.
class PrivateRuntimeDir {
public:
    PrivateRuntimeDir() : previous_(qgetenv("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", folder_.path().toLocal8Bit());
    }
    ~PrivateRuntimeDir() { qputenv("XDG_RUNTIME_DIR", previous_); }
    PrivateRuntimeDir(const PrivateRuntimeDir&) = delete;
    PrivateRuntimeDir& operator=(const PrivateRuntimeDir&) = delete;

    bool isValid() const { return folder_.isValid(); }
    QString path() const { return folder_.path(); }

private:
    QByteArray previous_;
    QTemporaryDir folder_;
};

} // namespace zarvok::test
