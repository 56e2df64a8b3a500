#include "cli/TerminalObserver.h"

#include "cli/TerminalText.h"
#include "platform/Translate.h"

#include <csignal>
#include <cstdio>
#include <string>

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
    progress_.Clear();
    std::fputs(QuoteControlCharacters(text).c_str(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void TerminalObserver::Progress(std::int64_t doneKb, std::int64_t totalKb) {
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
    const std::string text = caption.empty() ? question.Text() : caption + ": " + question.Text();
    const bool yes = questions_.Ask(
        text, question.IsYesNo() ? QuestionKind::YesNo : QuestionKind::OkCancel, unchanged);
    progress_.Paused();
    return yes;
}

void TerminalObserver::Message(const std::string& text, MessageKind kind) {
    if (kind == MessageKind::Notice)
        Notice(text);
    else
        Report(text);
}

void TerminalObserver::ChecksumFileWritten(const std::string& path) {
    Notice(TrFormat("zarvok-cli: checksums of the pieces in {0}", {path}));
}

void TerminalObserver::RecoveryFilesWritten(const std::vector<std::string>& paths) {
    std::string names;
    for (const std::string& path : paths)
        names += (names.empty() ? "" : ", ") + path;
    Report(TrFormat("zarvok-cli: recovery files of the pieces: {0}", {names}));
}

bool TerminalObserver::CancelRequested() const {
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
