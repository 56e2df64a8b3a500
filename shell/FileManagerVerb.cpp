#include "shell/FileManagerVerb.h"

#include "shell/VerbFileTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace zarvok {

namespace {

struct VerbFile {
    QString path;
    std::function<std::optional<QString>(const QString&)> text;
    mode_t mode;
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
    const QDir data(homes.dataHome);
    const QDir config(homes.configHome);
    const QString scriptName = kVerbMenuText;
    // KF6 runs service menus from the user's folder only when they are executable.
    return {
        {data.filePath(QStringLiteral("kio/servicemenus/zarvok.desktop")), KdeServiceMenuText,
         0755},
        {data.filePath(QStringLiteral("file-manager/actions/zarvok.desktop")),
         FileManagerActionText, 0644},
        {data.filePath(QStringLiteral("nautilus/scripts/") + scriptName), scriptText, 0755},
        {data.filePath(QStringLiteral("nemo/scripts/") + scriptName), scriptText, 0755},
        {config.filePath(QStringLiteral("caja/scripts/") + scriptName), scriptText, 0755},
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

bool writeFile(const QString& path, const QByteArray& contents, mode_t mode) {
    if (!makeFolders(QFileInfo(path).path())) {
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (file.write(contents) != contents.size() || ::fchmod(file.handle(), mode) != 0) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool isPresent(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

XdgHomes XdgHomes::fromEnvironment() {
    return {homeOrDefault("XDG_DATA_HOME", QStringLiteral("/.local/share")),
            homeOrDefault("XDG_CONFIG_HOME", QStringLiteral("/.config"))};
}

QStringList FileManagerVerbFiles(const XdgHomes& homes) {
    QStringList paths;
    for (const VerbFile& file : verbFiles(homes)) {
        paths << file.path;
    }
    return paths;
}

bool AddFileManagerVerb(const QString& programPath, const XdgHomes& homes) {
    if (!QDir::isAbsolutePath(programPath)) {
        return false;
    }
    bool allWritten = true;
    for (const VerbFile& file : verbFiles(homes)) {
        const std::optional<QString> text = file.text(programPath);
        if (!text || !writeFile(file.path, text->toUtf8(), file.mode)) {
            allWritten = false;
        }
    }
    return allWritten;
}

bool RemoveFileManagerVerb(const XdgHomes& homes) {
    bool allGone = true;
    for (const VerbFile& file : verbFiles(homes)) {
        if (isPresent(file.path) && !QFile::remove(file.path)) {
            allGone = false;
        }
    }
    return allGone;
}

} // namespace zarvok
