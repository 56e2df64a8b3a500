#pragma once
#include "platform/qt/QtTranslate.h"

#include <QString>
#include <optional>

namespace zarvok {

// The verb's menu text in every file manager.
inline const QString kVerbMenuText = TrQ("Split with Zarvok");
// The second verb's, on pieces, checksum files and recovery files: it opens the
// merge page with the whole series.
inline const QString kMergeVerbMenuText = TrQ("Merge the series");
// The option the second verb starts the program with, before the chosen file.
inline const QString kMergeSeriesOption = QStringLiteral("--merge-series");

// What "&A将功能添加到系统菜单" tells the user when the verb files cannot start
// `programPath`; nothing is written then. nullopt when every format carries it:
// an absolute path without a control character, '%' or '='. The scripts carry any
// path; the desktop entries (KDE service menu, file-manager action) cannot spell
// a control character in Exec, and their launchers look for the program before
// they turn the Exec key's "%%" back into '%', so a '%' is never found; KDE also
// takes the first word of Exec without a '=' for the program.
std::optional<QString> VerbRefusalText(const QString& programPath);

// KDE Dolphin service menu (KIO servicemenus, KF5 and KF6): one top-level action
// for every file, starting the program with the chosen file. nullopt for a
// program path that VerbRefusalText refuses.
std::optional<QString> KdeServiceMenuText(const QString& programPath);

// The service menu also offers the second verb; KDE cannot tell pieces by their
// names, so it shows for every file.

// Freedesktop file-manager action (FileManager-Actions, Caja): the same, in the
// Type=Action format with one profile. nullopt as for the service menu.
std::optional<QString> FileManagerActionText(const QString& programPath);
// The second verb as an action of its own, shown for the names of pieces,
// checksum files and recovery files only.
std::optional<QString> FileManagerMergeActionText(const QString& programPath);

// Script for the scripts menu of GNOME Files (and Nemo and Caja, which run it
// the same way): starts the program with the first selected file, made absolute
// against the folder the file manager runs it in.
QString FileManagerScriptText(const QString& programPath);
// The second verb's script: the same, with kMergeSeriesOption before the file.
QString FileManagerMergeScriptText(const QString& programPath);

} // namespace zarvok
