#include "cli/TerminalHost.h"

#include "cli/TerminalText.h"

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

TerminalHost::TerminalHost(AnswerMode mode, bool showProgress)
    : progressBar_(showProgress), gauge2_(progressBar_), gauge3_(progressBar_), questions_(mode) {}

void TerminalHost::Report(const std::string& text) {
    progressBar_.Clear();
    std::fputs(QuoteControlCharacters(text).c_str(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void TerminalHost::ShowMessage(const std::string& text) {
    Report(text);
}

bool TerminalHost::MessageBoxOkCancel(const std::string& text, const std::string& caption) {
    return Ask(caption.empty() ? text : caption + ": " + text, QuestionKind::OkCancel);
}

bool TerminalHost::MessageDlg(const std::string& text, MsgDlgType, MsgDlgButtons buttons) {
    if (buttons == MsgDlgButtons::Ok) {
        Report(text);
        return true;
    }
    return Ask(text, QuestionKind::YesNo);
}

bool TerminalHost::Ask(const std::string& text, QuestionKind kind) {
    progressBar_.Clear();
    // What moves when a job gets on: the piece it is at and the KB done. The list
    // grows by a name at every retry, so it is no sign of progress.
    const std::string state = saveEdit_ + '\n' + std::to_string(gauge2_.Progress()) + '\n' +
                              std::to_string(gauge3_.Progress());
    return questions_.Ask(text, kind, state);
}

bool TerminalHost::CancelMerge() const {
    return cancelMerge_ || interrupted != 0;
}

void TerminalHost::InstallInterruptCancel() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND; // no SA_RESTART: a question waiting for input ends too
    sigaction(SIGINT, &action, nullptr);
}

} // namespace zarvok::cli
