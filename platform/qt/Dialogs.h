#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace zarvok {

enum class DialogKind { Information, Warning };
enum class DialogButtons { Ok, YesNo };

// Every modal box and file dialog of the program goes through this interface, so
// tests can answer them from a script and see what was asked. A box given no
// parent belongs to no window of the program: it is shown above every window.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The text and an OK button, captioned with the application title.
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    // The given caption, no icon; OK alone or OK and Cancel. True only for OK.
    virtual bool MessageBox(QWidget* parent, const QString& text, const QString& caption,
                            bool withCancel) = 0;
    // An information or warning box with OK, or with Yes and No. True only for OK or Yes.
    virtual bool MessageDlg(QWidget* parent, const QString& text, DialogKind kind,
                            DialogButtons buttons) = 0;
    // An error raised inside a handler: error icon, application title, OK.
    virtual void ShowError(QWidget* parent, const QString& text) = 0;

    // The open and save dialogs, opening at lastName; the chosen name, or nothing
    // when the user cancelled. The save dialog does not ask about an existing file.
    virtual std::optional<QString> GetOpenFileName(QWidget* parent, const QString& lastName) = 0;
    virtual std::optional<QString> GetSaveFileName(QWidget* parent, const QString& lastName) = 0;
    // Where a missing file is: OK to look again at the same place (an empty
    // text), a folder chosen through "Choose Folder...", or nothing for Cancel.
    virtual std::optional<QString> AskForFolder(QWidget* parent, const QString& text,
                                                const QString& caption) = 0;
};

// The real boxes and dialogs: QMessageBox and QFileDialog.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QString applicationTitle);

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
    QString applicationTitle_;
};

} // namespace zarvok
