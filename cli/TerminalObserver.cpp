#include "cli/TerminalObserver.h"

#include "cli/TerminalText.h"
#include "platform/LocaleText.h"
#include "platform/PathNames.h"
#include "platform/Translate.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace zarvok::cli {

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) {
    interrupted = 1;
}

} // namespace

TerminalObserver::TerminalObserver(AnswerMode mode, ProgressMode progress, bool quiet)
    : progress_(progress), questions_(mode), quiet_(quiet) {}

void TerminalObserver::Report(const std::string& text) {
    if (text.starts_with("zarvok-cli:") || label_.empty())
        Line(text);
    else
        Line("zarvok-cli: " + label_ + ": " + text);
}

void TerminalObserver::Line(const std::string& text) {
    progress_.Clear();
    std::fputs(ForTerminal(QuoteControlCharacters(text) + "\n").c_str(), stderr);
    std::fflush(stderr);
}

void TerminalObserver::Progress(std::int64_t doneKb, std::int64_t totalKb) {
    // A job's last chunk may be counted past a total given in whole KB.
    if (totalKb > 0 && doneKb > totalKb)
        doneKb = totalKb;
    if (doneKb != lastDoneKb_) {
        lastDoneKb_ = doneKb;
        ++progressMoves_;
    }
    progress_.Update(doneKb, totalKb);
}

void TerminalObserver::PieceStarted(const std::string& piece) {
    progress_.PieceStarted(piece);
}

void TerminalObserver::Notice(const std::string& text) {
    if (quiet_)
        heldNotices_.push_back(text);
    else
        Report(text);
}

void TerminalObserver::Finish(bool done) {
    progress_.Finish();
    if (!done) {
        for (const std::string& text : heldNotices_)
            Report(text);
    }
    heldNotices_.clear();
}

bool TerminalObserver::Ask(const Question& question) {
    progress_.Clear();
    // A new piece's name at every retry is no sign of progress; moved bytes are.
    const bool unchanged =
        lastQuestion_ == question && progressMoves_ == progressMovesAtLastQuestion_;
    lastQuestion_ = question;
    progressMovesAtLastQuestion_ = progressMoves_;
    const std::string caption = question.Caption();
    std::string text = caption.empty() ? question.Text() : caption + ": " + question.Text();
    // The join writes a new file in place of one of that name: say so before the answer.
    struct stat st {};
    if (question.kind == Question::Kind::ConfirmMerge && label_ == "join" &&
        ::lstat(question.subject.c_str(), &st) == 0)
        text += TrFormat(" ({0} exists and will be replaced)", {question.subject});
    const bool yes = questions_.Ask(
        text, question.IsYesNo() ? QuestionKind::YesNo : QuestionKind::OkCancel, unchanged);
    progress_.Paused();
    return yes;
}

std::optional<std::string> TerminalObserver::AskWhere(const Question& question) {
    progress_.Clear();
    // The choices in brackets stay as they are in every language, as [y/n] does.
    const std::string text = question.Caption() + ": " + question.Text() + " " +
                             Tr("Type the folder, or press Enter to look again; Ctrl-D cancels.") +
                             " [DIR/Enter/Ctrl-D]";
    std::optional<std::string> answer = questions_.AskText(text);
    progress_.Paused();
    // "cancel" cancels, unless a folder has that name.
    struct stat st {};
    if (answer && (*answer == "c" || *answer == "cancel") && ::stat(answer->c_str(), &st) != 0)
        return std::nullopt;
    // The shell would have expanded it on a command line.
    if (const char* home = std::getenv("HOME"); answer && home && answer->rfind("~/", 0) == 0)
        answer = home + answer->substr(1);
    return answer;
}

void TerminalObserver::Message(const std::string& text, MessageKind kind) {
    if (kind == MessageKind::Notice)
        Notice(SpacedAfterLabel(text));
    else
        Report(WithoutErrorWord(SpacedAfterLabel(text)));
}

void TerminalObserver::ChecksumFileWritten(const std::string& path) {
    Notice(TrFormat("checksums of the pieces in {0}", {path}));
}

void TerminalObserver::RecoveryFilesWritten(const std::vector<std::string>& paths) {
    Notice(TrFormat("recovery files of the pieces: {0}", {JoinNames(paths)}));
}

bool TerminalObserver::CancelRequested() const {
    return InterruptRequested();
}

bool TerminalObserver::InterruptRequested() {
    return interrupted != 0;
}

void TerminalObserver::InstallInterruptCancel() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND; // no SA_RESTART: a question waiting for input ends too
    // A closed terminal (SIGHUP) or a kill (SIGTERM) stops the job as Ctrl-C does,
    // so it ends the way a cancel does and leaves what a cancel leaves.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

} // namespace zarvok::cli
