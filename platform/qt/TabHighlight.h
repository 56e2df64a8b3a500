#pragma once

class QTabBar;

namespace zarvok {

// Makes the tab under the mouse stand out, as tabs do on most desktops. A style
// that draws such a tab itself (Breeze, for one) only needs the bar to follow
// the mouse; where the style draws none (Fusion), the bar also gets a light tint
// of the highlight colour over that tab.
void HighlightTabUnderMouse(QTabBar& bar);

// The opacity of that tint, out of 255.
inline constexpr int kTabTintAlpha = 56;

} // namespace zarvok
