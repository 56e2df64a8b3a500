// Files dropped on the window: each name goes to the field of its band.
#include "app/MainWindow.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"

namespace zarvok {

void TForm1::RouteDroppedFile(DropTarget target, const std::string& name) {
    switch (target) {
    case DropTarget::CutEdit:
        // The change chain derives the piece name before the size is read.
        CutEdit->SetName(name);
        ProbeSourceSize();
        break;
    case DropTarget::SaveEdit:
        SaveEdit->SetName(name);
        break;
    case DropTarget::ListBox1:
        AddListItem(name);
        ApplyOutputNameRule();
        break;
    case DropTarget::CopyEdit:
        CopyEdit->SetName(name);
        break;
    case DropTarget::None:
        break;
    }
}

} // namespace zarvok
