// Files dropped on the window: each name goes to the field of its band.
#include "app/MainWindow.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"

#include <QPointF>
#include <QTabWidget>

namespace zarvok {

DropField MainWindow::dropFieldAt(const QPointF& posInWindow) const {
    const QWidget* page = pages_->currentWidget();
    if (page == nullptr)
        return DropField::None;
    const ShownPage shown = page == mergePage_ ? ShownPage::Merge : ShownPage::Cut;
    return DropFieldAt(shown, DropDistance(*this, *page, posInWindow));
}

void MainWindow::putDroppedName(DropField field, const std::string& name) {
    switch (field) {
    case DropField::SourceName:
        // The change chain derives the target name before the size is read.
        sourceEdit_->SetName(name);
        probeSourceSize();
        break;
    case DropField::TargetName:
        targetEdit_->SetName(name);
        break;
    case DropField::MergeList:
        mergeList_->AddName(name);
        applyOutputNameRule();
        break;
    case DropField::OutputName:
        outputEdit_->SetName(name);
        break;
    case DropField::None:
        break;
    }
}

} // namespace zarvok
