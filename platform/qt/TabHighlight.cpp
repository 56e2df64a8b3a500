#include "platform/qt/TabHighlight.h"

#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionTab>
#include <QTabBar>

namespace zarvok {

namespace {

// Whether the style draws a tab under the mouse unlike the same tab without it.
bool DrawsTabUnderMouse(const QStyle& style, const QTabBar& bar) {
    QStyleOptionTab tab;
    tab.initFrom(&bar);
    tab.rect = QRect(0, 0, 64, 24);
    tab.shape = QTabBar::RoundedNorth;
    const auto draw = [&](QStyle::State state) {
        QImage image(tab.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        tab.state = state;
        style.drawControl(QStyle::CE_TabBarTabShape, &tab, &painter, nullptr);
        return image;
    };
    return draw(QStyle::State_Enabled) != draw(QStyle::State_Enabled | QStyle::State_MouseOver);
}

// The bar's own style, with a tint over the tab under the mouse.
class TabTintStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        const QStyle::State state = option->state;
        if (element != CE_TabBarTabShape || !(state & State_MouseOver) ||
            (state & State_Selected) || !(state & State_Enabled))
            return;
        QColor tint = option->palette.color(QPalette::Highlight);
        tint.setAlpha(kTabTintAlpha);
        painter->fillRect(option->rect.adjusted(1, 3, -1, -1), tint);
    }
};

} // namespace

void HighlightTabUnderMouse(QTabBar& bar) {
    // The bar keeps track of the tab under the mouse only while it gets hover events.
    bar.setAttribute(Qt::WA_Hover, true);
    if (DrawsTabUnderMouse(*bar.style(), bar))
        return;
    auto* style = new TabTintStyle(QStyleFactory::create(bar.style()->name()));
    style->setParent(&bar);
    bar.setStyle(style);
}

} // namespace zarvok
