#pragma once

#include <QListWidget>
#include <string>
#include <vector>

namespace zarvok {

// A list of file names with several items selectable (Shift, Ctrl), optionally
// kept in order (NameOrder: numbered pieces by their number). Names are bytes and
// come back as given. A name too long for the list is shortened in the middle and
// shown whole as the item's tool tip; the right button leaves the selection alone.
class FileNameList : public QListWidget {
    Q_OBJECT
public:
    explicit FileNameList(QWidget* parent = nullptr);

    // Adds at the end, or at its sorted place while sorting is on.
    void AddName(const std::string& name);
    std::string NameAt(int index) const;
    std::vector<std::string> Names() const;

    bool Sorted() const { return isSortingEnabled(); }
    // Turning sorting on puts the items already there in order.
    void SetSorted(bool sorted);

    // The least height of an item, in pixels; taller when the font needs it.
    void SetItemHeight(int height);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

} // namespace zarvok
