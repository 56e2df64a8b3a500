#include "FakeObserver.h"

#include <gtest/gtest.h>

namespace zarvok::test {

void FakeObserver::Answer(bool yes, std::function<void()> action) {
    answers_.push_back({yes, std::move(action)});
}

std::vector<std::int64_t> FakeProgress::Totals() const {
    std::vector<std::int64_t> totals;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const auto [done, total] = calls[i];
        const bool restart = i == 0 || calls[i - 1].first != 0 || calls[i - 1].second != total;
        if (done == 0 && restart)
            totals.push_back(total);
    }
    return totals;
}

void FakeObserver::Progress(std::int64_t doneKb, std::int64_t totalKb) {
    progress.calls.emplace_back(doneKb, totalKb);
    progress.total = totalKb;
    progress.done = doneKb;
}

bool FakeObserver::Ask(const Question& question) {
    questions.push_back(question);
    if (question.IsYesNo())
        boxes.push_back({BoxKind::Dialog, question.Text(), question.Caption(), MsgDlgType::Warning,
                         MsgDlgButtons::YesNo});
    else
        boxes.push_back({BoxKind::OkCancel, question.Text(), question.Caption(),
                         MsgDlgType::Information, MsgDlgButtons::Ok});
    return NextAnswer();
}

void FakeObserver::AnswerWhere(std::optional<std::string> folder, std::function<void()> action) {
    canAskWhere_ = true;
    whereAnswers_.push_back({std::move(folder), std::move(action)});
}

std::optional<std::string> FakeObserver::AskWhere(const Question& question) {
    questions.push_back(question);
    boxes.push_back({BoxKind::OkCancel, question.Text(), question.Caption(),
                     MsgDlgType::Information, MsgDlgButtons::Ok});
    if (whereAnswers_.empty()) {
        ADD_FAILURE() << "unexpected question: " << question.Text();
        return std::nullopt;
    }
    ScriptedWhere next = std::move(whereAnswers_.front());
    whereAnswers_.pop_front();
    if (next.action)
        next.action();
    return next.folder;
}

void FakeObserver::Message(const std::string& text, MessageKind kind) {
    if (kind == MessageKind::Notice)
        boxes.push_back({BoxKind::Dialog, text, "", MsgDlgType::Information, MsgDlgButtons::Ok});
    else if (kind == MessageKind::Damaged)
        boxes.push_back({BoxKind::Dialog, text, "", MsgDlgType::Warning, MsgDlgButtons::Ok});
    else
        boxes.push_back({BoxKind::Message, text, "", MsgDlgType::Information, MsgDlgButtons::Ok});
}

// An unexpected question fails the test and is cancelled, so no loop runs on.
bool FakeObserver::NextAnswer() {
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: " << boxes.back().text;
        return false;
    }
    Scripted next = std::move(answers_.front());
    answers_.pop_front();
    if (next.action)
        next.action();
    return next.yes;
}

void FakeObserver::PieceStarted(const std::string& piece) {
    listItems.push_back(piece);
    events.push_back("started:" + piece);
}

void FakeObserver::PieceCompleted(const std::string& piece) {
    events.push_back("completed:" + piece);
}

void FakeObserver::ProcessEvents() {
    ++pumps;
    if (onPump)
        onPump();
}

std::vector<std::string> FakeObserver::BoxTexts() const {
    std::vector<std::string> texts;
    for (const Box& box : boxes)
        texts.push_back(box.text);
    return texts;
}

} // namespace zarvok::test
