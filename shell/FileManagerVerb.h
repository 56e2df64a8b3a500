#pragma once

#include "shell/VerbFileTexts.h"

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
// argument. A program path that some format cannot carry (VerbRefusalText) is
// refused before anything is written. Each file is written under a new name in
// its folder and renamed over the old one, so whatever sat at its name (a
// symbolic link too, never the link's target) is replaced whole; missing folders
// are made private to the user. A file that cannot be written is skipped and the
// others are still written. True when all were written; the window shows the
// refusal and nothing else.
bool AddFileManagerVerb(const QString& programPath,
                        const XdgHomes& homes = XdgHomes::fromEnvironment());

// The command "&D将功能从系统菜单中删除": deletes exactly the verb files, and
// then the folders between each deleted file and its XDG home that are left
// empty (rmdir, deepest first, stopping at the first that is not empty; the
// homes themselves stay). True when no verb file is left; removing an absent
// verb is a success and touches no folder.
bool RemoveFileManagerVerb(const XdgHomes& homes = XdgHomes::fromEnvironment());

} // namespace zarvok
