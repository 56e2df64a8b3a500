// The merge page: the merge list, the output name and the merge command.
#include "app/dragdrop.h"
#include "engine/PieceNames.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/ListBox.h"

namespace zarvok {

void TForm1::CopyEditChange() {
    CopyEdit->setToolTip(CopyEdit->text());
}

} // namespace zarvok
