/*
 * Maps the height of a drop to the field that takes it: DropDistance turns the point into a
 * distance, and DropFieldAt looks that up in the page's bands.
 */
#include "app/DropBands.h"

#include <QPointF>
#include <QWidget>
#include <cmath>

namespace zarvok {

namespace {

bool Within(int value, int first, int last) {
    return value >= first && value <= last;
}

} // namespace

int DropDistance(const QWidget& window, const QWidget& shownPage, const QPointF& posInWindow) {
    const QPointF inPage = shownPage.mapFrom(&window, posInWindow);
    // Adds to the whole pixel row: 36.7 below the page top gives 36 + 44 = 80, the first row of
    // the source name's band.
    return static_cast<int>(std::floor(inPage.y())) + kPageTopDistance;
}

DropField DropFieldAt(ShownPage page, int distance) {
    if (page == ShownPage::Merge) {
        if (Within(distance, 68, 180)) {
            return DropField::MergeList;
        }
        if (Within(distance, 205, 255)) {
            return DropField::OutputName;
        }
        return DropField::None;
    }
    if (Within(distance, 80, 100)) {
        return DropField::SourceName;
    }
    if (Within(distance, 206, 258)) {
        return DropField::TargetName;
    }
    return DropField::None;
}

} // namespace zarvok
