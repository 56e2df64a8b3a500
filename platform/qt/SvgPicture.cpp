/*
 * Renders SVG resources into pixmaps at the exact pixel size needed. SvgIcon wraps a sorted list
 * of sizes and resources in an icon engine, which picks a resource for each request and draws it
 * through SvgPicture. PictureLabel holds such an icon and asks it for a pixmap at the pixel ratio
 * of its screen.
 */
#include "platform/qt/SvgPicture.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QSvgRenderer>
#include <algorithm>
#include <vector>

namespace zarvok {

namespace {

// Draws on demand, at the pixels asked for, instead of scaling a drawing made
// for another pixel ratio.
class SvgIconEngine final : public QIconEngine {
public:
    explicit SvgIconEngine(std::vector<std::pair<int, QString>> resources)
        : resources_(std::move(resources)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        // The size is already in device pixels here, so SvgPicture is left at its default ratio of
        // 1.
        QPixmap picture = SvgPicture(ResourceFor(size), size);
        if (mode != QIcon::Normal && qApp != nullptr)
            picture = QApplication::style()->generatedIconPixmap(mode, picture, nullptr);
        return picture;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // A 16 by 16 rectangle at ratio 2 needs a 32 by 32 drawing; marking that with the ratio
        // makes it cover the rectangle pixel for pixel.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, picture);
    }

    // A vector drawing can fill any size, so the icon never answers with a smaller one.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const auto& [side, resource] : resources_)
            sizes.append(QSize(side, side));
        return sizes;
    }

    QIconEngine* clone() const override { return new SvgIconEngine(resources_); }
    QString key() const override { return QStringLiteral("zarvok-svg"); }

private:
    const QString& ResourceFor(const QSize& size) const {
        // Starts from the largest, which stays if nothing is big enough. With 16, 32 and 48, a
        // request for 20 gives 32 and one for 64 gives 48. The list must hold at least one entry.
        const std::pair<int, QString>* best = &resources_.back();
        for (const auto& entry : resources_)
            if (entry.first >= std::max(size.width(), size.height()) && entry.first < best->first)
                best = &entry;
        return best->second;
    }

    // Sorted by size, largest last.
    std::vector<std::pair<int, QString>> resources_;
};

} // namespace

QPixmap SvgPicture(const QString& resource, QSize size, qreal devicePixelRatio) {
    QSvgRenderer renderer(resource);
    // A default-constructed QSize is invalid, which selects the drawing's own size.
    const QSize shown = size.isValid() ? size : renderer.defaultSize();
    QPixmap picture(shown * devicePixelRatio);
    // Set before the painter starts, so that it works in device-independent units and the
    // rectangle below needs no scaling.
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(shown)));
    return picture;
}

QIcon SvgIcon(const QString& resource, std::initializer_list<int> sizes) {
    std::vector<std::pair<int, QString>> resources;
    // Every size shares one resource, so the sizes affect only what availableSizes() reports, not
    // what is drawn.
    for (int size : sizes)
        resources.emplace_back(size, resource);
    std::sort(resources.begin(), resources.end());
    return QIcon(new SvgIconEngine(std::move(resources)));
}

QIcon SvgIcon(std::initializer_list<std::pair<int, QString>> resourcesBySize) {
    std::vector<std::pair<int, QString>> resources(resourcesBySize);
    // Pairs compare by size first, which puts the largest last, where ResourceFor expects it.
    std::sort(resources.begin(), resources.end());
    return QIcon(new SvgIconEngine(std::move(resources)));
}

PictureLabel::PictureLabel(QWidget* parent) : QLabel(parent) {}

void PictureLabel::SetPicture(const QIcon& icon, QSize size) {
    icon_ = icon;
    size_ = size;
    Draw();
}

bool PictureLabel::event(QEvent* event) {
    // Qt tells widgets of a move to another screen with this event only.
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show)
        Draw();
    return QLabel::event(event);
}

void PictureLabel::Draw() {
    // A show event can arrive before SetPicture has supplied an icon.
    if (icon_.isNull())
        return;
    const qreal ratio = devicePixelRatioF();
    const QPixmap shown = pixmap();
    if (!shown.isNull() && shown.devicePixelRatio() == ratio)
        return;
    // The size stays in device-independent pixels: 32 by 32 at ratio 1.5 asks the icon for 48 by
    // 48 real ones.
    setPixmap(icon_.pixmap(size_, ratio));
}

} // namespace zarvok
