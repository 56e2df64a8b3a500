#pragma once

#include "platform/qt/Dialogs.h"

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace zarvok::test {

// Stands in for every box and file dialog: records what was asked and answers
// from a script. A question the script does not answer counts as a test failure
// and is answered Cancel/No (a file dialog: cancelled).
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Message, Box, Dlg, Error, Open, Save, Folder };

    struct Asked {
        Kind kind;
        QString text;    // the text, or for file dialogs the name they opened with
        QString caption; // Box only
        bool withCancel = false;
        DialogKind dlgKind = DialogKind::Information;
        DialogButtons dlgButtons = DialogButtons::Ok;
    };

    // Answers for questions (Box with Cancel, Dlg with Yes/No), in order.
    void Answer(bool yes) { answers_.push_back(yes); }
    // Answers for file dialogs and folder questions, in order; nullopt cancels,
    // an empty text is a folder question's OK.
    void ChooseFile(std::optional<QString> name) { files_.push_back(std::move(name)); }
    // Runs while a box is shown (for example to act as the user would meanwhile).
    std::function<void(const Asked&)> onAsked;

    const std::vector<Asked>& asked() const { return asked_; }
    std::vector<QString> TextsOf(Kind kind) const;
    void Clear() { asked_.clear(); }
    // True when every scripted answer was used.
    bool ScriptUsedUp() const { return answers_.empty() && files_.empty(); }

    void ShowMessage(QWidget* parent, const QString& text) override;
    bool MessageBox(QWidget* parent, const QString& text, const QString& caption,
                    bool withCancel) override;
    bool MessageDlg(QWidget* parent, const QString& text, DialogKind kind,
                    DialogButtons buttons) override;
    void ShowError(QWidget* parent, const QString& text) override;
    std::optional<QString> GetOpenFileName(QWidget* parent, const QString& lastName) override;
    std::optional<QString> GetSaveFileName(QWidget* parent, const QString& lastName) override;
    std::optional<QString> AskForFolder(QWidget* parent, const QString& text,
                                        const QString& caption) override;

private:
    void Record(const Asked& asked);
    bool NextAnswer(const QString& text);
    std::optional<QString> NextFile(const QString& lastName);

    std::deque<bool> answers_;
    std::deque<std::optional<QString>> files_;
    std::vector<Asked> asked_;
};

} // namespace zarvok::test
