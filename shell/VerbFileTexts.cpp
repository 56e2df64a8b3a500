#include "shell/VerbFileTexts.h"

#include "shell/ExecQuoting.h"

namespace zarvok {

namespace {

const QString kHeader = QStringLiteral("# Written by Zarvok (\"&A将功能添加到系统菜单\");\n"
                                       "# \"&D将功能从系统菜单中删除\" deletes it.\n");

// The launcher puts the chosen file's full path in place of the unquoted %f.
std::optional<QString> execLine(const QString& programPath) {
    const std::optional<QString> program = DesktopExecArgument(programPath);
    if (!program) {
        return std::nullopt;
    }
    return QStringLiteral("Exec=") + *program + QStringLiteral(" %f\n");
}

} // namespace

std::optional<QString> KdeServiceMenuText(const QString& programPath) {
    const std::optional<QString> exec = execLine(programPath);
    if (!exec) {
        return std::nullopt;
    }
    return kHeader +
           QStringLiteral("[Desktop Entry]\n"
                          "Type=Service\n"
                          "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
                          "MimeType=all/allfiles;\n"
                          "Actions=zarvokSplit;\n"
                          "X-KDE-Priority=TopLevel\n"
                          "\n"
                          "[Desktop Action zarvokSplit]\n"
                          "Name=") +
           kVerbMenuText + QStringLiteral("\nIcon=zarvok\n") + *exec;
}

std::optional<QString> FileManagerActionText(const QString& programPath) {
    const std::optional<QString> exec = execLine(programPath);
    if (!exec) {
        return std::nullopt;
    }
    return kHeader +
           QStringLiteral("[Desktop Entry]\n"
                          "Type=Action\n"
                          "Name=") +
           kVerbMenuText + QStringLiteral("\nTooltip=") + kVerbMenuText +
           QStringLiteral("\nIcon=zarvok\n"
                          "Profiles=zarvok_split;\n"
                          "\n"
                          "[X-Action-Profile zarvok_split]\n"
                          "Name=") +
           kVerbMenuText + QStringLiteral("\nMimeTypes=all/allfiles;\n") + *exec;
}

QString FileManagerScriptText(const QString& programPath) {
    const QString program = ShellSingleQuoted(programPath);
    return QStringLiteral("#!/bin/sh\n") + kHeader +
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
           program + QStringLiteral(" \"$file\"\n");
}

} // namespace zarvok
