#include "shell/FileManagerVerb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zarvok {

namespace {

struct VerbFile {
    QString home;     // the XDG folder it lies below, never removed
    QString relative; // its path below home
    std::function<std::optional<QString>(const QString&)> text;
    mode_t mode;

    QString path() const { return QDir(home).filePath(relative); }
};

QString homeOrDefault(const char* variable, const QString& fallback) {
    const QString value = qEnvironmentVariable(variable);
    if (value.isEmpty() || !QDir::isAbsolutePath(value)) {
        return QDir::homePath() + fallback;
    }
    return value;
}

std::optional<QString> scriptText(const QString& programPath) {
    return FileManagerScriptText(programPath);
}

std::vector<VerbFile> verbFiles(const XdgHomes& homes) {
    const QString scriptName = kVerbMenuText;
    // KF6 runs service menus from the user's folder only when they are executable.
    return {
        {homes.dataHome, QStringLiteral("kio/servicemenus/zarvok.desktop"), KdeServiceMenuText,
         0755},
        {homes.dataHome, QStringLiteral("file-manager/actions/zarvok.desktop"),
         FileManagerActionText, 0644},
        {homes.dataHome, QStringLiteral("nautilus/scripts/") + scriptName, scriptText, 0755},
        {homes.dataHome, QStringLiteral("nemo/scripts/") + scriptName, scriptText, 0755},
        {homes.configHome, QStringLiteral("caja/scripts/") + scriptName, scriptText, 0755},
    };
}

// Creates the missing folders of `dir`, new ones private to the user as the XDG
// base directory rules ask.
bool makeFolders(const QString& dir) {
    const QByteArray path = QFile::encodeName(QDir::cleanPath(dir));
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray prefix = slash < 0 ? path : path.left(slash);
        if (::mkdir(prefix.constData(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash < 0) {
            break;
        }
    }
    return QFileInfo(dir).isDir();
}

// A new file next to the one it is to become, under a hidden name of its own
// that no file manager takes for a verb. It becomes the file by rename(), which
// replaces what sits at that name (a symbolic link itself, never its target);
// on every other way out it is deleted again.
class PendingFile {
public:
    PendingFile(const QByteArray& folder, const QByteArray& name, mode_t mode) : mode_(mode) {
        // O_EXCL: a fresh file, never one that is there, nor a link's target.
        // Created with the mode (less what the umask takes), never wider.
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            path_ = folder + "/." + name + ".new-" +
                    QByteArray::number(QRandomGenerator::global()->generate64(), 36);
            fd_ = ::open(path_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         mode);
            if (fd_ < 0 && errno != EEXIST) {
                break;
            }
        }
        if (fd_ < 0) {
            path_.clear();
        }
    }

    ~PendingFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!path_.isEmpty()) {
            ::unlink(path_.constData());
        }
    }

    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Writes all of contents, sets exactly the mode (what the umask took away
    // too), and waits until the bytes are on the disk, so that the file renamed
    // over the old one is never empty after a crash.
    bool fill(const QByteArray& contents) {
        if (fd_ < 0) {
            return false;
        }
        const char* data = contents.constData();
        qsizetype left = contents.size();
        while (left > 0) {
            const ssize_t written = ::write(fd_, data, size_t(left));
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                return false;
            }
            data += written;
            left -= written;
        }
        if (::fchmod(fd_, mode_) != 0 || ::fsync(fd_) != 0) {
            return false;
        }
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

    // Puts the filled file in place of `target`.
    bool replace(const QByteArray& target) {
        if (fd_ >= 0 || path_.isEmpty() || ::rename(path_.constData(), target.constData()) != 0) {
            return false;
        }
        path_.clear();
        return true;
    }

private:
    mode_t mode_;
    QByteArray path_;
    int fd_ = -1;
};

// Makes a rename in `folder` last, where the file system lets a folder be synced.
void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool writeFile(const QString& path, const QByteArray& contents, mode_t mode) {
    const QFileInfo info(path);
    if (!makeFolders(info.path())) {
        return false;
    }
    const QByteArray folder = QFile::encodeName(info.path());
    PendingFile file(folder, QFile::encodeName(info.fileName()), mode);
    if (!file.fill(contents) || !file.replace(QFile::encodeName(path))) {
        return false;
    }
    syncFolder(folder);
    return true;
}

bool isPresent(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Removes the folders of `file` below its home that are empty, deepest first,
// and stops at the first one that is not: rmdir never removes anything else.
void removeEmptyFolders(const VerbFile& file) {
    const QDir home(file.home);
    QString folder = QFileInfo(file.relative).path();
    while (folder != QStringLiteral(".") && !folder.isEmpty()) {
        if (::rmdir(QFile::encodeName(home.filePath(folder)).constData()) != 0) {
            return;
        }
        folder = QFileInfo(folder).path();
    }
}

} // namespace

XdgHomes XdgHomes::fromEnvironment() {
    return {homeOrDefault("XDG_DATA_HOME", QStringLiteral("/.local/share")),
            homeOrDefault("XDG_CONFIG_HOME", QStringLiteral("/.config"))};
}

QStringList FileManagerVerbFiles(const XdgHomes& homes) {
    QStringList paths;
    for (const VerbFile& file : verbFiles(homes)) {
        paths << file.path();
    }
    return paths;
}

bool AddFileManagerVerb(const QString& programPath, const XdgHomes& homes) {
    if (VerbRefusalText(programPath)) {
        return false;
    }
    bool allWritten = true;
    for (const VerbFile& file : verbFiles(homes)) {
        const std::optional<QString> text = file.text(programPath);
        if (!text || !writeFile(file.path(), text->toUtf8(), file.mode)) {
            allWritten = false;
        }
    }
    return allWritten;
}

bool RemoveFileManagerVerb(const XdgHomes& homes) {
    bool allGone = true;
    for (const VerbFile& file : verbFiles(homes)) {
        const QString path = file.path();
        if (!isPresent(path)) {
            continue;
        }
        // unlink: a symbolic link at the name goes, never its target.
        if (::unlink(QFile::encodeName(path).constData()) == 0) {
            removeEmptyFolders(file);
        } else {
            allGone = false;
        }
    }
    return allGone;
}

} // namespace zarvok
