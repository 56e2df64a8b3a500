/*
 * Replaces the gauge and the dialogs with recorders, so code that asks the user can run without a
 * window. Boxes are kept in the order shown, and questions take their answers from a queue filled
 * beforehand through Answer. The edit, list and page calls also write to one shared event log,
 * which lets a test check their order against each other.
 */
#include "FakeHost.h"

#include "platform/Errors.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace zarvok::test {

void FakeGauge::SetProgress(std::int64_t progress) {
    progress_ = std::clamp<std::int64_t>(progress, 0, max_);
}

void FakeGauge::SetMaxValue(std::int64_t maxValue) {
    // Refused before anything is stored, so a rejected value leaves the gauge and its history as
    // they were.
    if (maxValue < 0)
        throw RangeError("Value must be between 1 and 2147483647");
    max_ = maxValue;
    maxValues.push_back(maxValue);
    // Lowering the maximum pulls progress down with it: 80 of 100 becomes 50 when the maximum
    // drops to 50.
    progress_ = std::min(progress_, max_);
}

void FakeHost::Answer(bool yes, std::function<void()> action) {
    answers_.push_back({yes, std::move(action)});
}

void FakeHost::ShowMessage(const std::string& text) {
    boxes.push_back({BoxKind::Message, text, "", MsgDlgType::Information, MsgDlgButtons::Ok});
}

bool FakeHost::MessageBoxOkCancel(const std::string& text, const std::string& caption) {
    boxes.push_back({BoxKind::OkCancel, text, caption, MsgDlgType::Information, MsgDlgButtons::Ok});
    return NextAnswer();
}

bool FakeHost::MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons) {
    boxes.push_back({BoxKind::Dialog, text, "", type, buttons});
    // A box with only an OK button asks nothing, so it must not use up an answer meant for a later
    // question.
    if (buttons == MsgDlgButtons::Ok)
        return true;
    return NextAnswer();
}

// An unexpected question fails the test and is cancelled, so no loop runs on.
bool FakeHost::NextAnswer() {
    // The callers record their box before asking, so boxes.back() is the question at hand.
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: " << boxes.back().text;
        return false;
    }
    // Taken off the queue before its action runs, so the action may itself queue answers or raise
    // another question.
    Scripted next = std::move(answers_.front());
    answers_.pop_front();
    if (next.action)
        next.action();
    return next.yes;
}

void FakeHost::ProcessMessages() {
    // Counted before the hook runs, so onPump can tell by pumps which call it is in.
    ++pumps;
    if (onPump)
        onPump();
}

void FakeHost::SetSaveEditText(const std::string& text) {
    saveEdit = text;
    events.push_back("save:" + text);
}

void FakeHost::AddListItem(const std::string& name) {
    listItems.push_back(name);
    events.push_back("list:" + name);
}

void FakeHost::SetCopyEditText(const std::string& text) {
    copyEdit = text;
    events.push_back("copy:" + text);
}

void FakeHost::ShowMergePage() {
    events.push_back("page");
}

std::vector<std::string> FakeHost::BoxTexts() const {
    std::vector<std::string> texts;
    for (const Box& box : boxes)
        texts.push_back(box.text);
    return texts;
}

} // namespace zarvok::test
