/*
 * Turns the text of a desktop entry into the argument list a launcher would start. Parse leaves
 * values raw; UnescapeString then undoes the key-file escapes, SplitExec the quoting and
 * ExpandForFile the field codes. That order is fixed, because each step yields characters the next
 * one interprets. CommandForFile runs the last three in a row, while ProgramLookedFor stops before
 * the field codes. An error in a step comes back as nullopt, never as a partial result.
 */
#include "DesktopEntryExec.h"

#include <QStringDecoder>

namespace desktop_entry {

std::optional<KeyFile> Parse(const QByteArray& text) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    // decode() converts only when its result is assigned to a QString, so hasError() has to be
    // asked after this line.
    const QString decoded = decoder.decode(text);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    KeyFile file;
    QString group;
    for (const QString& line : decoded.split(u'\n')) {
        const QString trimmed = line.trimmed();
        // The trimmed copy serves only this test. Headers are matched on the untrimmed line, so an
        // indented "[Group]" is not taken as a header, and a header followed by a carriage return
        // is malformed.
        if (trimmed.isEmpty() || trimmed.startsWith(u'#')) {
            continue;
        }
        if (line.startsWith(u'[')) {
            // Fewer than three characters means "[]", a group without a name.
            if (!line.endsWith(u']') || line.size() < 3) {
                return std::nullopt;
            }
            group = line.mid(1, line.size() - 2);
            if (file.contains(group) || group.contains(u'[') || group.contains(u']')) {
                return std::nullopt;
            }
            // operator[] inserts the empty group, so a header without keys is still in the result
            // and a second one is noticed as a repeat.
            file[group];
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // The index is -1 for a line without '=' and 0 for one with an empty key; both are
        // malformed.
        if (group.isEmpty() || equals <= 0) {
            return std::nullopt;
        }
        const QString key = line.left(equals).trimmed();
        // Blanks after '=' are not part of the value.
        QString value = line.mid(equals + 1);
        while (value.startsWith(u' ') || value.startsWith(u'\t')) {
            value.remove(0, 1);
        }
        if (file[group].contains(key)) {
            return std::nullopt;
        }
        file[group][key] = value;
    }
    return file;
}

std::optional<QString> UnescapeString(const QString& raw) {
    QString out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != u'\\') {
            out += raw[i];
            continue;
        }
        // Steps onto the escaped character; a backslash at the very end has none.
        if (++i == raw.size()) {
            return std::nullopt;
        }
        switch (raw[i].unicode()) {
        case u's':
            out += u' ';
            break;
        case u'n':
            out += u'\n';
            break;
        case u't':
            out += u'\t';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'\\':
            out += u'\\';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

namespace {

bool isReserved(QChar c) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

} // namespace

std::optional<QList<ExecArgument>> SplitExec(const QString& exec) {
    QList<ExecArgument> arguments;
    qsizetype i = 0;
    while (i < exec.size()) {
        // Only spaces separate, and a run of them yields no empty arguments. A tab outside quotes
        // falls to isReserved and is an error. An empty pair of quotes does give an empty
        // argument.
        if (exec[i] == u' ') {
            ++i;
            continue;
        }
        ExecArgument argument;
        if (exec[i] == u'"') {
            argument.quoted = true;
            ++i;
            bool closed = false;
            while (i < exec.size()) {
                const QChar c = exec[i++];
                if (c == u'"') {
                    closed = true;
                    break;
                }
                // The second layer of backslashes: four in the file are two after UnescapeString
                // and one here.
                if (c == u'\\') {
                    if (i == exec.size()) {
                        return std::nullopt;
                    }
                    const QChar escaped = exec[i++];
                    if (!QStringLiteral("\"`$\\").contains(escaped)) {
                        return std::nullopt;
                    }
                    argument.text += escaped;
                    continue;
                }
                // Unescaped ` and $ keep their shell meaning inside double quotes.
                if (c == u'`' || c == u'$') {
                    return std::nullopt;
                }
                argument.text += c;
            }
            // A quoted argument is quoted in whole: a blank or the end follows.
            if (!closed || (i < exec.size() && exec[i] != u' ')) {
                return std::nullopt;
            }
        } else {
            while (i < exec.size() && exec[i] != u' ') {
                if (isReserved(exec[i])) {
                    return std::nullopt;
                }
                argument.text += exec[i++];
            }
        }
        // The quoted flag travels along because ExpandForFile treats a bare %f and a quoted one
        // differently.
        arguments << argument;
    }
    return arguments;
}

std::optional<QStringList> ExpandForFile(const QList<ExecArgument>& arguments,
                                         const QString& file) {
    QStringList expanded;
    for (const ExecArgument& argument : arguments) {
        // The file name is appended as it is and not scanned again, so a '%' or a blank in it
        // stays literal.
        if (!argument.quoted && argument.text == QStringLiteral("%f")) {
            expanded << file;
            continue;
        }
        QString text;
        for (qsizetype i = 0; i < argument.text.size(); ++i) {
            if (argument.text[i] != u'%') {
                text += argument.text[i];
                continue;
            }
            // The length check covers a '%' at the end. Both characters are consumed, so "100%%"
            // gives "100%" and "%%f" gives the literal text "%f".
            if (i + 1 < argument.text.size() && argument.text[i + 1] == u'%') {
                text += u'%';
                ++i;
                continue;
            }
            return std::nullopt;
        }
        expanded << text;
    }
    return expanded;
}

std::optional<QStringList> CommandForFile(const QString& rawExec, const QString& file) {
    const std::optional<QString> exec = UnescapeString(rawExec);
    if (!exec) {
        return std::nullopt;
    }
    const std::optional<QList<ExecArgument>> arguments = SplitExec(*exec);
    if (!arguments || arguments->isEmpty()) {
        return std::nullopt;
    }
    return ExpandForFile(*arguments, file);
}

std::optional<QString> ProgramLookedFor(const QString& rawExec) {
    const std::optional<QString> exec = UnescapeString(rawExec);
    if (!exec) {
        return std::nullopt;
    }
    const std::optional<QList<ExecArgument>> arguments = SplitExec(*exec);
    if (!arguments) {
        return std::nullopt;
    }
    for (const ExecArgument& argument : *arguments) {
        // For "A=1 /bin/x %f" this passes over "A=1" and returns "/bin/x". A path written as
        // "/100%%" comes back with both signs.
        if (!argument.text.contains(u'=')) {
            return argument.text;
        }
    }
    return std::nullopt;
}

} // namespace desktop_entry
