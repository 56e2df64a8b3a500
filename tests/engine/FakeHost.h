#pragma once

#include "engine/EngineHost.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace zarvok::test {

// A gauge that holds its values as the window's does and keeps every maximum set.
class FakeGauge : public Gauge {
public:
    void SetProgress(std::int64_t progress) override;
    std::int64_t Progress() const override { return progress_; }
    void SetMaxValue(std::int64_t maxValue) override;
    std::int64_t MaxValue() const override { return max_; }

    std::vector<std::int64_t> maxValues;

private:
    std::int64_t progress_ = 0;
    std::int64_t max_ = 100;
};

enum class BoxKind { Message, OkCancel, Dialog };

// A box the engine showed, as the user saw it.
struct Box {
    BoxKind kind = BoxKind::Message;
    std::string text;
    std::string caption;
    MsgDlgType type = MsgDlgType::Information;
    MsgDlgButtons buttons = MsgDlgButtons::Ok;
};

// The window, scripted: questions are answered from a queue, every box, list
// entry, page switch and field write is recorded, and the event pump can run
// an action of the test's (press cancel, make room, edit a field).
class FakeHost : public EngineHost {
public:
    // Queues the answer to the next question (OK/Yes when yes); the action runs
    // while the question is "on screen", before the answer returns.
    void Answer(bool yes, std::function<void()> action = {});

    void ShowMessage(const std::string& text) override;
    bool MessageBoxOkCancel(const std::string& text, const std::string& caption) override;
    bool MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons) override;
    void ProcessMessages() override;
    std::chrono::milliseconds EventInterval() const override { return eventInterval; }

    Gauge& Gauge2() override { return gauge2; }
    std::string CutEditText() const override { return cutEdit; }
    std::string SaveEditText() const override { return saveEdit; }
    void SetSaveEditText(const std::string& text) override;
    std::string Size1EditText() const override { return size1Edit; }
    std::string Size2EditText() const override { return size2Edit; }

    Gauge& Gauge3() override { return gauge3; }
    void AddListItem(const std::string& name) override;
    std::vector<std::string> ListItems() const override { return listItems; }
    std::string CopyEditText() const override { return copyEdit; }
    void SetCopyEditText(const std::string& text) override;
    void ShowMergePage() override;

    bool CancelMerge() const override { return cancelMerge; }
    void SetCancelMerge(bool cancel) override { cancelMerge = cancel; }

    // The texts of every box shown, in order.
    std::vector<std::string> BoxTexts() const;
    // Whether every queued answer was asked for.
    bool AllAnswered() const { return answers_.empty(); }

    // The fields.
    std::string cutEdit;
    std::string saveEdit;
    std::string size1Edit;
    std::string size2Edit;
    std::string copyEdit;
    std::vector<std::string> listItems;
    bool cancelMerge = false;
    FakeGauge gauge2;
    FakeGauge gauge3;

    // What happened, in order: "list:<name>", "save:<text>", "copy:<text>", "page".
    std::vector<std::string> events;
    std::vector<Box> boxes;
    int pumps = 0;
    std::function<void()> onPump;
    // Zero: every chunk hands control to the pump, so scripted actions run at once.
    std::chrono::milliseconds eventInterval{0};

private:
    bool NextAnswer();

    struct Scripted {
        bool yes;
        std::function<void()> action;
    };
    std::deque<Scripted> answers_;
};

} // namespace zarvok::test
