#pragma once

#include <QString>
#include <optional>

namespace zarvok {

// One argument of a desktop entry's Exec key, exactly as it is written into the
// file: enclosed in double quotes with \ " ` $ escaped by a backslash, every
// backslash then escaped once more for the key file's string level, and % as %%.
// Control characters (a newline above all) have no safe spelling across the
// launchers that read these files: nullopt, and nothing must be written.
std::optional<QString> DesktopExecArgument(const QString& argument);

// One word for a POSIX shell: single quotes, each ' written as '\''. Any text,
// newlines included, comes back literally; nothing in it is expanded.
QString ShellSingleQuoted(const QString& word);

} // namespace zarvok
