/*
 * Builds an ordered list of paths where the help page may lie, takes the first that exists as a
 * file and hands it to the desktop as a file URL. The translation catalogue supplies the page
 * name, so every folder is tried for the translated page before any is tried for the English one.
 * Nothing is remembered between calls.
 */
#include "shell/HelpLocator.h"

#include "platform/qt/QtTranslate.h"
#include "shell/DesktopServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace zarvok {

namespace {

const QString kShareFolder = QStringLiteral("zarvok/");

} // namespace

QString TranslatedHelpFileName() {
    // The catalogue names the page of its language.
    return TrQ("zarvok.html");
}

QStringList HelpFileCandidates(const QString& programDir, const QString& fileName) {
    const QDir dir(programDir);
    const QString kShareSubpath = kShareFolder + fileName;
    QStringList candidates{
        dir.absoluteFilePath(fileName),
        QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("../share/") + kShareSubpath)),
    };
    for (const QString& dataDir :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString path = QDir(dataDir).absoluteFilePath(kShareSubpath);
        // For a program in /usr/bin, the cleaned second candidate is already
        // /usr/share/zarvok/zarvok.html, which the data folder /usr/share yields again.
        if (!candidates.contains(path)) {
            candidates << path;
        }
    }
    return candidates;
}

QString FindHelpFile(const QString& programDir) {
    QStringList candidates = HelpFileCandidates(programDir, TranslatedHelpFileName());
    // With equal names the second list would only repeat the first.
    if (TranslatedHelpFileName() != QLatin1String(kHelpFileName))
        candidates += HelpFileCandidates(programDir);
    for (const QString& path : candidates) {
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    return {};
}

bool OpenHelpFile(DesktopServices& desktop, const QString& programDir) {
    const QString path = FindHelpFile(programDir);
    if (path.isEmpty()) {
        return false;
    }
    return desktop.openUrl(QUrl::fromLocalFile(path));
}

bool OpenHelpFile(DesktopServices& desktop) {
    return OpenHelpFile(desktop, QCoreApplication::applicationDirPath());
}

} // namespace zarvok
