#include "platform/qt/PositionSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace zarvok {

TrackBar::TrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::NoTicks);
    // actionTriggered comes after the slider took its new position and before
    // value() follows, so the handler reads sliderPosition() and may move it.
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int) {
        moving_ = true;
        emit Change();
    });
}

void TrackBar::SetPosition(int position) {
    const QSignalBlocker blocker(this);
    setValue(position);
}

void TrackBar::SetMax(int maxValue) {
    const QSignalBlocker blocker(this);
    setRange(minimum(), maxValue);
}

void TrackBar::keyReleaseEvent(QKeyEvent* event) {
    QSlider::keyReleaseEvent(event);
    if (!event->isAutoRepeat())
        EndMovement();
}

void TrackBar::mouseReleaseEvent(QMouseEvent* event) {
    QSlider::mouseReleaseEvent(event);
    EndMovement();
}

void TrackBar::EndMovement() {
    if (!moving_)
        return;
    moving_ = false;
    emit Change();
}

} // namespace zarvok
