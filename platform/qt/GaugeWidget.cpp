/*
 * Turns a progress and a maximum into one whole percentage, paints it and reports it to assistive
 * technology. SetProgress and SetMaxValue take the percentage before they change a field and pass
 * it to RepaintIfShownChanged, which acts only if the number has changed. Painting and the
 * accessible object both read ShownText, so they give the same text. The fields keep 0 <=
 * progress_ <= maxValue_ throughout.
 */
#include "platform/qt/GaugeWidget.h"

#include "platform/Errors.h"
#include "platform/qt/ReadableColor.h"

#include <QAccessibleValueChangeEvent>
#include <QAccessibleWidget>
#include <QPainter>
#include <algorithm>

namespace zarvok {

namespace {

QColor Inverted(const QColor& color) {
    return QColor(255 - color.red(), 255 - color.green(), 255 - color.blue());
}

// The gauge as assistive technology sees it: a progress bar whose value is the
// percentage shown.
class GaugeAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit GaugeAccessible(GaugeWidget* gauge)
        : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: the value interface is the second base, at another address than this,
        // and the caller gets only a void pointer.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        // The text includes the status word, as in "Checking 42%", while currentValue() gives the
        // bare 42.
        if (kind == QAccessible::Value)
            return Gauge()->ShownText();
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return Gauge()->PercentDone(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    GaugeWidget* Gauge() const { return static_cast<GaugeWidget*>(widget()); }
};

QAccessibleInterface* MakeGaugeAccessible(const QString& className, QObject* object) {
    // Null for other classes lets Qt go on to its other factories.
    if (className == QLatin1String(GaugeWidget::staticMetaObject.className()))
        return new GaugeAccessible(static_cast<GaugeWidget*>(object));
    return nullptr;
}

} // namespace

GaugeWidget::GaugeWidget(QWidget* parent) : QWidget(parent) {
    // A static local runs its initialiser once, so the factory is installed once however many
    // gauges are made.
    static const bool installed = [] {
        QAccessible::installFactory(MakeGaugeAccessible);
        return true;
    }();
    (void)installed;
}

int GaugeWidget::PercentDone() const {
    // Guards the division below, which truncates: 999 of 1000 gives 99, and 100 appears only when
    // progress_ equals maxValue_.
    if (maxValue_ <= 0)
        return 0;
    // progress_ <= maxValue_, so the product cannot overflow for any file size.
    return static_cast<int>(progress_ * 100 / maxValue_);
}

void GaugeWidget::SetStatus(const QString& word) {
    if (word == status_)
        return;
    status_ = word;
    update();
    // The percentage is the same as before, but the text read out with it has changed.
    QAccessibleValueChangeEvent changed(this, PercentDone());
    QAccessible::updateAccessibility(&changed);
}

QString GaugeWidget::ShownText() const {
    const QString percent = QString::number(PercentDone()) + QLatin1Char('%');
    return status_.isEmpty() ? percent : status_ + QLatin1Char(' ') + percent;
}

void GaugeWidget::SetProgress(std::int64_t progress) {
    const int before = PercentDone();
    // std::clamp needs its lower bound no higher than its upper one, which holds because maxValue_
    // is never negative.
    progress_ = std::clamp<std::int64_t>(progress, 0, maxValue_);
    RepaintIfShownChanged(before);
}

void GaugeWidget::SetMaxValue(std::int64_t maxValue) {
    if (maxValue < 0)
        throw RangeError("Value must be between 1 and 2147483647");
    const int before = PercentDone();
    maxValue_ = maxValue;
    // A lower maximum cuts the progress down to it for good; raising the maximum later does not
    // bring the old progress back.
    progress_ = std::clamp<std::int64_t>(progress_, 0, maxValue_);
    RepaintIfShownChanged(before);
}

void GaugeWidget::SetColors(const QColor& fore, const QColor& back) {
    foreColor_ = fore;
    backColor_ = back;
    update();
}

QColor GaugeWidget::PercentColorOn(const QColor& bar) const {
    return ReadableColor(Inverted(bar), bar, IsDarkPalette(palette()));
}

void GaugeWidget::RepaintIfShownChanged(int percentBefore) {
    // With a maximum of 1000, going from 500 to 509 stays at 50% and stops here; 510 makes it 51%.
    if (PercentDone() == percentBefore)
        return;
    update();
    QAccessibleValueChangeEvent changed(this, PercentDone());
    QAccessible::updateAccessibility(&changed);
}

void GaugeWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so this one is
    // made smaller to stay inside the widget.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(frame);

    const QRect inside = rect().adjusted(1, 1, -1, -1);
    const int percent = PercentDone();
    // Follows the whole percentage, not the exact progress: 37% of 200 pixels is 74, which leaves
    // 126 for the rest.
    const int doneWidth = inside.width() * percent / 100;
    const QRect done(inside.left(), inside.top(), doneWidth, inside.height());
    const QRect rest(inside.left() + doneWidth, inside.top(), inside.width() - doneWidth,
                     inside.height());
    painter.fillRect(done, foreColor_);
    painter.fillRect(rest, backColor_);

    const QString text = ShownText();
    painter.setFont(font());
    // The same text is drawn twice in the same place, each time clipped to one part, so a digit
    // lying across the boundary changes colour there.
    painter.setClipRect(done);
    painter.setPen(PercentColorOn(foreColor_));
    painter.drawText(inside, Qt::AlignCenter, text);
    painter.setClipRect(rest);
    painter.setPen(PercentColorOn(backColor_));
    painter.drawText(inside, Qt::AlignCenter, text);
}

} // namespace zarvok
