#pragma once

#include <QIcon>

namespace zarvok {

// The program's pictures, drawn from its own resources at the pixel ratio of the
// screen they are shown on.

// The window's icon: a blue sigma-shaped figure with a black shadow, 32 x 32.
QIcon WindowIcon();
// The floppy disk with a printed label of the pages' pictures: 32 x 32 and 16 x 16.
QIcon LabelledDiskIcon();
// The picture buttons, 17 x 17: an open folder with an arrow, a floppy disk.
QIcon OpenFolderPicture();
QIcon FloppyPicture();

} // namespace zarvok
