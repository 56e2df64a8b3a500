#pragma once

class QWidget;

namespace zarvok {

// Moves a top-level window, frame included, to the middle of the free area of
// its screen (the primary one before it has any).
void CentreOnScreen(QWidget& window);

} // namespace zarvok
