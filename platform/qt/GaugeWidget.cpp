#include "platform/qt/GaugeWidget.h"

#include "platform/Errors.h"

#include <QPainter>
#include <algorithm>

namespace zarvok {

namespace {

QColor Inverted(const QColor& color) {
    return QColor(255 - color.red(), 255 - color.green(), 255 - color.blue());
}

} // namespace

GaugeWidget::GaugeWidget(QWidget* parent) : QWidget(parent) {}

int GaugeWidget::PercentDone() const {
    if (maxValue_ <= 0)
        return 0;
    // progress_ <= maxValue_, so the product cannot overflow for any file size.
    return static_cast<int>(progress_ * 100 / maxValue_);
}

void GaugeWidget::SetProgress(std::int64_t progress) {
    const int before = PercentDone();
    progress_ = std::clamp<std::int64_t>(progress, 0, maxValue_);
    RepaintIfShownChanged(before);
}

void GaugeWidget::SetMaxValue(std::int64_t maxValue) {
    if (maxValue < 0)
        throw RangeError("Value must be between 1 and 2147483647");
    const int before = PercentDone();
    maxValue_ = maxValue;
    progress_ = std::clamp<std::int64_t>(progress_, 0, maxValue_);
    RepaintIfShownChanged(before);
}

void GaugeWidget::SetColors(const QColor& fore, const QColor& back) {
    foreColor_ = fore;
    backColor_ = back;
    update();
}

void GaugeWidget::RepaintIfShownChanged(int percentBefore) {
    if (PercentDone() != percentBefore)
        update();
}

void GaugeWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(frame);

    const QRect inside = rect().adjusted(1, 1, -1, -1);
    const int percent = PercentDone();
    const int doneWidth = inside.width() * percent / 100;
    const QRect done(inside.left(), inside.top(), doneWidth, inside.height());
    const QRect rest(inside.left() + doneWidth, inside.top(), inside.width() - doneWidth,
                     inside.height());
    painter.fillRect(done, foreColor_);
    painter.fillRect(rest, backColor_);

    const QString text = QString::number(percent) + QLatin1Char('%');
    painter.setFont(font());
    painter.setClipRect(done);
    painter.setPen(Inverted(foreColor_));
    painter.drawText(inside, Qt::AlignCenter, text);
    painter.setClipRect(rest);
    painter.setPen(Inverted(backColor_));
    painter.drawText(inside, Qt::AlignCenter, text);
}

} // namespace zarvok
