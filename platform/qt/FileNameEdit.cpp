#include "platform/qt/FileNameEdit.h"

#include "platform/qt/FileNames.h"

namespace zarvok {

FileNameEdit::FileNameEdit(QWidget* parent) : QLineEdit(parent) {
    // Dropped files go to the window, which decides where a name belongs.
    setAcceptDrops(false);
}

void FileNameEdit::SetName(const std::string& name) {
    name_ = name;
    shownName_ = DecodeName(name);
    setText(shownName_);
}

std::string FileNameEdit::Name() const {
    const QString shown = text();
    if (!shownName_.isNull() && shown == shownName_)
        return name_;
    return EncodeName(shown);
}

} // namespace zarvok
