#include "app/WindowJobObserver.h"

#include "app/dragdrop.h"
#include "platform/Gauge.h"

namespace zarvok {

void WindowJobObserver::Progress(std::int64_t doneKb, std::int64_t totalKb) {
    if (gauge_.MaxValue() != totalKb)
        gauge_.SetMaxValue(totalKb);
    gauge_.SetProgress(doneKb);
}

bool WindowJobObserver::Ask(const Question& question) {
    if (question.IsYesNo())
        return window_.MessageDlg(question.Text(), TForm1::MsgDlgType::Warning,
                                  TForm1::MsgDlgButtons::YesNo);
    return window_.MessageBoxOkCancel(question.Text(), question.Caption());
}

void WindowJobObserver::Message(const std::string& text, MessageKind kind) {
    if (kind == MessageKind::Notice)
        window_.MessageDlg(text, TForm1::MsgDlgType::Information, TForm1::MsgDlgButtons::Ok);
    else
        window_.ShowMessage(text);
}

void WindowJobObserver::PieceStarted(const std::string& piece) {
    window_.SetSaveEditText(piece);
    window_.AddListItem(piece);
}

void WindowJobObserver::PieceCompleted(const std::string&) {
    window_.ShowMergePage();
    window_.SetCopyEditText(source_);
}

void WindowJobObserver::ProcessEvents() {
    window_.ProcessMessages();
}

std::chrono::milliseconds WindowJobObserver::EventInterval() const {
    return window_.EventInterval();
}

bool WindowJobObserver::CancelRequested() const {
    return window_.CancelMerge();
}

} // namespace zarvok
