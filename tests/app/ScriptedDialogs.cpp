/*
 * Answers each box or file dialog at once, without showing anything. Every override first passes
 * its arguments to Record, and those that need an answer then take it from the front of one of two
 * queues: yes/no answers or file names. The queues are independent, so only the order within each
 * has to match the order of the questions.
 */
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace zarvok::test {

std::vector<QString> ScriptedDialogs::TextsOf(Kind kind) const {
    std::vector<QString> texts;
    for (const Asked& a : asked_)
        if (a.kind == kind)
            texts.push_back(a.text);
    return texts;
}

// Stores the entry before calling onAsked, so the callback finds it as the last of asked(). The
// answer is taken only afterwards, so the callback can still script it.
void ScriptedDialogs::Record(const Asked& asked) {
    asked_.push_back(asked);
    if (onAsked)
        onAsked(asked);
}

bool ScriptedDialogs::NextAnswer(const QString& text) {
    if (answers_.empty()) {
        ADD_FAILURE() << "unscripted question: " << text.toStdString();
        return false;
    }
    const bool answer = answers_.front();
    answers_.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::NextFile(const QString& lastName) {
    if (files_.empty()) {
        // Running out fails the test but returns the same nullopt as a scripted cancel, so the
        // caller carries on as if cancelled.
        ADD_FAILURE() << "unscripted file dialog at " << lastName.toStdString();
        return std::nullopt;
    }
    std::optional<QString> name;
    name.swap(files_.front());
    files_.pop_front();
    return name;
}

void ScriptedDialogs::ShowMessage(QWidget*, const QString& text) {
    Record({Kind::Message, text, {}});
}

bool ScriptedDialogs::MessageBox(QWidget*, const QString& text, const QString& caption,
                                 bool withCancel) {
    Record({Kind::Box, text, caption, withCancel});
    // A box without Cancel uses up no scripted answer.
    return withCancel ? NextAnswer(text) : true;
}

bool ScriptedDialogs::MessageDlg(QWidget*, const QString& text, DialogKind kind,
                                 DialogButtons buttons) {
    Record({Kind::Dlg, text, {}, false, kind, buttons});
    return buttons == DialogButtons::YesNo ? NextAnswer(text) : true;
}

void ScriptedDialogs::ShowError(QWidget*, const QString& text) {
    Record({Kind::Error, text, {}});
}

std::optional<QString> ScriptedDialogs::GetOpenFileName(QWidget*, const QString& lastName) {
    Record({Kind::Open, lastName, {}});
    return NextFile(lastName);
}

std::optional<QString> ScriptedDialogs::GetSaveFileName(QWidget*, const QString& lastName) {
    Record({Kind::Save, lastName, {}});
    return NextFile(lastName);
}

std::optional<QString> ScriptedDialogs::AskForFolder(QWidget*, const QString& text,
                                                     const QString& caption) {
    Record({Kind::Folder, text, caption});
    // The question's text serves here only to name the dialog in the failure message.
    return NextFile(text);
}

} // namespace zarvok::test
