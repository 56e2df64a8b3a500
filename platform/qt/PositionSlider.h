#pragma once

#include <QSlider>

namespace zarvok {

// A horizontal slider from 0 to an upper bound. moved() reports the user's
// movements only: every step (the position is already the new one when it is
// reported) and once more when the movement ends, at the key or mouse release.
// Positions and bounds set by the program report nothing and are clamped.
class PositionSlider : public QSlider {
    Q_OBJECT
public:
    explicit PositionSlider(QWidget* parent = nullptr);

    int Position() const { return sliderPosition(); }
    void SetPosition(int position);
    int Max() const { return maximum(); }
    void SetMax(int maxValue);

signals:
    void moved();

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void EndMovement();

    bool moving_ = false;
};

} // namespace zarvok
