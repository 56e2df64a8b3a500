#pragma once

#include "platform/Gauge.h"

#include <QColor>
#include <QWidget>
#include <cstdint>

namespace zarvok {

// A horizontal percentage gauge in a single-line frame: the done part in one
// colour, the rest in another, and "N%" in the middle, drawn in the colours
// inverted against the bar (lightened, hue kept, on a dark palette where that
// would not read). It repaints only when the shown percentage changes. Assistive
// technology sees a progress bar with its percentage as value.
class GaugeWidget : public QWidget, public Gauge {
    Q_OBJECT
public:
    explicit GaugeWidget(QWidget* parent = nullptr);

    void SetProgress(std::int64_t progress) override;
    std::int64_t Progress() const override { return progress_; }
    void SetMaxValue(std::int64_t maxValue) override;
    std::int64_t MaxValue() const override { return maxValue_; }

    // The whole percentage shown: 0 for a maximum of 0.
    int PercentDone() const;
    // A word shown before the percentage, saying what the gauge measures now
    // ("Checking"); empty for none.
    void SetStatus(const QString& word);
    QString Status() const { return status_; }
    // What the gauge shows: "N%", after the status word where there is one.
    QString ShownText() const;

    void SetColors(const QColor& fore, const QColor& back);
    QColor ForeColor() const { return foreColor_; }
    QColor BackColor() const { return backColor_; }
    // The colour "N%" is written in over a part of the bar in this colour.
    QColor PercentColorOn(const QColor& bar) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void RepaintIfShownChanged(int percentBefore);

    std::int64_t progress_ = 0;
    std::int64_t maxValue_ = 100;
    QColor foreColor_{0, 0, 255};
    QColor backColor_{255, 255, 255};
    QString status_;
};

} // namespace zarvok
