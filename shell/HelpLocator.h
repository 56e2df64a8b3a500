#pragma once

#include <QString>
#include <QStringList>

namespace zarvok {

class DesktopServices;

// The English page; a translated one is named by its catalogue (zarvok.zh_CN.html).
inline constexpr char kHelpFileName[] = "zarvok.html";
QString TranslatedHelpFileName();

// Where the help page of that name may be, best first: next to the program (a
// build or an unpacked copy), the share folder of the prefix the program is
// installed in, then the user's and the system's data folders.
QStringList HelpFileCandidates(const QString& programDir,
                               const QString& fileName = QLatin1String(kHelpFileName));

// The first candidate of the page in the program's language, else of the English
// page, that is an existing file, as an absolute path; empty when there is none.
QString FindHelpFile(const QString& programDir);

// The help command: opens the help page with the desktop's viewer. Missing help
// or a refused viewer shows nothing; the result is for tests.
bool OpenHelpFile(DesktopServices& desktop, const QString& programDir);
bool OpenHelpFile(DesktopServices& desktop);

} // namespace zarvok
