#pragma once

#include <QLineEdit>
#include <string>

namespace zarvok {

// A one-line edit whose text is also a file name. File names are bytes; a name
// set as bytes comes back as the same bytes, even when they are no valid text in
// the locale, until the text is changed. Typed text is encoded as the file
// system does (QFile::encodeName).
class FileNameEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FileNameEdit(QWidget* parent = nullptr);

    void SetName(const std::string& name);
    std::string Name() const;

private:
    std::string name_;
    QString shownName_;
};

} // namespace zarvok
