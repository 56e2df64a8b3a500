#pragma once

#include <QString>
#include <QStringList>

namespace zarvok {

class DesktopServices;

inline constexpr char kHelpFileName[] = "zarvok.html";

// Where the help page may be, best first: next to the program (a build or an
// unpacked copy), the share folder of the prefix the program is installed in,
// then the user's and the system's data folders.
QStringList HelpFileCandidates(const QString& programDir);

// The first candidate that is an existing file, as an absolute path; empty when
// there is none.
QString FindHelpFile(const QString& programDir);

// The help command: opens the help page with the desktop's viewer. Missing help
// or a refused viewer shows nothing; the result is for tests.
bool OpenHelpFile(DesktopServices& desktop, const QString& programDir);
bool OpenHelpFile(DesktopServices& desktop);

} // namespace zarvok
