// The merge page: the merge list, the output name and the merge command.
#include "app/MainWindow.h"
#include "app/WindowJobObserver.h"
#include "engine/EngineTexts.h"
#include "engine/Jobs.h"
#include "engine/series/KnownSeries.h"
#include "engine/series/PieceNames.h"
#include "engine/series/SeriesRecovery.h"
#include "platform/PathNames.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"
#include "platform/qt/FileNames.h"
#include "platform/qt/QtTranslate.h"

#include <algorithm>

namespace zarvok {

namespace {

const QString kListHint = TrQ("Right-click for the menu");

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
    std::optional<std::string> rebuilt;
    std::string firstPiece;
    if (openDialog_.Execute(dialogs_, this)) {
        const std::string piece = EncodeName(openDialog_.FileName());
        if (const Expected<KnownSeries> known = KnowSeries(files_, {piece})) {
            // Pieces the list holds already are not listed twice.
            const std::vector<std::string> listed = mergeList_->Names();
            for (const std::string& name : known->series.pieces)
                if (std::find(listed.begin(), listed.end(), name) == listed.end())
                    mergeList_->AddName(name);
            tellMissingPieces(*known);
            if (!known->series.pieces.empty())
                firstPiece = known->series.pieces.front();
            rebuilt = known->OutputName();
        } else {
            showMessage(texts::CannotJoinText() + texts::Describe(known.Error()));
        }
    }
    mergeList_->setToolTip(kListHint);
    applyOutputNameRule();
    // The file the series rebuilds, never one of its pieces: with a piece as the
    // output the merge would append the rest onto it in place.
    if (rebuilt && mergeList_->count() > 0 && mergeList_->NameAt(0) == firstPiece)
        outputEdit_->SetName(*rebuilt);
}

void MainWindow::tellMissingPieces(const KnownSeries& known) {
    if (known.series.missing.empty())
        return;
    std::string text = texts::SeriesIncomplete(known.series.NamesOf(known.series.missing));
    const FoundRecovery found = FindSeriesRecovery(files_, known);
    text += found.recovery ? texts::RecoveryMayRebuild(found.recovery->PiecesItCanRebuild())
                           : std::string(texts::NoRecoveryToRebuildText());
    showMessage(text);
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
    // A list that is one whole series, in any order, is joined as one: checked,
    // rebuilt where it can be, never a wrong file under the output's name.
    const MergeRequest request{.items = mergeList_->Names(),
                               .output = outputEdit_->Name(),
                               .verify = true,
                               .joinWholeSeries = true};
    WindowJobObserver observer(jobParts(mergeProgress_));
    MergeFiles(request, observer, files_);
}

void MainWindow::cancelRunningMerge() {
    if (runningJob_ == Job::Merge)
        cancelRequested_ = true;
}

} // namespace zarvok
