#pragma once

#include "engine/JobObserver.h"

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace zarvok {
// Questions print as their text in a test's failure.
void PrintTo(const Question& question, std::ostream* os);
} // namespace zarvok

namespace zarvok::test {

// The progress a job reported, as a gauge would hold it.
struct FakeProgress {
    std::int64_t done = 0;
    std::int64_t total = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> calls; // (done, total) as reported
    std::int64_t Progress() const { return done; }
    // The total of every start: a call at 0 done after moved bytes or with another total.
    std::vector<std::int64_t> Totals() const;
};

// A message the job gave, as the engine said it.
struct Said {
    std::string text;
    MessageKind kind = MessageKind::Error;
    friend bool operator==(const Said&, const Said&) = default;
};
void PrintTo(const Said& said, std::ostream* os);

// A front end, scripted: questions are answered from a queue, every message,
// question and piece is recorded as the engine reported it, and the event pump
// can run an action of the test's (press cancel, make room).
class FakeObserver : public JobObserver {
public:
    // Queues the answer to the next question (OK/Yes when yes); the action runs
    // while the question is "on screen", before the answer returns.
    void Answer(bool yes, std::function<void()> action = {});

    // Queues where the next missing piece is (AskWhere): a folder, "" to look
    // again, nullopt to cancel; the action runs first (swap the disc). Once one
    // is queued, the observer can be asked where pieces are.
    void AnswerWhere(std::optional<std::string> folder, std::function<void()> action = {});

    void Progress(std::int64_t doneKb, std::int64_t totalKb) override;
    bool Ask(const Question& question) override;
    bool CanAskWhere() const override { return canAskWhere_; }
    std::optional<std::string> AskWhere(const Question& question) override;
    void Message(const std::string& text, MessageKind kind) override;
    void PieceStarted(const std::string& piece) override;
    void PieceCompleted(const std::string& piece) override;
    void ProcessEvents() override;
    std::chrono::milliseconds EventInterval() const override { return eventInterval; }
    bool CancelRequested() const override { return cancelRequested; }

    // The texts of every message and question, in the order they came.
    const std::vector<std::string>& Texts() const { return texts_; }
    // Whether every queued answer was asked for.
    bool AllAnswered() const { return answers_.empty() && whereAnswers_.empty(); }

    // The pieces started, in order ("the merge list" of the window).
    std::vector<std::string> listItems;
    bool cancelRequested = false;
    FakeProgress progress;

    // What the job reported, in order: "started:<piece>", "completed:<piece>".
    std::vector<std::string> events;
    std::vector<Said> said;
    std::vector<Question> questions; // asked by Ask and AskWhere
    int pumps = 0;
    std::function<void()> onPump;
    // Zero: every chunk hands control to the pump, so scripted actions run at once.
    std::chrono::milliseconds eventInterval{0};

private:
    bool NextAnswer(const Question& question);

    struct Scripted {
        bool yes;
        std::function<void()> action;
    };
    std::deque<Scripted> answers_;
    struct ScriptedWhere {
        std::optional<std::string> folder;
        std::function<void()> action;
    };
    std::deque<ScriptedWhere> whereAnswers_;
    bool canAskWhere_ = false;
    std::vector<std::string> texts_;
};

} // namespace zarvok::test
