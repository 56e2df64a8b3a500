#pragma once
#include "platform/qt/QtTranslate.h"

#include <QString>
#include <optional>

namespace zarvok {

// The verb's menu text in every file manager.
inline const QString kVerbMenuText = TrQ("Split with Zarvok");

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

// Freedesktop file-manager action (FileManager-Actions, Caja): the same, in the
// Type=Action format with one profile. nullopt as for the service menu.
std::optional<QString> FileManagerActionText(const QString& programPath);

// Script for the scripts menu of GNOME Files (and Nemo and Caja, which run it
// the same way): starts the program with the first selected file, made absolute
// against the folder the file manager runs it in.
QString FileManagerScriptText(const QString& programPath);

} // namespace zarvok
