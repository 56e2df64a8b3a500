// The merge page: the merge list, the output name and the merge command.
#include "app/MainWindow.h"
#include "engine/Operations.h"
#include "engine/PieceNames.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"
#include "platform/qt/FileNames.h"

namespace zarvok {

namespace {

const QString kListHint = QStringLiteral("按鼠标右键弹出菜单");

} // namespace

void TForm1::ApplyOutputNameRule() {
    if (ListBox1->count() > 0)
        CopyEdit->SetName(RestoreSourceName(ListBox1->NameAt(0)));
}

void TForm1::AddItemClick() {
    if (OpenDialog1.Execute(dialogs_, this))
        ListBox1->AddName(EncodeName(OpenDialog1.FileName()));
    ListBox1->setToolTip(kListHint);
    ApplyOutputNameRule();
}

void TForm1::DeleteItemClick() {
    // Downward, so the indices still to visit stay valid.
    for (int i = ListBox1->count() - 1; i >= 0; --i)
        if (ListBox1->item(i)->isSelected())
            delete ListBox1->takeItem(i);
    ListBox1->setToolTip(kListHint);
    ApplyOutputNameRule();
}

void TForm1::SortFiles1Click() {
    // The menu item has already turned its own check mark over.
    ListBox1->SetSorted(!ListBox1->Sorted());
    ListBox1->setToolTip(kListHint);
    ApplyOutputNameRule();
}

void TForm1::ListBox1Click() {
    if (ListBox1->count() == 0) {
        ListBox1->setToolTip(kListHint);
        return;
    }
    // Downward, so the hint ends as the selected item with the lowest index.
    for (int i = ListBox1->count() - 1; i >= 0; --i)
        if (ListBox1->item(i)->isSelected())
            ListBox1->setToolTip(ListBox1->item(i)->text());
}

void TForm1::CopyEditChange() {
    CopyEdit->setToolTip(CopyEdit->text());
}

void TForm1::SpeedButton6Click() {
    if (SaveDialog1.Execute(dialogs_, this))
        CopyEdit->setText(SaveDialog1.FileName());
}

void TForm1::CopyFiles1Click() {
    if (operationRunning_)
        return;
    const OperationScope running(*this);
    MergeFiles(*this, files_);
}

void TForm1::CancelCopyMenuClick() {
    cancelMerge_ = true;
}

} // namespace zarvok
