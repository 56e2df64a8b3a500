#pragma once

#include "cli/ProgressDisplay.h"
#include "cli/TerminalQuestions.h"
#include "engine/JobObserver.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarvok::cli {

// A job on a terminal: messages go to stderr with control characters quoted,
// questions go to TerminalQuestions, progress to a ProgressDisplay. Quiet holds
// the notices back and shows them only if the job does not end done, so a
// failure still comes with everything that explains it.
class TerminalObserver : public JobObserver {
public:
    TerminalObserver(AnswerMode mode, ProgressMode progress, bool quiet);

    void Progress(std::int64_t doneKb, std::int64_t totalKb) override;
    bool Ask(const Question& question) override;
    bool CanAskWhere() const override { return questions_.CanAskPerson(); }
    std::optional<std::string> AskWhere(const Question& question) override;
    void Message(const std::string& text, MessageKind kind) override;
    void PieceStarted(const std::string& piece) override;
    void ChecksumFileWritten(const std::string& path) override;
    void RecoveryFilesWritten(const std::vector<std::string>& paths) override;
    // True once Ctrl-C, SIGTERM or SIGHUP came (see InstallInterruptCancel).
    bool CancelRequested() const override;

    // Whether a Cancel came from the program, not from a person (TerminalQuestions).
    bool QuestionRefused() const { return questions_.Refused(); }

    // The command, named in every message and on the progress line.
    void SetLabel(const std::string& label) {
        label_ = label;
        progress_.SetLabel(label);
    }
    void SetProgressPlan(std::vector<PlannedItem> items) { progress_.SetPlan(std::move(items)); }
    // Prints a message on stderr, clearing the progress line first: every one
    // starts "zarvok-cli: COMMAND: " (added where the text lacks "zarvok-cli:").
    void Report(const std::string& text);
    // Prints a line on stderr as it is (a result line, the hint after a usage error).
    void Line(const std::string& text);
    // A line that is news, not a fault: held back when quiet.
    void Notice(const std::string& text);
    bool Quiet() const { return quiet_; }
    // The job has ended: the last progress line; held notices when it did not
    // end done.
    void Finish(bool done);

    // Ctrl-C, SIGTERM and SIGHUP then cancel a running job (between chunks, or
    // at a question); a second one ends the program at once.
    static void InstallInterruptCancel();
    // Whether one of those signals came.
    static bool InterruptRequested();

private:
    ProgressDisplay progress_;
    TerminalQuestions questions_;
    bool quiet_;
    std::string label_;
    std::vector<std::string> heldNotices_;
    // What tells a question asked again after the job moved on from one asked
    // again with nothing changed: the question and the progress when it was asked.
    std::optional<Question> lastQuestion_;
    std::uint64_t progressMoves_ = 0;
    std::uint64_t progressMovesAtLastQuestion_ = 0;
    std::int64_t lastDoneKb_ = -1;
};

} // namespace zarvok::cli
