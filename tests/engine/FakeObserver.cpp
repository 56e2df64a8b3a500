/*
 * Plays the front end's part from a script: a question takes the front entry of its queue, runs
 * that entry's action and returns its answer. Questions and messages go into texts_ in the order
 * they come, besides their own typed lists, so a test can check the whole exchange or one kind.
 * Answers must be queued before the job asks, since an empty queue fails the test and cancels.
 */
#include "FakeObserver.h"

#include <gtest/gtest.h>

namespace zarvok {

// GoogleTest finds this by argument-dependent lookup, so it must stay in Question's namespace.
void PrintTo(const Question& question, std::ostream* os) {
    *os << question.Text();
}

} // namespace zarvok

namespace zarvok::test {

void FakeObserver::Answer(bool yes, std::function<void()> action) {
    answers_.push_back({yes, std::move(action)});
}

std::vector<std::int64_t> FakeProgress::Totals() const {
    std::vector<std::int64_t> totals;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const auto [done, total] = calls[i];
        // A repeated report of 0 done with the same total counts once. Calls (0,5), (0,5), (3,5),
        // (0,5) give {5, 5}: the second follows a 0 with the same total, the fourth follows moved
        // bytes.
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
    texts_.push_back(question.Text());
    return NextAnswer(question);
}

void FakeObserver::AnswerWhere(std::optional<std::string> folder, std::function<void()> action) {
    canAskWhere_ = true;
    whereAnswers_.push_back({std::move(folder), std::move(action)});
}

std::optional<std::string> FakeObserver::AskWhere(const Question& question) {
    questions.push_back(question);
    texts_.push_back(question.Text());
    if (whereAnswers_.empty()) {
        ADD_FAILURE() << "unexpected question: " << question.Text();
        return std::nullopt;
    }
    // The entry leaves the queue before its action runs, so a question asked from within the
    // action gets the next one.
    ScriptedWhere next = std::move(whereAnswers_.front());
    whereAnswers_.pop_front();
    if (next.action)
        next.action();
    return next.folder;
}

void FakeObserver::Message(const std::string& text, MessageKind kind) {
    said.push_back({text, kind});
    texts_.push_back(text);
}

// An unexpected question fails the test and is cancelled, so no loop runs on.
bool FakeObserver::NextAnswer(const Question& question) {
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: " << question.Text();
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

void PrintTo(const Said& said, std::ostream* os) {
    switch (said.kind) {
    case MessageKind::Error:
        *os << "Error: ";
        break;
    case MessageKind::Damaged:
        *os << "Damaged: ";
        break;
    case MessageKind::Notice:
        *os << "Notice: ";
        break;
    }
    *os << said.text;
}

} // namespace zarvok::test
