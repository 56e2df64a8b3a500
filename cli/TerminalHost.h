#pragma once

#include "cli/ProgressBar.h"
#include "cli/TerminalGauge.h"
#include "cli/TerminalQuestions.h"
#include "engine/EngineHost.h"

#include <string>
#include <vector>

namespace zarvok::cli {

// The engines' window, on a terminal: the fields live in memory, messages go to
// stderr as they stand, questions go to TerminalQuestions, and both gauges drive
// one progress bar.
class TerminalHost : public EngineHost {
public:
    TerminalHost(AnswerMode mode, bool showProgress);

    void ShowMessage(const std::string& text) override;
    bool MessageBoxOkCancel(const std::string& text, const std::string& caption) override;
    bool MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons) override;
    void ProcessMessages() override {}

    Gauge& Gauge2() override { return gauge2_; }
    std::string CutEditText() const override { return cutEdit_; }
    std::string SaveEditText() const override { return saveEdit_; }
    void SetSaveEditText(const std::string& text) override { saveEdit_ = text; }
    std::string Size1EditText() const override { return size1Edit_; }
    std::string Size2EditText() const override { return size2Edit_; }

    Gauge& Gauge3() override { return gauge3_; }
    void AddListItem(const std::string& name) override { listItems_.push_back(name); }
    std::vector<std::string> ListItems() const override { return listItems_; }
    std::string CopyEditText() const override { return copyEdit_; }
    void SetCopyEditText(const std::string& text) override { copyEdit_ = text; }
    void ShowMergePage() override {}

    // True once the merge was cancelled, by the engine's flag or by an interrupt
    // (see InstallInterruptCancel).
    bool CancelMerge() const override;
    void SetCancelMerge(bool cancel) override { cancelMerge_ = cancel; }

    // The fields a job starts from.
    void SetCutEditText(const std::string& text) { cutEdit_ = text; }
    void SetSize1EditText(const std::string& text) { size1Edit_ = text; }
    void SetSize2EditText(const std::string& text) { size2Edit_ = text; }
    void SetListItems(std::vector<std::string> items) { listItems_ = std::move(items); }

    // Whether a Cancel came from the program, not from a person (TerminalQuestions).
    bool QuestionRefused() const { return questions_.Refused(); }

    void SetProgressLabel(const std::string& label) { progressBar_.SetLabel(label); }
    // Prints a line of our own on stderr, clearing the progress bar first.
    void Report(const std::string& text);

    // Ctrl-C then cancels a running merge (between chunks); a second one ends the
    // program at once.
    static void InstallInterruptCancel();

private:
    bool Ask(const std::string& text, QuestionKind kind);

    ProgressBar progressBar_;
    TerminalGauge gauge2_;
    TerminalGauge gauge3_;
    TerminalQuestions questions_;
    std::string cutEdit_;
    std::string saveEdit_;
    std::string size1Edit_;
    std::string size2Edit_;
    std::string copyEdit_;
    std::vector<std::string> listItems_;
    bool cancelMerge_ = false;
};

} // namespace zarvok::cli
