#pragma once

#include "platform/FileHandle.h"

#include <optional>
#include <string>

namespace zarvok::cli {

// How the engines' questions are answered.
enum class AnswerMode {
    Ask,       // on the terminal, when there is one; Cancel when there is none
    AlwaysYes, // OK / Yes without asking (--yes)
};

enum class QuestionKind { OkCancel, YesNo };

// Asks the jobs' questions on the controlling terminal (or on stdin when it is a
// terminal), and answers them itself when no person can. An unattended run never
// loops: a question that comes back with nothing changed is answered Cancel once it
// has been answered OK kMaxUnattendedRepeats times in a row.
class TerminalQuestions {
public:
    static constexpr int kMaxUnattendedRepeats = 3;

    explicit TerminalQuestions(AnswerMode mode);

    // Prints the question on stderr (and on the terminal, if stderr is not it) and
    // returns true for OK / Yes. askedAgainUnchanged: the same question as last
    // time, and the job has not moved since.
    bool Ask(const std::string& question, QuestionKind kind, bool askedAgainUnchanged);

    // Whether a person can be asked: a terminal, and no --yes.
    bool CanAskPerson() const { return mode_ == AnswerMode::Ask && inFd_ >= 0; }
    // Prints the question and reads a line of text for an answer; nullopt at the
    // end of input or on Ctrl-C. Only when CanAskPerson.
    std::optional<std::string> AskText(const std::string& question);

    // Whether a question was answered Cancel by the program itself, as nobody could
    // be asked or the job did not move: a refusal, not a person's choice.
    bool Refused() const { return refused_; }

private:
    bool AskPerson(const std::string& prompt, QuestionKind kind);
    bool AnswerUnattended(const std::string& prompt, QuestionKind kind, bool askedAgainUnchanged);
    void Say(const std::string& text);

    AnswerMode mode_;
    FileHandle ownTerminal_; // /dev/tty, when it could be opened
    int inFd_ = -1;          // where answers are read, -1 without a terminal
    int outFd_ = -1;         // where prompts go
    bool stderrIsPrompt_ = false;
    bool refused_ = false;
    int repeats_ = 0;
};

} // namespace zarvok::cli
