#pragma once

#include "cli/ProgressBar.h"
#include "cli/TerminalQuestions.h"
#include "engine/JobObserver.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarvok::cli {

// A job on a terminal: messages go to stderr with control characters quoted,
// questions go to TerminalQuestions, progress to one progress bar.
class TerminalObserver : public JobObserver {
public:
    TerminalObserver(AnswerMode mode, bool showProgress);

    void Progress(std::int64_t doneKb, std::int64_t totalKb) override;
    bool Ask(const Question& question) override;
    void Message(const std::string& text, MessageKind kind) override;
    void ChecksumFileWritten(const std::string& path) override;
    void RecoveryFilesWritten(const std::vector<std::string>& paths) override;
    // True once Ctrl-C was pressed (see InstallInterruptCancel).
    bool CancelRequested() const override;

    // Whether a Cancel came from the program, not from a person (TerminalQuestions).
    bool QuestionRefused() const { return questions_.Refused(); }

    void SetProgressLabel(const std::string& label) { progressBar_.SetLabel(label); }
    // Prints a line of our own on stderr, clearing the progress bar first.
    void Report(const std::string& text);

    // Ctrl-C then cancels a running merge (between chunks); a second one ends the
    // program at once.
    static void InstallInterruptCancel();

private:
    ProgressBar progressBar_;
    TerminalQuestions questions_;
    // What tells a question asked again after the job moved on from one asked
    // again with nothing changed: the question and the progress when it was asked.
    std::optional<Question> lastQuestion_;
    std::uint64_t progressMoves_ = 0;
    std::uint64_t progressMovesAtLastQuestion_ = 0;
    std::int64_t lastDoneKb_ = -1;
};

} // namespace zarvok::cli
