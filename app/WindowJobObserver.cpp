/*
 * Carries a job's reports to the widgets and callbacks in parts_. Message parks an error in
 * heldError_ instead of showing it, and the progress, question, message and piece reports show it
 * before their own work, so boxes keep the order of the reports. Progress and EndCheck share
 * checking_ to put up and clear the status word. What a split wrote gathers in written_ until
 * ShowSplitWritten turns it into one box.
 */
#include "app/WindowJobObserver.h"

#include "engine/RecoveryTexts.h"
#include "platform/Gauge.h"
#include "platform/PathNames.h"
#include "platform/Translate.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"

#include <QTabWidget>

namespace zarvok {

namespace {

// True only when the text begins with the phrase: rfind from position 0 can match nowhere else,
// and details may follow it.
bool IsNotEnoughRecovery(const std::string& text) {
    return text.rfind(texts::NotEnoughRecoveryText(), 0) == 0;
}

std::string PiecesRebuildable(std::uint32_t blocks) {
    // One recovery block a piece.
    return blocks == 1 ? Tr("they can rebuild 1 missing or damaged piece")
                       : TrFormat("they can rebuild up to {0} missing or damaged pieces",
                                  {std::to_string(blocks)});
}

} // namespace

WindowJobObserver::~WindowJobObserver() {
    // A box from a destructor: nothing it throws may leave it.
    try {
        ShowHeldError();
        EndCheck();
    } catch (...) {
    }
}

void WindowJobObserver::Progress(std::int64_t doneKb, std::int64_t totalKb) {
    ShowHeldError();
    // checking_ keeps the word from being set again at each report. It becomes true only when
    // showStatus is set, which is why EndCheck calls showStatus untested.
    if (parts_.checksBeforeConfirm && !checking_ && parts_.showStatus) {
        checking_ = true;
        parts_.showStatus(Tr("Checking"));
    }
    Gauge& gauge = *parts_.gauge;
    if (gauge.MaxValue() != totalKb)
        gauge.SetMaxValue(totalKb);
    gauge.SetProgress(doneKb);
    // The fraction uses the value read back from the gauge: 512 of 2048 gives 0.25. A total of 0
    // gives 0.0 instead of dividing by zero.
    if (parts_.reportProgress)
        parts_.reportProgress(totalKb > 0 ? double(gauge.Progress()) / double(totalKb) : 0.0);
}

void WindowJobObserver::EndCheck() {
    if (!checking_)
        return;
    checking_ = false;
    parts_.showStatus({});
}

bool WindowJobObserver::Ask(const Question& question) {
    ShowHeldError();
    if (question.kind == Question::Kind::ConfirmMerge ||
        question.kind == Question::Kind::ConfirmRepair) {
        // Cleared for good, so progress after this question counts as the job's own and doesn't
        // bring the word back.
        parts_.checksBeforeConfirm = false;
        EndCheck();
    }
    const QString text = QString::fromStdString(question.Text());
    if (question.IsYesNo())
        return parts_.dialogs->MessageDlg(parts_.window, text, DialogKind::Warning,
                                          DialogButtons::YesNo);
    return parts_.dialogs->MessageBox(parts_.window, text,
                                      QString::fromStdString(question.Caption()), true);
}

std::optional<std::string> WindowJobObserver::AskWhere(const Question& question) {
    ShowHeldError();
    // Unlike Ask, this leaves checksBeforeConfirm alone: if the check goes on after the folder is
    // chosen, the next progress shows the word again.
    EndCheck();
    const auto folder =
        parts_.dialogs->AskForFolder(parts_.window, QString::fromStdString(question.Text()),
                                     QString::fromStdString(question.Caption()));
    if (!folder)
        return std::nullopt;
    return folder->toStdString();
}

void WindowJobObserver::Message(const std::string& text, MessageKind kind) {
    // Error A followed by the not-enough text B gives one warning, "A", line break, "B". Error A
    // followed by error C shows A at once and holds C.
    if (heldError_ && IsNotEnoughRecovery(text)) {
        const std::string both = *heldError_ + "\n" + text;
        heldError_.reset();
        ShowBox(both, MessageKind::Damaged);
        return;
    }
    ShowHeldError();
    if (IsNotEnoughRecovery(text))
        ShowBox(text, MessageKind::Damaged);
    else if (kind == MessageKind::Error)
        heldError_ = text;
    else
        ShowBox(text, kind);
}

void WindowJobObserver::ShowHeldError() {
    if (!heldError_)
        return;
    const std::string text = std::move(*heldError_);
    // Emptied before the box opens, so a report arriving meanwhile, or the destructor after a
    // throw, can't show the same error twice.
    heldError_.reset();
    ShowBox(text, MessageKind::Error);
}

void WindowJobObserver::ShowBox(const std::string& text, MessageKind kind) {
    if (kind == MessageKind::Notice)
        parts_.dialogs->MessageDlg(parts_.window, QString::fromStdString(text),
                                   DialogKind::Information, DialogButtons::Ok);
    else if (kind == MessageKind::Damaged)
        parts_.dialogs->MessageDlg(parts_.window, QString::fromStdString(text), DialogKind::Warning,
                                   DialogButtons::Ok);
    else
        parts_.dialogs->ShowMessage(parts_.window, QString::fromStdString(text));
}

void WindowJobObserver::PieceStarted(const std::string& piece) {
    ShowHeldError();
    // A piece named again after a failed creation counts once.
    if (written_.pieces == 0 || piece != written_.lastPiece) {
        // The old count is tested, so only the first piece sets firstPiece. Starts a, a, b leave a
        // count of 2, first a, last b.
        if (written_.pieces++ == 0)
            written_.firstPiece = piece;
        written_.lastPiece = piece;
    }
    parts_.target->SetName(piece);
    parts_.mergeList->AddName(piece);
}

void WindowJobObserver::PieceCompleted(const std::string&) {
    ShowHeldError();
    if (parts_.pages->currentWidget() != parts_.mergePage)
        parts_.pages->setCurrentWidget(parts_.mergePage);
    // Set after every piece: unchanged, it costs no repaint.
    if (parts_.output->Name() != source_)
        parts_.output->SetName(source_);
}

// Only records the path. A held error stays held here and in RecoveryFilesWritten, so neither
// report parts it from a not-enough message.
void WindowJobObserver::ChecksumFileWritten(const std::string& path) {
    written_.checksumFile = path;
}

void WindowJobObserver::RecoveryFilesWritten(const std::vector<std::string>& paths) {
    written_.recoveryFiles = paths;
}

// Without recovery files no summary appears, though a held error is still shown first.
void WindowJobObserver::ShowSplitWritten(std::uint32_t recoveryBlocks) {
    ShowHeldError();
    if (written_.recoveryFiles.empty())
        return;
    std::string text =
        written_.pieces == 1
            ? TrFormat("Split into 1 piece: {0}", {FileNameOf(written_.firstPiece)})
            : TrFormat("Split into {0} pieces: {1} to {2}",
                       {std::to_string(written_.pieces), FileNameOf(written_.firstPiece),
                        FileNameOf(written_.lastPiece)});
    if (!written_.checksumFile.empty())
        text += "\n" + TrFormat("Checksum file: {0}", {FileNameOf(written_.checksumFile)});
    std::string recovery;
    // The separator goes before every name but the first: x and y become "x, y".
    for (const std::string& path : written_.recoveryFiles)
        recovery += (recovery.empty() ? "" : ", ") + FileNameOf(path);
    text +=
        "\n" + TrFormat("Recovery files: {0}; {1}", {recovery, PiecesRebuildable(recoveryBlocks)});
    ShowBox(text, MessageKind::Notice);
}

// Called without a test, as is cancelRequested, so both must be set; showStatus and reportProgress
// may stay empty.
void WindowJobObserver::ProcessEvents() {
    parts_.processEvents();
}

std::chrono::milliseconds WindowJobObserver::EventInterval() const {
    return parts_.eventInterval;
}

bool WindowJobObserver::CancelRequested() const {
    return parts_.cancelRequested();
}

} // namespace zarvok
