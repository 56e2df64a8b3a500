#include "platform/qt/PaintedBackground.h"

#include "platform/qt/ReadableColor.h"

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>
#include <functional>

namespace zarvok {

namespace {

constexpr QSize kSample(96, 48);

// Paints on the widget's window colour (what shows where a style paints nothing)
// with the widget's own style and palette.
QImage Painted(const QWidget& widget, const std::function<void(QPainter&)>& paint) {
    QImage image(kSample, QImage::Format_RGB32);
    image.fill(widget.palette().color(QPalette::Window));
    QPainter painter(&image);
    paint(painter);
    return image;
}

} // namespace

QColor PaintedTabPageColor(const QTabWidget& tabs) {
    const QImage image = Painted(tabs, [&](QPainter& painter) {
        QStyleOptionTabWidgetFrame frame;
        frame.initFrom(&tabs);
        frame.rect = QRect(QPoint(0, 0), kSample);
        frame.shape = QTabBar::RoundedNorth;
        tabs.style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, &tabs);
    });
    return image.pixelColor(kSample.width() / 2, kSample.height() / 2);
}

std::vector<QColor> PaintedTabColors(const QTabBar& bar) {
    std::vector<QColor> colours;
    for (const QStyle::State selected : {QStyle::State_None, QStyle::State_Selected}) {
        const QImage image = Painted(bar, [&](QPainter& painter) {
            QStyleOptionTab tab;
            tab.initFrom(&bar);
            tab.rect = QRect(QPoint(0, 0), kSample);
            tab.shape = QTabBar::RoundedNorth;
            tab.position = QStyleOptionTab::Middle;
            tab.state = QStyle::State_Enabled | selected;
            bar.style()->drawControl(QStyle::CE_TabBarTabShape, &tab, &painter, &bar);
        });
        // The band the caption takes, top to bottom, clear of the tab's frame.
        const int x = kSample.width() / 2;
        for (int y = kSample.height() / 4; y < kSample.height() * 3 / 4; ++y)
            colours.push_back(image.pixelColor(x, y));
    }
    return colours;
}

QColor WorstBackground(const QColor& color, const std::vector<QColor>& backgrounds) {
    QColor worst = backgrounds.front();
    for (const QColor& background : backgrounds)
        if (ContrastRatio(color, background) < ContrastRatio(color, worst))
            worst = background;
    return worst;
}

} // namespace zarvok
