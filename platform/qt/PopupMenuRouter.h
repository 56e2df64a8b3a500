#pragma once

#include <QHash>
#include <QObject>

class QMenu;
class QPoint;
class QWidget;

namespace zarvok {

// Opens the nearest pop-up menu on a right click: the menu of the control under
// the mouse if it has one, else that of the first widget around it that has one.
// Widgets under a routed root never offer their own built-in menu (an edit's
// editing menu, for instance). From the keyboard, Shift+F10 opens the menu of the
// control with the focus, as the Menu key does.
class PopupMenuRouter : public QObject {
    Q_OBJECT
public:
    explicit PopupMenuRouter(QObject* parent = nullptr);

    void SetPopupMenu(QWidget* widget, QMenu* menu);
    // Takes over the context menus of root and of every widget inside it.
    void Route(QWidget* root);

    // The menu a right click on widget opens, or null.
    QMenu* MenuFor(QWidget* widget) const;

private:
    void Open(QWidget* widget, const QPoint& position);
    // Asks the focused control for its menu the way the Menu key does.
    void OpenForFocus();

    QHash<QWidget*, QMenu*> menus_;
};

} // namespace zarvok
