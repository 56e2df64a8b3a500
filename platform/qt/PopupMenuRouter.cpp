#include "platform/qt/PopupMenuRouter.h"

#include <QAbstractScrollArea>
#include <QMenu>
#include <QWidget>

namespace zarvok {

PopupMenuRouter::PopupMenuRouter(QObject* parent) : QObject(parent) {}

void PopupMenuRouter::SetPopupMenu(QWidget* widget, QMenu* menu) {
    menus_.insert(widget, menu);
}

void PopupMenuRouter::Route(QWidget* root) {
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (qobject_cast<QMenu*>(widget) != nullptr)
            continue;
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, this,
                [this, widget](const QPoint& position) { Open(widget, position); });
    }
}

QMenu* PopupMenuRouter::MenuFor(QWidget* widget) const {
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (QMenu* menu = menus_.value(w))
            return menu;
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
