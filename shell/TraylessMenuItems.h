#pragma once

#include <QList>
#include <QObject>
#include <functional>

class QAction;
class QMenu;

namespace zarvok {

// Where the desktop has no notification area, the tray menu cannot be opened, so
// the page menu carries the tray menu's commands that it lacks (About and the
// file-manager entry commands), after its help item. The desktop gives no signal
// when a tray comes or goes, so the page menu asks each time it is about to open.
class TraylessMenuItems : public QObject {
    Q_OBJECT
public:
    // The groups of items are inserted, in their order and with a separator
    // between two groups, after `after`, which is in pageMenu. Null items are
    // left out.
    TraylessMenuItems(QMenu& pageMenu, QAction* after, const QList<QList<QAction*>>& groups,
                      std::function<bool()> trayAvailable, QObject* parent = nullptr);
    // Takes the items out of the page menu again.
    ~TraylessMenuItems() override;

    // Puts the items into the page menu when there is no tray, takes them out
    // when there is one.
    void update();
    // Whether the page menu carries the items now.
    bool shown() const { return shown_; }

private:
    void show();
    void hide();

    QMenu& pageMenu_;
    QAction* after_;
    QList<QAction*> items_; // separators are this object's own
    std::function<bool()> trayAvailable_;
    bool shown_ = false;
};

} // namespace zarvok
