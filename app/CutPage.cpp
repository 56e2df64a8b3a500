// The cut page: the source and target names, the sizes and sliders, the two
#include "platform/qt/QtTranslate.h"
// modes and the Go command.
#include "app/MainWindow.h"
#include "app/WindowJobObserver.h"
#include "engine/FileSystem.h"
#include "engine/Jobs.h"
#include "engine/Sizes.h"
#include "engine/series/PieceNames.h"
#include "platform/StrToInt.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/PositionSlider.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <algorithm>
#include <climits>

namespace zarvok {

namespace {

// The default of both size edits and slider positions, and the threshold below
// which a source's size is written into the size edits.
constexpr int kDefaultSizeKb = static_cast<int>(kFloppyPieceKb);

const QString kSplitSizeCaption = TrQ("Piece size (KB):");
const QString kExtractStartCaption = TrQ("Segment start (KB):");
constexpr int kTargetLabelWidth = 132;
const QString kSplitTargetCaption = TrQ("First piece name:");
const QString kExtractTargetCaption = TrQ("Extracted file name:");

// A position two above another, within the slider's range.
int TwoAbove(const PositionSlider& slider, int position) {
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{position} + 2, slider.Max()));
}

} // namespace

void MainWindow::pickSource() {
    if (!openDialog_.Execute(dialogs_, this))
        return;
    sourceEdit_->setText(openDialog_.FileName());
    // Picking the same file again restores its default piece name.
    targetEdit_->SetName(MakePieceName(sourceEdit_->Name()));
    probeSourceSize();
}

void MainWindow::pickTarget() {
    if (saveDialog_.Execute(dialogs_, this))
        targetEdit_->setText(saveDialog_.FileName());
}

void MainWindow::sourceNameChanged() {
    sourceEdit_->setToolTip(sourceEdit_->text());
    targetEdit_->SetName(MakePieceName(sourceEdit_->Name()));
}

void MainWindow::targetNameChanged() {
    targetEdit_->setToolTip(targetEdit_->text());
}

void MainWindow::sizeTextChanged() {
    const QString text = sizeEdit_->text();
    if (text.isEmpty())
        return;
    sizeSlider_->SetPosition(StrToInt(text.toStdString()));
}

void MainWindow::sizeSliderMoved() {
    sizeEdit_->setText(QString::number(sizeSlider_->Position()));
    if (endSlider_->isHidden())
        return;
    // Extract mode: the start never stays at the very end, and the end stays above it.
    if (sizeSlider_->Position() == sizeSlider_->Max())
        sizeSlider_->SetPosition(std::max(sizeSlider_->Max() - 2, 0));
    if (sizeSlider_->Position() >= endSlider_->Position()) {
        endSlider_->SetPosition(TwoAbove(*endSlider_, sizeSlider_->Position()));
        endEdit_->setText(QString::number(endSlider_->Position()));
    }
}

void MainWindow::endSliderMoved() {
    endEdit_->setText(QString::number(endSlider_->Position()));
    if (sizeSlider_->Position() >= endSlider_->Position())
        endSlider_->SetPosition(TwoAbove(*endSlider_, sizeSlider_->Position()));
}

void MainWindow::pageMenuAboutToShow() {
    const bool cutPage = isCutPageInFront();
    cutModeAction_->setEnabled(cutPage);
    extractModeAction_->setEnabled(cutPage);
    goAction_->setEnabled(cutPage && !operationRunning());
    updateSplitOptionStates();
}

void MainWindow::updateSplitOptionStates() {
    // Only a split writes checksum and recovery files.
    const bool splitting = isCutPageInFront() && !extractModeAction_->isChecked();
    checksumsAction_->setEnabled(splitting);
    recoveryAction_->setEnabled(splitting);
}

void MainWindow::showCutMode() {
    setCutMode(false);
}

void MainWindow::showExtractMode() {
    setCutMode(true);
}

