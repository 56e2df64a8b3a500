#pragma once

#include <QString>
#include <optional>

namespace zarvok {

// The verb's menu text in every file manager.
inline const QString kVerbMenuText = QStringLiteral("用Zarvok拆分");

// KDE Dolphin service menu (KIO servicemenus, KF5 and KF6): one top-level action
// for every file, starting the program with the chosen file.
std::optional<QString> KdeServiceMenuText(const QString& programPath);

// Freedesktop file-manager action (FileManager-Actions, Caja): the same, in the
// Type=Action format with one profile.
std::optional<QString> FileManagerActionText(const QString& programPath);

// Script for the scripts menu of GNOME Files (and Nemo and Caja, which run it
// the same way): starts the program with the first selected file, made absolute
// against the folder the file manager runs it in.
QString FileManagerScriptText(const QString& programPath);

} // namespace zarvok
