#include "app/WindowJobObserver.h"

#include "platform/Gauge.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"

#include <QTabWidget>

namespace zarvok {

void WindowJobObserver::Progress(std::int64_t doneKb, std::int64_t totalKb) {
    Gauge& gauge = *parts_.gauge;
    if (gauge.MaxValue() != totalKb)
        gauge.SetMaxValue(totalKb);
    gauge.SetProgress(doneKb);
}

bool WindowJobObserver::Ask(const Question& question) {
    const QString text = QString::fromStdString(question.Text());
    if (question.IsYesNo())
        return parts_.dialogs->MessageDlg(parts_.window, text, DialogKind::Warning,
                                          DialogButtons::YesNo);
    return parts_.dialogs->MessageBox(parts_.window, text,
                                      QString::fromStdString(question.Caption()), true);
}

void WindowJobObserver::Message(const std::string& text, MessageKind kind) {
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
    parts_.target->SetName(piece);
    parts_.mergeList->AddName(piece);
}

void WindowJobObserver::PieceCompleted(const std::string&) {
    if (parts_.pages->currentWidget() != parts_.mergePage)
        parts_.pages->setCurrentWidget(parts_.mergePage);
    // Set after every piece: unchanged, it costs no repaint.
    if (parts_.output->Name() != source_)
        parts_.output->SetName(source_);
}

void WindowJobObserver::ProcessEvents() {
    // A split asks after every piece as well; hundreds of pieces a second would
    // each cost a repaint, so events wait for the interval like the chunks do.
    const auto now = Clock::now();
    if (processed_ && now - last_ < parts_.eventInterval)
        return;
    processed_ = true;
    last_ = now;
    parts_.processEvents();
}

std::chrono::milliseconds WindowJobObserver::EventInterval() const {
    return parts_.eventInterval;
}

bool WindowJobObserver::CancelRequested() const {
    return parts_.cancelRequested();
}

} // namespace zarvok
