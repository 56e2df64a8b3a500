/*
 * Quotes text for two readers with different rules: the Exec key of a desktop entry, and a POSIX
 * shell.
 */
#include "shell/ExecQuoting.h"

namespace zarvok {

std::optional<QString> DesktopExecArgument(const QString& argument) {
    QString quoted;
    quoted.reserve(argument.size() + 8);
    quoted += u'"';
    // For example, a$5% comes out as "a\\$5%%", and a single backslash as four.
    for (const QChar c : argument) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f) {
            return std::nullopt;
        }
        switch (u) {
        case u'\\':
            // Quoting makes it \\, the string level doubles both.
            quoted += QStringLiteral("\\\\\\\\");
            break;
        case u'"':
        case u'`':
        case u'$':
            // Quoting gives \c; the string level doubles the backslash.
            quoted += QStringLiteral("\\\\");
            quoted += c;
            break;
        // A lone % would start a field code such as %f.
        case u'%':
            quoted += QStringLiteral("%%");
            break;
        default:
            quoted += c;
        }
    }
    quoted += u'"';
    return quoted;
}

QString ShellSingleQuoted(const QString& word) {
    QString quoted = word;
    // Closes the quotes, adds an escaped ' and reopens them: it's becomes 'it'\''s'.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

} // namespace zarvok
