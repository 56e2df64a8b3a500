#include "platform/qt/PositionSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace zarvok {

PositionSlider::PositionSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::NoTicks);
    // actionTriggered comes after the slider took its new position and before
    // value() follows, so the handler reads sliderPosition() and may move it.
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int) {
        moving_ = true;
        emit moved();
    });
}

void PositionSlider::SetPosition(int position) {
    const QSignalBlocker blocker(this);
    setValue(position);
}

void PositionSlider::SetMax(int maxValue) {
    const QSignalBlocker blocker(this);
    setRange(minimum(), maxValue);
}

void PositionSlider::keyReleaseEvent(QKeyEvent* event) {
    QSlider::keyReleaseEvent(event);
    if (!event->isAutoRepeat())
        EndMovement();
}

void PositionSlider::mouseReleaseEvent(QMouseEvent* event) {
    QSlider::mouseReleaseEvent(event);
    EndMovement();
}

void PositionSlider::EndMovement() {
    if (!moving_)
        return;
    moving_ = false;
    emit moved();
}

} // namespace zarvok
