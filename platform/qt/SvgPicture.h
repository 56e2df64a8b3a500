#pragma once

#include <QLabel>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <initializer_list>
#include <utility>

class QIcon;

namespace zarvok {

// Draws an SVG resource at the given size in device-independent pixels, or at
// its own size when none is given, for a screen of the given pixel ratio.
QPixmap SvgPicture(const QString& resource, QSize size = QSize(), qreal devicePixelRatio = 1.0);
// An icon drawn from the SVG resource at whatever size and pixel ratio it is
// asked for, so it is sharp on every screen. The sizes are those it offers.
QIcon SvgIcon(const QString& resource, std::initializer_list<int> sizes);
// The same from one resource per size: each drawing is made from the smallest
// resource at least as large as asked for (the largest when none is).
QIcon SvgIcon(std::initializer_list<std::pair<int, QString>> resourcesBySize);

// A label showing an icon at a fixed size, drawn again at the pixel ratio of the
// screen it is on whenever it moves to another.
class PictureLabel : public QLabel {
    Q_OBJECT
public:
    explicit PictureLabel(QWidget* parent = nullptr);
    void SetPicture(const QIcon& icon, QSize size);

protected:
    bool event(QEvent* event) override;

private:
    void Draw();

    QIcon icon_;
    QSize size_;
};

} // namespace zarvok
