/*
 * Flattens the groups into one list and puts it into the page menu or takes it out as a whole,
 * asking trayAvailable_ at construction and whenever the menu is about to open. shown_ keeps the
 * items from being inserted twice.
 */
#include "shell/TraylessMenuItems.h"

#include <QAction>
#include <QMenu>

namespace zarvok {

TraylessMenuItems::TraylessMenuItems(QMenu& pageMenu, QAction* after,
                                     const QList<QList<QAction*>>& groups,
                                     std::function<bool()> trayAvailable, QObject* parent)
    : QObject(parent), pageMenu_(pageMenu), after_(after),
      trayAvailable_(std::move(trayAvailable)) {
    for (const QList<QAction*>& group : groups) {
        if (!items_.isEmpty()) {
            auto* separator = new QAction(this);
            separator->setSeparator(true);
            items_.append(separator);
        }
        for (QAction* item : group) {
            if (item)
                items_.append(item);
        }
    }
    // Runs before the menu measures itself, so the items shown are the ones laid out.
    connect(&pageMenu_, &QMenu::aboutToShow, this, &TraylessMenuItems::update);
    update();
}

TraylessMenuItems::~TraylessMenuItems() {
    // Uses pageMenu_, so the menu must outlive this object.
    hide();
}

void TraylessMenuItems::update() {
    if (trayAvailable_())
        hide();
    else
        show();
}

void TraylessMenuItems::show() {
    if (shown_)
        return;
    const QList<QAction*> actions = pageMenu_.actions();
    const qsizetype at = actions.indexOf(after_);
    // In a menu of Open, Help, Quit with after_ at Help, the items go before Quit. A null `before`
    // appends them, when after_ is last or not found.
    QAction* before = at >= 0 && at + 1 < actions.size() ? actions[at + 1] : nullptr;
    pageMenu_.insertActions(before, items_);
    shown_ = true;
}

void TraylessMenuItems::hide() {
    if (!shown_)
        return;
    for (QAction* item : items_)
        pageMenu_.removeAction(item);
    shown_ = false;
}

} // namespace zarvok
