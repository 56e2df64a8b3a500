#include "shell/HelpLocator.h"

#include "shell/DesktopServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace zarvok {

namespace {

const QString kShareSubpath = QStringLiteral("zarvok/") + QLatin1String(kHelpFileName);

} // namespace

QStringList HelpFileCandidates(const QString& programDir) {
    const QDir dir(programDir);
    QStringList candidates{
        dir.absoluteFilePath(QLatin1String(kHelpFileName)),
        QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("../share/") + kShareSubpath)),
    };
    for (const QString& dataDir :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString path = QDir(dataDir).absoluteFilePath(kShareSubpath);
        if (!candidates.contains(path)) {
            candidates << path;
        }
    }
    return candidates;
}

QString FindHelpFile(const QString& programDir) {
    for (const QString& path : HelpFileCandidates(programDir)) {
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
