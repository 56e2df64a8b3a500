/*
 * Gives Qt's accessibility layer its own interface for the application object, through a factory
 * that Qt asks when it needs one. The children are worked out afresh from the top-level windows on
 * each query and nothing is cached, so an index holds only until a window opens or closes.
 */
#include "platform/qt/ApplicationAccessible.h"

#include <QAccessibleObject>
#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace zarvok {

namespace {

// The windows assistive technology sees: every top-level one but the desktop,
// a pop-up only while it is open.
QObjectList TopLevelObjects() {
    QObjectList objects;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->type() == Qt::Desktop || (window->type() == Qt::Popup && !window->isVisible()))
            continue;
        // Windows without a root object are left out here, so that the count and the indexes
        // agree.
        if (QAccessibleInterface* root = window->accessibleRoot())
            if (root->object() != nullptr)
                objects.append(root->object());
    }
    return objects;
}

class ApplicationAccessible final : public QAccessibleObject {
public:
    ApplicationAccessible() : QAccessibleObject(qApp) {}

    QWindow* window() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return nullptr; }
    int childCount() const override { return int(TopLevelObjects().size()); }
    // Compares the objects behind the interfaces; an object not in the list gives -1, as null
    // does.
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child == nullptr ? -1 : int(TopLevelObjects().indexOf(child->object()));
    }
    QAccessibleInterface* child(int index) const override {
        const QObjectList objects = TopLevelObjects();
        // The list may have shrunk since the caller asked for the count.
        if (index < 0 || index >= objects.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(objects.at(index));
    }
    QAccessibleInterface* focusChild() const override {
        // An open pop-up comes before the focus window, so a menu is reported while it is open.
        // The pop-up is a widget and the focus window a QWindow, hence the two ways to an
        // interface below.
        QObject* focused = QApplication::activePopupWidget();
        if (focused == nullptr)
            focused = QGuiApplication::focusWindow();
        if (focused == nullptr)
            return nullptr;
        QAccessibleInterface* window = nullptr;
        if (auto* qwindow = qobject_cast<QWindow*>(focused))
            window = qwindow->accessibleRoot();
        else
            window = QAccessible::queryAccessibleInterface(focused);
        if (window == nullptr)
            return nullptr;
        // The focused element inside the window is the better answer; the window stands in when it
        // reports none.
        QAccessibleInterface* inner = window->focusChild();
        return inner != nullptr ? inner : window;
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name)
            return QGuiApplication::applicationName();
        if (kind == QAccessible::Description)
            return QGuiApplication::applicationFilePath();
        return {};
    }
    QAccessible::Role role() const override { return QAccessible::Application; }
    QAccessible::State state() const override { return {}; }
};

// Qt offers the object under its class name and then those of its base classes; null leaves every
// other object to the remaining factories.
QAccessibleInterface* MakeApplicationAccessible(const QString& className, QObject* object) {
    if (object == qApp && className == QLatin1String("QApplication"))
        return new ApplicationAccessible;
    return nullptr;
}

} // namespace

void InstallApplicationAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(MakeApplicationAccessible);
        return true;
    }();
    (void)installed;
}

} // namespace zarvok
