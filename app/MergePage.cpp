// The merge page: the merge list, the output name and the merge command.
#include "app/MainWindow.h"
#include "app/WindowJobObserver.h"
#include "engine/EngineTexts.h"
#include "engine/Jobs.h"
#include "engine/PieceNames.h"
#include "engine/Series.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"
#include "platform/qt/FileNames.h"

namespace zarvok {

namespace {

const QString kListHint = QStringLiteral("按鼠标右键弹出菜单");

} // namespace

void MainWindow::applyOutputNameRule() {
    if (mergeList_->count() > 0)
        outputEdit_->SetName(RestoreSourceName(mergeList_->NameAt(0)));
}

void MainWindow::addFiles() {
    if (openDialog_.Execute(dialogs_, this))
        mergeList_->AddName(EncodeName(openDialog_.FileName()));
    mergeList_->setToolTip(kListHint);
    applyOutputNameRule();
}

void MainWindow::addSeries() {
    if (openDialog_.Execute(dialogs_, this)) {
        std::string reason;
        const std::string piece = EncodeName(openDialog_.FileName());
        if (const auto series = FindSeries(piece, reason)) {
            for (const std::string& name : series->pieces)
                mergeList_->AddName(name);
            if (!series->missing.empty())
                showMessage(texts::SeriesIncomplete(NamesOfNumbers(series->base, series->missing)));
        } else {
            showMessage(texts::kCannotJoin + texts::NameAndReason(piece, reason));
        }
    }
    mergeList_->setToolTip(kListHint);
    applyOutputNameRule();
}

void MainWindow::removeSelected() {
    // Downward, so the indices still to visit stay valid.
    for (int i = mergeList_->count() - 1; i >= 0; --i)
        if (mergeList_->item(i)->isSelected())
            delete mergeList_->takeItem(i);
    mergeList_->setToolTip(kListHint);
    applyOutputNameRule();
}

void MainWindow::toggleSorting() {
    // The menu item has already turned its own check mark over.
    mergeList_->SetSorted(!mergeList_->Sorted());
    mergeList_->setToolTip(kListHint);
    applyOutputNameRule();
}

void MainWindow::mergeSelectionChanged() {
    if (mergeList_->count() == 0) {
        mergeList_->setToolTip(kListHint);
        return;
    }
    // Downward, so the hint ends as the selected item with the lowest index.
    for (int i = mergeList_->count() - 1; i >= 0; --i)
        if (mergeList_->item(i)->isSelected())
            mergeList_->setToolTip(mergeList_->item(i)->text());
}

void MainWindow::outputNameChanged() {
    outputEdit_->setToolTip(outputEdit_->text());
}

void MainWindow::pickOutput() {
    if (saveDialog_.Execute(dialogs_, this))
        outputEdit_->setText(saveDialog_.FileName());
}

void MainWindow::startMerge() {
    if (operationRunning())
        return;
    const OperationScope running(*this, Job::Merge);
    // The list and the output as they are now: editing them meanwhile changes nothing.
    const MergeRequest request{mergeList_->Names(), outputEdit_->Name(), true};
    WindowJobObserver observer(jobParts(mergeProgress_));
    MergeFiles(request, observer, files_);
}

void MainWindow::cancelRunningMerge() {
    if (runningJob_ == Job::Merge)
        cancelRequested_ = true;
}

} // namespace zarvok
