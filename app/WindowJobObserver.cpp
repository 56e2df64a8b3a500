#include "app/WindowJobObserver.h"

#include "app/MainWindow.h"
#include "platform/Gauge.h"

namespace zarvok {

void WindowJobObserver::Progress(std::int64_t doneKb, std::int64_t totalKb) {
    if (gauge_.MaxValue() != totalKb)
        gauge_.SetMaxValue(totalKb);
    gauge_.SetProgress(doneKb);
}

bool WindowJobObserver::Ask(const Question& question) {
    if (question.IsYesNo())
        return window_.askYesNo(question.Text());
    return window_.askOkCancel(question.Text(), question.Caption());
}

void WindowJobObserver::Message(const std::string& text, MessageKind kind) {
    if (kind == MessageKind::Notice)
        window_.showNotice(text);
    else
        window_.showMessage(text);
}

void WindowJobObserver::PieceStarted(const std::string& piece) {
    window_.setTargetName(piece);
    window_.addToMergeList(piece);
}

void WindowJobObserver::PieceCompleted(const std::string&) {
    window_.showMergePage();
    window_.setOutputName(source_);
}

void WindowJobObserver::ProcessEvents() {
    // A split asks after every piece as well; hundreds of pieces a second would
    // each cost a repaint, so events wait for the interval like the chunks do.
    const auto now = Clock::now();
    if (processed_ && now - last_ < window_.eventInterval())
        return;
    processed_ = true;
    last_ = now;
    window_.processEvents();
}

std::chrono::milliseconds WindowJobObserver::EventInterval() const {
    return window_.eventInterval();
}

bool WindowJobObserver::CancelRequested() const {
    return window_.cancelRequested();
}

} // namespace zarvok
