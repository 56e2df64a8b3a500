#include "shell/FileManagerVerb.h"

#include "platform/TemporaryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <functional>
#include <optional>
#include <string_view>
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

QString HomeOrDefault(const char* variable, const QString& fallback) {
    const QString value = qEnvironmentVariable(variable);
    if (value.isEmpty() || !QDir::isAbsolutePath(value)) {
        return QDir::homePath() + fallback;
    }
    return value;
}

std::optional<QString> scriptText(const QString& programPath) {
    return FileManagerScriptText(programPath);
}

std::optional<QString> mergeScriptText(const QString& programPath) {
    return FileManagerMergeScriptText(programPath);
}

std::vector<VerbFile> verbFiles(const XdgHomes& homes) {
    const QString scriptName = kVerbMenuText;
    const QString mergeName = kMergeVerbMenuText;
    // KF6 runs service menus from the user's folder only when they are executable.
    return {
        {homes.dataHome, QStringLiteral("kio/servicemenus/zarvok.desktop"), KdeServiceMenuText,
         0755},
        {homes.dataHome, QStringLiteral("file-manager/actions/zarvok.desktop"),
         FileManagerActionText, 0644},
        {homes.dataHome, QStringLiteral("nautilus/scripts/") + scriptName, scriptText, 0755},
        {homes.dataHome, QStringLiteral("nemo/scripts/") + scriptName, scriptText, 0755},
        {homes.configHome, QStringLiteral("caja/scripts/") + scriptName, scriptText, 0755},
        {homes.dataHome, QStringLiteral("file-manager/actions/zarvok-merge-series.desktop"),
         FileManagerMergeActionText, 0644},
        {homes.dataHome, QStringLiteral("nautilus/scripts/") + mergeName, mergeScriptText, 0755},
        {homes.dataHome, QStringLiteral("nemo/scripts/") + mergeName, mergeScriptText, 0755},
        {homes.configHome, QStringLiteral("caja/scripts/") + mergeName, mergeScriptText, 0755},
    };
}

// Creates the missing folders of `dir`, new ones private to the user as the XDG
// base directory rules ask.
bool MakeFolders(const QString& dir) {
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

// Replaced, never written through a link at its name; synced, so the entry is
// never empty after a crash.
bool WriteFile(const QString& path, const QByteArray& contents, mode_t mode) {
    if (!MakeFolders(QFileInfo(path).path())) {
        return false;
    }
    return ReplaceFileAtomically(QFile::encodeName(path).toStdString(),
                                 std::string_view(contents.constData(), size_t(contents.size())),
                                 {mode, true});
}

bool IsPresent(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Removes the folders of `file` below its home that are empty, deepest first,
// and stops at the first one that is not: rmdir never removes anything else.
void RemoveEmptyFolders(const VerbFile& file) {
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
    return {HomeOrDefault("XDG_DATA_HOME", QStringLiteral("/.local/share")),
            HomeOrDefault("XDG_CONFIG_HOME", QStringLiteral("/.config"))};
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
        if (!text || !WriteFile(file.path(), text->toUtf8(), file.mode)) {
            allWritten = false;
        }
    }
    return allWritten;
}

bool RemoveFileManagerVerb(const XdgHomes& homes) {
    bool allGone = true;
    for (const VerbFile& file : verbFiles(homes)) {
        const QString path = file.path();
        if (!IsPresent(path)) {
            continue;
        }
        // unlink: a symbolic link at the name goes, never its target.
        if (::unlink(QFile::encodeName(path).constData()) == 0) {
            RemoveEmptyFolders(file);
        } else {
            allGone = false;
        }
    }
    return allGone;
}

} // namespace zarvok
