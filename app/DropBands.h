#pragma once

class QPointF;
class QWidget;

namespace zarvok {

// The page in front when files are dropped: the merge page, or any other (the
// cut page).
enum class ShownPage { Merge, Cut };

// The field that receives a dropped name, chosen only by the drop's height.
enum class DropField { None, SourceName, TargetName, MergeList, OutputName };

// The bands were measured from the outer top of a window whose pages begin this
// far below it; distances keep that origin so every band stays on its field.
inline constexpr int kPageTopDistance = 44;

// Distance of a drop from the window's reference top: its height over the top
// of the page shown, plus kPageTopDistance. `posInWindow` is in `window`
// coordinates; `shownPage` lies inside `window`.
int DropDistance(const QWidget& window, const QWidget& shownPage, const QPointF& posInWindow);

// Merge page: 68..180 the merge list, 205..255 the output name. Cut page:
// 80..100 the source name, 206..258 the target name. Both ends count; anything
// else is ignored.
DropField DropFieldAt(ShownPage page, int distance);

} // namespace zarvok
