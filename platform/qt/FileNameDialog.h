#pragma once

#include "platform/qt/Dialogs.h"

#include <QString>

class QWidget;

namespace zarvok {

// An open or save dialog that opens with the name last chosen in it.
class FileNameDialog {
public:
    enum class Kind { Open, Save };

    explicit FileNameDialog(Kind kind) : kind_(kind) {}

    // Shows the dialog; true when the user chose a name, which FileName() then holds.
    bool Execute(Dialogs& dialogs, QWidget* parent);
    const QString& FileName() const { return fileName_; }

private:
    Kind kind_;
    QString fileName_;
};

} // namespace zarvok
