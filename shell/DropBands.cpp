/*
 * Turns a drop point into the field that takes it, by height alone: DropDistance measures down the
 * shown page, and DropTargetAt looks the result up in that page's bands.
 */
#include "shell/DropBands.h"

#include <QPointF>
#include <QWidget>
#include <cmath>

namespace zarvok {

namespace {

bool within(int value, int first, int last) {
    return value >= first && value <= last;
}

} // namespace

int DropDistance(const QWidget& window, const QWidget& shownPage, const QPointF& posInWindow) {
    const QPointF inPage = shownPage.mapFrom(&window, posInWindow);
    // A plain cast would turn -0.5 into 0; floor gives -1, keeping points above the page out of
    // its first row.
    return static_cast<int>(std::floor(inPage.y())) + kPageTopDistance;
}

DropTarget DropTargetAt(ShownPage page, int distance) {
    if (page == ShownPage::Merge) {
        if (within(distance, 68, 180)) {
            return DropTarget::ListBox1;
        }
        if (within(distance, 205, 255)) {
            return DropTarget::CopyEdit;
        }
        return DropTarget::None;
    }
    // Both ends count: 80 and 100 match, 101 does not.
    if (within(distance, 80, 100)) {
        return DropTarget::CutEdit;
    }
    if (within(distance, 206, 258)) {
        return DropTarget::SaveEdit;
    }
    return DropTarget::None;
}

} // namespace zarvok
