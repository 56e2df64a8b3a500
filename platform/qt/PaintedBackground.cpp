/*
 * Finds background colours by letting the style paint into an image and reading the pixels back,
 * since the palette alone does not tell what a style draws. Tab pages and items are painted as
 * small samples, while a tab bar is grabbed as it stands. Hover and current-item tints are worked
 * out with Blended instead of being painted. The resulting lists are never empty, which
 * WorstBackground relies on.
 */
#include "platform/qt/PaintedBackground.h"

#include "platform/qt/ReadableColor.h"
#include "platform/qt/TabHighlight.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <functional>

namespace zarvok {

namespace {

// Large enough that the middle pixel, at 48, 24, lies well away from any thin frame line the style
// draws at the edges.
constexpr QSize kSample(96, 48);

// Paints on the window colour, what shows where a style paints nothing.
QImage Painted(const QPalette& palette, const std::function<void(QPainter&)>& paint) {
    QImage image(kSample, QImage::Format_RGB32);
    image.fill(palette.color(QPalette::Window));
    QPainter painter(&image);
    paint(painter);
    return image;
}

} // namespace

QColor Blended(const QColor& under, const QColor& tint) {
    // Plain alpha blending per channel, with an opaque result: black at alpha 0.2 over white
    // leaves 0.8 in each channel.
    const double a = tint.alphaF();
    return QColor::fromRgbF(float(under.redF() * (1 - a) + tint.redF() * a),
                            float(under.greenF() * (1 - a) + tint.greenF() * a),
                            float(under.blueF() * (1 - a) + tint.blueF() * a));
}

QColor PaintedTabPageColor(const QTabWidget& tabs) {
    const QImage image = Painted(tabs.palette(), [&](QPainter& painter) {
        QStyleOptionTabWidgetFrame frame;
        frame.initFrom(&tabs);
        frame.rect = QRect(QPoint(0, 0), kSample);
        frame.shape = QTabBar::RoundedNorth;
        tabs.style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, &tabs);
    });
    return image.pixelColor(kSample.width() / 2, kSample.height() / 2);
}

std::vector<QColor> PaintedTabColors(QTabBar& bar) {
    // The bar as it paints itself, its captions made invisible meanwhile.
    std::vector<QColor> captions;
    for (int i = 0; i < bar.count(); ++i) {
        // A tab without a colour of its own gives an invalid colour here; setting that again later
        // returns the tab to the default.
        captions.push_back(bar.tabTextColor(i));
        bar.setTabTextColor(i, Qt::transparent);
    }
    const QImage image = bar.grab().toImage();
    for (int i = 0; i < bar.count(); ++i)
        bar.setTabTextColor(i, captions[std::size_t(i)]);
    // A set, because thousands of pixels usually share a few colours. Its order is not fixed, so
    // neither is that of the result.
    QSet<QRgb> seen;
    for (int i = 0; i < bar.count(); ++i) {
        // Inside the tab's frame lines.
        const QRect inside = bar.tabRect(i).adjusted(3, 3, -3, -3) & image.rect();
        // The intersection with the image keeps pixel() in range for tabs that reach beyond the
        // grabbed area.
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                seen.insert(image.pixel(x, y));
    }
    // The tint is applied to each colour found, whichever tab it came from, so every one yields
    // two entries: as painted and as tinted.
    QColor tint = bar.palette().color(QPalette::Highlight);
    tint.setAlpha(kTabTintAlpha);
    std::vector<QColor> colours;
    for (const QRgb rgb : seen) {
        colours.emplace_back(rgb);
        colours.push_back(Blended(QColor(rgb), tint));
    }
    // With no tabs, or none large enough to have an inside, there are no pixels to read.
    if (colours.empty())
        colours.push_back(bar.palette().color(QPalette::Button));
    return colours;
}

std::vector<QColor> PaintedItemColors(const QAbstractItemView& view) {
    QPalette palette = view.palette();
    // Painted() fills with the Window role, but items lie on Base, so the copied palette carries
    // Base in that role.
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    const QImage image = Painted(palette, [&](QPainter& painter) {
        QStyleOptionViewItem item;
        item.initFrom(&view);
        item.rect = QRect(QPoint(0, 0), kSample);
        // Replaces the state initFrom() took from the view, so the sample does not depend on
        // whether the view has the focus now.
        item.state = QStyle::State_Enabled | QStyle::State_MouseOver;
        view.style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, &painter, &view);
    });
    // Fusion marks the current item with about 15% of the highlight colour.
    QColor current = palette.color(QPalette::Highlight);
    current.setAlphaF(0.2f);
    return {image.pixelColor(kSample.width() / 2, kSample.height() / 2),
            Blended(palette.color(QPalette::Base), current)};
}

QColor WorstBackground(const QColor& color, const std::vector<QColor>& backgrounds) {
    // The list must not be empty. Of equally bad backgrounds the first one stays.
    QColor worst = backgrounds.front();
    for (const QColor& background : backgrounds)
        if (ContrastRatio(color, background) < ContrastRatio(color, worst))
            worst = background;
    return worst;
}

} // namespace zarvok
