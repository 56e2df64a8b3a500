#include "platform/qt/FileNameList.h"

#include "platform/NameOrder.h"
#include "platform/qt/FileNames.h"

#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>

namespace zarvok {

namespace {

constexpr int kNameRole = Qt::UserRole;

// Items of a least height, as wide as the list: a long name is shortened to fit
// instead of widening the list into a sideways scroll.
class ItemHeightDelegate : public QStyledItemDelegate {
public:
    ItemHeightDelegate(int height, QObject* parent)
        : QStyledItemDelegate(parent), height_(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(height_, option.fontMetrics.height()));
        size.setWidth(1);
        return size;
    }

private:
    int height_;
};

// An item that sorts by the file name it holds, numbered pieces by their number.
// The key is made once, so a sorted insertion costs a few byte compares a step.
class NameItem : public QListWidgetItem {
public:
    explicit NameItem(const std::string& name) : QListWidgetItem(DecodeName(name)), key_(name) {
        setData(kNameRole, QByteArray(name.data(), static_cast<qsizetype>(name.size())));
    }

    // The full name as the tool tip, for names the list shows shortened; taken
    // from the text when asked, so adding an item stores nothing more.
    QVariant data(int role) const override {
        return QListWidgetItem::data(role == Qt::ToolTipRole ? Qt::DisplayRole : role);
    }

    bool operator<(const QListWidgetItem& other) const override {
        if (const auto* named = dynamic_cast<const NameItem*>(&other))
            return key_ < named->key_;
        return QListWidgetItem::operator<(other);
    }

private:
    NameOrderKey key_;
};

} // namespace

FileNameList::FileNameList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(true);
    setUniformItemSizes(true);
    // Long names keep their end, the piece number, in sight.
    setTextElideMode(Qt::ElideMiddle);
    setItemDelegate(new ItemHeightDelegate(0, this));
}

void FileNameList::AddName(const std::string& name) {
    addItem(new NameItem(name));
}

std::string FileNameList::NameAt(int index) const {
    const QListWidgetItem* entry = item(index);
    if (entry == nullptr)
        return {};
    const QVariant name = entry->data(kNameRole);
    if (!name.isValid())
        return EncodeName(entry->text());
    const QByteArray bytes = name.toByteArray();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::vector<std::string> FileNameList::Names() const {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count()));
    for (int i = 0; i < count(); ++i)
        names.push_back(NameAt(i));
    return names;
}

void FileNameList::SetSorted(bool sorted) {
    setSortingEnabled(sorted);
    if (sorted)
        sortItems();
}

void FileNameList::SetItemHeight(int height) {
    QAbstractItemDelegate* previous = itemDelegate();
    setItemDelegate(new ItemHeightDelegate(height, this));
    delete previous;
}

// The right button opens the list's menu and leaves the selection as the user
// made it, so the menu's commands act on the items the user chose.
void FileNameList::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
}

void FileNameList::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListWidget::mouseReleaseEvent(event);
}

void FileNameList::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListWidget::mouseMoveEvent(event);
}

} // namespace zarvok
