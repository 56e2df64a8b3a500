#pragma once

#include "DesktopEntryExec.h"
#include "FileBytes.h"
#include "ProgramTexts.h"
#include "shell/FileManagerVerb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

// A private home for the verb files: data and config folders inside a
// temporary folder that is removed afterwards.
struct TemporaryHomes {
    QTemporaryDir root;
    zarvok::XdgHomes homes{root.filePath(QStringLiteral("data")),
                           root.filePath(QStringLiteral("config"))};

    QString kdeServiceMenu() const {
        return homes.dataHome + QStringLiteral("/kio/servicemenus/zarvok.desktop");
    }
    QString fileManagerAction() const {
        return homes.dataHome + QStringLiteral("/file-manager/actions/zarvok.desktop");
    }
    QStringList scripts(const QString& name = QString::fromUtf8(zarvok::test::kSplitVerb)) const {
        return {homes.dataHome + QStringLiteral("/nautilus/scripts/") + name,
                homes.dataHome + QStringLiteral("/nemo/scripts/") + name,
                homes.configHome + QStringLiteral("/caja/scripts/") + name};
    }
    // The second verb's files.
    QString mergeAction() const {
        return homes.dataHome + QStringLiteral("/file-manager/actions/zarvok-merge-series.desktop");
    }
    QStringList mergeScripts() const { return scripts(QString::fromUtf8(zarvok::test::kJoinVerb)); }
};

// All of the file, or nothing while there is none yet.
inline QByteArray readAll(const QString& path) {
    const std::string name = QFile::encodeName(path).toStdString();
    return zarvok::test::Exists(name) ? QByteArray::fromStdString(zarvok::test::ReadFile(name))
                                      : QByteArray();
}

// The raw Exec value of `group` in the desktop entry file at `path`.
inline std::optional<QString> rawExec(const QString& path, const QString& group) {
    const auto keyFile = desktop_entry::Parse(readAll(path));
    if (!keyFile || !keyFile->contains(group) || !keyFile->value(group).contains("Exec")) {
        return std::nullopt;
    }
    return keyFile->value(group).value(QStringLiteral("Exec"));
}

inline const QString kKdeActionGroup = QStringLiteral("Desktop Action zarvokSplit");
inline const QString kActionProfileGroup = QStringLiteral("X-Action-Profile zarvok_split");
