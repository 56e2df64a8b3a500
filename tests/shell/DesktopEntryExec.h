#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// A strict reader of desktop entry files, written from the Desktop Entry
// Specification, to check what the verb writes the way a launcher reads it.
namespace desktop_entry {

// Group name -> key -> raw value (string escapes still in place).
using KeyFile = QMap<QString, QMap<QString, QString>>;

// Parses UTF-8 key-file text: comments, groups, key=value lines. nullopt for a
// malformed line, a key outside a group, a repeated group or key, or text that
// is not valid UTF-8.
std::optional<KeyFile> Parse(const QByteArray& text);

// Undoes the string-level escapes \s \n \t \r \\; any other escape is an error.
std::optional<QString> UnescapeString(const QString& raw);

// One argument of an Exec line after quoting was undone.
struct ExecArgument {
    QString text;
    bool quoted = false;
};

// Splits an unescaped Exec value into arguments: blanks separate them; an
// argument is either quoted in whole (inside, a backslash may only precede
// " ` $ \) or holds no reserved character at all.
std::optional<QList<ExecArgument>> SplitExec(const QString& exec);

// Expands the field codes for one chosen local file: %f standing alone becomes
// the file, %% becomes %. Any other code, or %f inside a quoted argument, is an
// error, as the Desktop Entry Specification leaves their result undefined.
std::optional<QStringList> ExpandForFile(const QList<ExecArgument>& arguments, const QString& file);

// All of the above for the raw Exec value of a file: the command to run.
std::optional<QStringList> CommandForFile(const QString& rawExec, const QString& file);

// The program that launchers look for before they expand field codes, so with
// every "%%" still in it: KIO takes the first argument that holds no '=' (others
// set variables), GLib the first argument, the same when it holds none.
std::optional<QString> ProgramLookedFor(const QString& rawExec);

} // namespace desktop_entry
