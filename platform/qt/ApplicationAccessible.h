#pragma once

namespace zarvok {

// Installs, once, what assistive technology is shown of the program beyond
// Qt's defaults: the application's children are all its top-level windows,
// open pop-up menus among them (Qt leaves pop-ups out, so a screen reader
// walking the tree never finds an open menu). Install it before any
// accessibility client asks for the application.
void InstallApplicationAccessible();

} // namespace zarvok
