/*
 * Runs the open or save dialog and keeps the chosen name for next time; cancelling leaves the
 * earlier name untouched.
 */
#include "platform/qt/FileNameDialog.h"

namespace zarvok {

bool FileNameDialog::Execute(Dialogs& dialogs, QWidget* parent) {
    const auto chosen = kind_ == Kind::Open ? dialogs.GetOpenFileName(parent, fileName_)
                                            : dialogs.GetSaveFileName(parent, fileName_);
    if (!chosen)
        return false;
    fileName_ = *chosen;
    return true;
}

} // namespace zarvok
