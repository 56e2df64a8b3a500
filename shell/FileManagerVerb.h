#pragma once

#include <QString>
#include <QStringList>

namespace zarvok {

// The user's own data and configuration folders, where file managers look for
// additions to their context menus.
struct XdgHomes {
    QString dataHome;   // $XDG_DATA_HOME, else ~/.local/share
    QString configHome; // $XDG_CONFIG_HOME, else ~/.config

    // Unset, empty or relative variables fall back to the defaults, as the XDG
    // base directory rules say.
    static XdgHomes fromEnvironment();
};

// Every file the verb consists of, one per file manager: the KDE service menu,
// the file-manager action, and the same script in the scripts folders of GNOME
// Files, Nemo and Caja.
QStringList FileManagerVerbFiles(const XdgHomes& homes);

// The command "&A将功能添加到系统菜单": writes (or rewrites) every verb file so
// that "用Zarvok拆分" starts `programPath` with the chosen file as its one
// argument. Each file is replaced atomically; a file that cannot be written, or
// whose format cannot spell the path safely, is skipped and the others are still
// written. True when all were written. The window reports nothing either way.
bool AddFileManagerVerb(const QString& programPath,
                        const XdgHomes& homes = XdgHomes::fromEnvironment());

// The command "&D将功能从系统菜单中删除": deletes exactly the verb files. True
// when none of them is left; removing an absent verb is a success.
bool RemoveFileManagerVerb(const XdgHomes& homes = XdgHomes::fromEnvironment());

} // namespace zarvok
