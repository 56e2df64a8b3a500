/*
 * Turns context menu requests from a whole widget tree into one lookup. Route makes each widget
 * report a request as a signal instead of handling it, and Open then looks for a menu from that
 * widget outwards. Shift+F10 sends the focused widget a keyboard context menu event, so it takes
 * the same path. The router keeps plain pointers to widgets and menus and does not own them.
 */
#include "platform/qt/PopupMenuRouter.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QShortcut>
#include <QWidget>

namespace zarvok {

PopupMenuRouter::PopupMenuRouter(QObject* parent) : QObject(parent) {}

void PopupMenuRouter::SetPopupMenu(QWidget* widget, QMenu* menu) {
    menus_.insert(widget, menu);
}

void PopupMenuRouter::Route(QWidget* root) {
    // The list is taken once: widgets added under root later are not routed. A second call for the
    // same root would connect them all twice.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (qobject_cast<QMenu*>(widget) != nullptr)
            continue;
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, this,
                [this, widget](const QPoint& position) { Open(widget, position); });
    }
    auto* menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), root);
    menuKey->setObjectName(QStringLiteral("menuKeyShortcut"));
    // The key works only while the focus is on root or inside it.
    menuKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(menuKey, &QShortcut::activated, this, &PopupMenuRouter::OpenForFocus);
}

void PopupMenuRouter::OpenForFocus() {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr)
        return;
    // Where the Menu key puts the menu: at the text cursor, or in the middle.
    const QRect cursor = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QPoint position = cursor.isValid() ? cursor.center() : focus->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, position, focus->mapToGlobal(position));
    QApplication::sendEvent(focus, &event);
}

QMenu* PopupMenuRouter::MenuFor(QWidget* widget) const {
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (QMenu* menu = menus_.value(w))
            return menu;
        // Checked after the window's own entry, so a dialog can use its own menu but never that of
        // the window it belongs to.
        if (w->isWindow())
            break;
    }
    return nullptr;
}

void PopupMenuRouter::Open(QWidget* widget, const QPoint& position) {
    QMenu* menu = MenuFor(widget);
    if (menu == nullptr)
        return;
    // A scroll area reports the position in its viewport's coordinates.
    const auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    const QWidget* origin = area != nullptr ? area->viewport() : widget;
    menu->popup(origin->mapToGlobal(position));
}

} // namespace zarvok
