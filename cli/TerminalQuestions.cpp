/*
 * Puts yes/no and free-text questions to a person on the terminal, or answers them itself when the
 * mode says so or nobody can be reached. The constructor picks the descriptors once, and every
 * later question uses them. Ask then goes one of three ways: the unattended answer, a refusal for
 * want of a terminal, or AskPerson. Only the first two can set refused_, which is how a caller
 * tells the program's Cancel from a person's. When stderr is not where the prompt appears, the
 * question and its answer are repeated there, so a redirected log still shows them.
 */
#include "cli/TerminalQuestions.h"

#include "cli/TerminalText.h"
#include "platform/LocaleText.h"
#include "platform/Translate.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace zarvok::cli {

namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return text;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    // For "  ok\r" first is 2 and the last kept index 3, so 3 - 2 + 1 = 2 characters remain.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

const char* Choices(QuestionKind kind) {
    return kind == QuestionKind::OkCancel ? "[OK/Cancel]" : "[y/n]";
}
const char* Positive(QuestionKind kind) {
    return kind == QuestionKind::OkCancel ? "OK" : "Yes";
}
const char* Negative(QuestionKind kind) {
    return kind == QuestionKind::OkCancel ? "Cancel" : "No";
}

void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Output that cannot be written is dropped silently; the caller goes on to read the answer
        // anyway.
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// One line from fd, without its newline; false at the end of input or on an
// error (an interrupted read included: Ctrl-C answers Cancel).
bool ReadLine(int fd, std::string& line) {
    line.clear();
    char c;
    for (;;) {
        // Reading single bytes leaves everything after the newline for the next reader of the same
        // descriptor. Text cut off by the end of input counts as no answer, even a typed "yes".
        const ssize_t n = ::read(fd, &c, 1);
        if (n <= 0)
            return false;
        if (c == '\n')
            return true;
        line += c;
    }
}

// Whether stderr is the terminal that /dev/tty names: the controlling terminal of
// this session.
bool StderrIsControllingTerminal() {
    return ::isatty(STDERR_FILENO) && ::tcgetsid(STDERR_FILENO) == ::getsid(0);
}

} // namespace

TerminalQuestions::TerminalQuestions(AnswerMode mode) : mode_(mode) {
    if (mode_ != AnswerMode::Ask)
        return;
    // /dev/tty reaches the person even when stdin is redirected; stdin serves only if that fails
    // and it is itself a terminal.
    ownTerminal_ = FileHandle(::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY));
    if (ownTerminal_) {
        inFd_ = outFd_ = ownTerminal_.Fd();
    } else if (::isatty(STDIN_FILENO)) {
        inFd_ = STDIN_FILENO;
        outFd_ = STDERR_FILENO;
    }
    stderrIsPrompt_ = outFd_ == STDERR_FILENO || (ownTerminal_ && StderrIsControllingTerminal());
}

bool TerminalQuestions::Ask(const std::string& question, QuestionKind kind,
                            bool askedAgainUnchanged) {
    const std::string prompt = QuoteControlCharacters(question) + " " + Choices(kind) + " ";
    if (mode_ == AnswerMode::AlwaysYes)
        return AnswerUnattended(prompt, kind, askedAgainUnchanged);
    if (inFd_ < 0) {
        Say(prompt + Negative(kind) +
            TrFormat(" (no terminal to ask; --yes answers {0})", {Positive(kind)}) + "\n");
        refused_ = true;
        return false;
    }
    return AskPerson(prompt, kind);
}

bool TerminalQuestions::AskPerson(const std::string& prompt, QuestionKind kind) {
    for (;;) {
        WriteAll(outFd_, ForTerminal(prompt));
        std::string line;
        if (!ReadLine(inFd_, line)) {
            WriteAll(outFd_, std::string("\n"));
            if (!stderrIsPrompt_)
                Say(prompt + Negative(kind) + Tr(" (no answer)") + "\n");
            return false;
        }
        const std::string answer = Lower(Trimmed(line));
        bool yes;
        // Either pair of words is accepted for both kinds of question. Anything else, an empty
        // line included, prompts again.
        if (answer == "y" || answer == "yes" || answer == "o" || answer == "ok")
            yes = true;
        else if (answer == "n" || answer == "no" || answer == "c" || answer == "cancel")
            yes = false;
        else
            continue;
        if (!stderrIsPrompt_)
            Say(prompt + (yes ? Positive(kind) : Negative(kind)) + "\n");
        return yes;
    }
}

// An empty string means Enter was pressed, while nullopt means input ended or was interrupted;
// callers must keep the two apart.
std::optional<std::string> TerminalQuestions::AskText(const std::string& question) {
    const std::string prompt = QuoteControlCharacters(question) + " ";
    WriteAll(outFd_, ForTerminal(prompt));
    std::string line;
    if (!ReadLine(inFd_, line)) {
        WriteAll(outFd_, std::string("\n"));
        return std::nullopt;
    }
    if (!stderrIsPrompt_)
        Say(prompt + line + "\n");
    return Trimmed(line);
}

bool TerminalQuestions::AnswerUnattended(const std::string& prompt, QuestionKind kind,
                                         bool askedAgainUnchanged) {
    // Counts the yes answers in a row to an unchanged question; any change restarts at 1. Were the
    // limit 3, the fourth request would be refused, which ends a retry loop that --yes would
    // otherwise keep going forever.
    repeats_ = askedAgainUnchanged ? repeats_ + 1 : 1;
    if (repeats_ > kMaxUnattendedRepeats) {
        Say(prompt + Negative(kind) +
            TrFormat(" (asked again with nothing changed after {0} answers {1})",
                     {std::to_string(kMaxUnattendedRepeats), Positive(kind)}) +
            "\n");
        refused_ = true;
        return false;
    }
    Say(prompt + Positive(kind) + " (--yes)\n");
    return true;
}

void TerminalQuestions::Say(const std::string& text) {
    std::fputs(ForTerminal(text).c_str(), stderr);
    std::fflush(stderr);
}

} // namespace zarvok::cli