void MainWindow::setCutMode(bool extract) {
    (extract ? extractModeAction_ : cutModeAction_)->setChecked(true);
    sizeLabel_->setText(extract ? kExtractStartCaption : kSplitSizeCaption);
    for (QWidget* endOfRange : {static_cast<QWidget*>(endLabel_), static_cast<QWidget*>(endSlider_),
                                static_cast<QWidget*>(endEdit_)})
        endOfRange->setVisible(extract);
    targetLabel_->setText(extract ? kExtractTargetCaption : kSplitTargetCaption);
    // As designed, unless the caption needs more room in this language.
    targetLabel_->resize(std::max(kTargetLabelWidth, targetLabel_->sizeHint().width()),
                         targetLabel_->height());
    goAction_->setText(extract ? TrQ("&Go, extract") : TrQ("&Go, split"));
    // Esc, shown beside it, cancels any running job.
    cancelCutAction_->setText(extract ? TrQ("Ca&ncel the extraction\tEsc")
                                      : TrQ("Ca&ncel the split\tEsc"));
    applyAccessibleNames();
    updateSplitOptionStates();
}

void MainWindow::startCut() {
    if (operationRunning())
        return;
    if (extractModeAction_->isChecked()) {
        if (!askOkCancel(Tr("Extract a segment from the file?"), Tr("Attention...")))
            return;
        // Both numbers must convert before any file is opened.
        const ExtractRequest request{sourceEdit_->Name(), targetEdit_->Name(),
                                     StrToInt(sizeEdit_->text().toStdString()),
                                     StrToInt(endEdit_->text().toStdString())};
        const OperationScope running(*this, Job::Cut);
        WindowJobObserver observer(jobParts(cutProgress_));
        ExtractSegment(request, observer, files_);
        return;
    }
    if (!askOkCancel(Tr("Split the file?"), Tr("Attention...")))
        return;
    // Whole KB in 64 bits: pieces of 2 GB and more work. The split itself refuses
    // a size below 1 KB, with a message, before it opens anything.
    const std::int64_t pieceSizeKb = StrToInt(sizeEdit_->text().toStdString());
    const OperationScope running(*this, Job::Cut);
    WindowJobObserver observer(jobParts(cutProgress_), sourceEdit_->Name());
    const RecoveryAmount recovery{recoveryAction_->isChecked() ? RecoveryAmount::Unit::Percent
                                                               : RecoveryAmount::Unit::None,
                                  kRecoveryPercent};
    const Outcome outcome = SplitFile({.source = sourceEdit_->Name(),
                                       .firstPieceName = targetEdit_->Name(),
                                       .pieceSize = pieceSizeKb * 1024,
                                       .checksums = checksumsAction_->isChecked(),
                                       .recovery = recovery},
                                      observer, files_);
    if (outcome == Outcome::Done)
        observer.ShowSplitWritten(recovery.BlocksFor(observer.Written().pieces));
}

void MainWindow::cancelRunningCut() {
    if (runningJob_ == Job::Cut)
        cancelRequested_ = true;
}

void MainWindow::applySizePreset(int kb) {
    sizeEdit_->setText(QString::number(kb));
}

void MainWindow::probeSourceSize() {
    std::int64_t size = -1;
    if (FileHandle source = files_.OpenRead(sourceEdit_->Name(), ShareMode::Shared)) {
        size = files_.Seek(source, 0, SeekOrigin::End);
        files_.Close(source);
    }
    const std::int64_t sizeKb = std::max<std::int64_t>(size, 0) / 1024;
    sizeSlider_->setToolTip(
        QString::fromStdString(TrFormat("The file holds {0} KB", {std::to_string(sizeKb)})));
    // The sliders count in int; a source beyond their reach stops at the largest.
    const int bound = static_cast<int>(std::min<std::int64_t>(sizeKb, INT_MAX));
    sizeSlider_->SetMax(bound);
    endSlider_->SetMax(bound);
    if (sizeSlider_->Max() < kDefaultSizeKb) {
        sizeEdit_->setText(QString::number(sizeSlider_->Max()));
        endEdit_->setText(QString::number(endSlider_->Max()));
    }
}

} // namespace zarvok
