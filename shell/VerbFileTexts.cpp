#include "shell/VerbFileTexts.h"

#include "platform/qt/QtTranslate.h"
#include "shell/ExecQuoting.h"

#include <QDir>

namespace zarvok {

namespace {

// Names the menu commands as the user's window shows them.
QString Header() {
    return QString::fromStdString(TrFormat(
        "# Written by Zarvok (\"{0}\");\n# \"{1}\" deletes it.\n",
        {Tr("&Add to the file manager's menu"), Tr("&Delete from the file manager's menu")}));
}

const QString kVerbNotAdded = TrQ("Error: cannot add to the file manager's menu:");
const QString kMoveProgram = TrQ(" - move the program to another folder and add it again");

// Why no file manager could start the program at `path` from the verb, and what
// to do; nullopt when every format carries it.
std::optional<QString> uncarriedReason(const QString& path) {
    if (!QDir::isAbsolutePath(path)) {
        return TrQ("(not a full path)");
    }
    for (const QChar c : path) {
        // Exec has no spelling of a control character that the launchers agree on.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return TrQ("(the path holds a control character such as a line break, which the file "
                       "manager's menu file cannot record)") +
                   kMoveProgram;
        }
    }
    // The Desktop Entry Specification spells a literal '%' in Exec as "%%", but
    // KIO (KDE) and GLib (GNOME, Caja) look for the program in the Exec key
    // before they expand it, and find no "100%%" folder.
    if (path.contains(u'%')) {
        return TrQ("(the path holds a % character; KDE and GNOME cannot start such a program from "
                   "a menu)") +
               kMoveProgram;
    }
    // KIO skips words holding '=' (variable settings) when it looks for the
    // program, whatever their quoting.
    if (path.contains(u'=')) {
        return TrQ("(the path holds a = character; KDE cannot start such a program from a menu)") +
               kMoveProgram;
    }
    return std::nullopt;
}

// The launcher puts the chosen file's full path in place of the unquoted %f.
std::optional<QString> execLine(const QString& programPath, const QString& option = {}) {
    const std::optional<QString> program = DesktopExecArgument(programPath);
    if (!program || uncarriedReason(programPath)) {
        return std::nullopt;
    }
    const QString before = option.isEmpty() ? QString() : u' ' + option;
    return QStringLiteral("Exec=") + *program + before + QStringLiteral(" %f\n");
}

// The script of either verb: the program with the first selected file, made
// absolute against the folder the file manager runs it in.
QString ScriptText(const QString& programPath, const QString& option) {
    const QString program = ShellSingleQuoted(programPath);
    const QString before = option.isEmpty() ? QString() : u' ' + option;
    return QStringLiteral("#!/bin/sh\n") + Header() +
           QStringLiteral("# File managers pass the chosen files as arguments, relative to the\n"
                          "# folder they run the script in; Zarvok takes the first one.\n"
                          "if [ \"$#\" -eq 0 ]; then\n"
                          "    exec ") +
           program +
           QStringLiteral("\n"
                          "fi\n"
                          "case $1 in\n"
                          "/* | *://*) file=$1 ;;\n"
                          "*) file=$PWD/$1 ;;\n"
                          "esac\n"
                          "exec ") +
           program + before + QStringLiteral(" \"$file\"\n");
}

// A freedesktop file-manager action: one profile for every file, or those
// conditions add.
std::optional<QString> actionText(const QString& programPath, const QString& menuText,
                                  const QString& profile, const QString& option,
                                  const QString& conditions) {
    const std::optional<QString> exec = execLine(programPath, option);
    if (!exec)
        return std::nullopt;
    return Header() + QStringLiteral("[Desktop Entry]\nType=Action\nName=") + menuText +
           QStringLiteral("\nTooltip=") + menuText + QStringLiteral("\nIcon=zarvok\nProfiles=") +
           profile + QStringLiteral(";\n\n[X-Action-Profile ") + profile +
           QStringLiteral("]\nName=") + menuText + QStringLiteral("\nMimeTypes=all/allfiles;\n") +
           conditions + *exec;
}

} // namespace

std::optional<QString> VerbRefusalText(const QString& programPath) {
    const std::optional<QString> reason = uncarriedReason(programPath);
    if (!reason) {
        return std::nullopt;
    }
    return kVerbNotAdded + programPath + u' ' + *reason;
}

std::optional<QString> KdeServiceMenuText(const QString& programPath) {
    const std::optional<QString> exec = execLine(programPath);
    if (!exec) {
        return std::nullopt;
    }
    return Header() +
           QStringLiteral("[Desktop Entry]\n"
                          "Type=Service\n"
                          "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
                          "MimeType=all/allfiles;\n"
                          "Actions=zarvokSplit;zarvokMergeSeries;\n"
                          "X-KDE-Priority=TopLevel\n"
                          "\n"
                          "[Desktop Action zarvokSplit]\n"
                          "Name=") +
           kVerbMenuText + QStringLiteral("\nIcon=zarvok\n") + *exec +
           QStringLiteral("\n[Desktop Action zarvokMergeSeries]\nName=") + kMergeVerbMenuText +
           QStringLiteral("\nIcon=zarvok\n") + *execLine(programPath, kMergeSeriesOption);
}

std::optional<QString> FileManagerActionText(const QString& programPath) {
    return actionText(programPath, kVerbMenuText, QStringLiteral("zarvok_split"), {}, {});
}

QString FileManagerScriptText(const QString& programPath) {
    return ScriptText(programPath, {});
}

QString FileManagerMergeScriptText(const QString& programPath) {
    return ScriptText(programPath, kMergeSeriesOption);
}

std::optional<QString> FileManagerMergeActionText(const QString& programPath) {
    return actionText(programPath, kMergeVerbMenuText, QStringLiteral("zarvok_merge_series"),
                      kMergeSeriesOption,
                      QStringLiteral("Basenames=*.[0-9][0-9][0-9];*.[0-9][0-9][0-9][0-9];"
                                     "*.sha256;*.par2;\n"));
}

} // namespace zarvok
