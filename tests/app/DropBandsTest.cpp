// The window's drop bands: which field a drop at a height over the page shown
// goes to.
#include "app/DropBands.h"

#include "ProgramTexts.h"

#include <QPointF>
#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>

namespace zarvok::test {
namespace {

struct BandCase {
    ShownPage page;
    int distance;
    DropField field;
};

TEST(DropBands, BothEndsOfEveryBandCountAndNothingOutside) {
    const BandCase cases[] = {
        {ShownPage::Cut, 79, DropField::None},
        {ShownPage::Cut, 80, DropField::SourceName},
        {ShownPage::Cut, 100, DropField::SourceName},
        {ShownPage::Cut, 101, DropField::None},
        {ShownPage::Cut, 205, DropField::None},
        {ShownPage::Cut, 206, DropField::TargetName},
        {ShownPage::Cut, 258, DropField::TargetName},
        {ShownPage::Cut, 259, DropField::None},
        {ShownPage::Merge, 67, DropField::None},
        {ShownPage::Merge, 68, DropField::MergeList},
        {ShownPage::Merge, 180, DropField::MergeList},
        {ShownPage::Merge, 181, DropField::None},
        {ShownPage::Merge, 204, DropField::None},
        {ShownPage::Merge, 205, DropField::OutputName},
        {ShownPage::Merge, 255, DropField::OutputName},
        {ShownPage::Merge, 256, DropField::None},
        // the extraction controls of the cut page lie between the bands
        {ShownPage::Cut, 150, DropField::None},
        {ShownPage::Cut, 0, DropField::None},
        {ShownPage::Cut, -90, DropField::None},
        {ShownPage::Merge, 1000, DropField::None},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.page == ShownPage::Cut ? "cut page, " : "merge page, ") << c.distance);
        EXPECT_EQ(DropFieldAt(c.page, c.distance), c.field);
    }
}

// Measured from the top of the page shown, below the tab row, whatever the
// window's own margins.
TEST(DropBands, DistanceCountsFromThePageShown) {
    QWidget window;
    window.setFixedSize(281, 280);
    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(0, 0, 281, 280);
    auto* page = new QWidget;
    tabs->addTab(page, kCutPageTab);
    window.show();
    const QPoint pageTop = page->mapTo(&window, QPoint(0, 0));
    ASSERT_GT(pageTop.y(), 0) << "the page lies below the tab row";

    EXPECT_EQ(DropDistance(window, *page, QPointF(5, pageTop.y() + 36)), 80);
    EXPECT_EQ(DropDistance(window, *page, QPointF(200, pageTop.y() + 36.9)), 80);
    EXPECT_EQ(DropDistance(window, *page, QPointF(5, pageTop.y())), kPageTopDistance);
    EXPECT_EQ(DropDistance(window, *page, QPointF(5, 0)), kPageTopDistance - pageTop.y());
}

} // namespace
} // namespace zarvok::test
