// EngineHost: what the copy engines read and write of the window, kept in this
// one file.
#include "app/MainWindow.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"
#include "platform/qt/GaugeWidget.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>

namespace zarvok {

void MainWindow::ShowMessage(const std::string& text) {
    dialogs_.ShowMessage(this, QString::fromStdString(text));
}

// Both texts arrive as UTF-8 std::string and are converted before the call. The returned bool is
// the dialog's own answer, passed on unchanged.
bool MainWindow::MessageBoxOkCancel(const std::string& text, const std::string& caption) {
    return dialogs_.MessageBox(this, QString::fromStdString(text), QString::fromStdString(caption),
                               true);
}

// Only Warning gives the warning dialog and only YesNo the two buttons. Every other value falls
// through to Information or Ok, so a value added to either enum would be shown that way without a
// compile error.
bool MainWindow::MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons) {
    return dialogs_.MessageDlg(
        this, QString::fromStdString(text),
        type == MsgDlgType::Warning ? DialogKind::Warning : DialogKind::Information,
        buttons == MsgDlgButtons::YesNo ? DialogButtons::YesNo : DialogButtons::Ok);
}

// Handlers of this window can run inside this call, so window state read before it may differ
// afterwards.
void MainWindow::ProcessMessages() {
    QCoreApplication::processEvents();
}

// The gauge is created in buildCutPage, so this may be called only after buildLayout. The window
// keeps it; callers must not delete it.
Gauge& MainWindow::Gauge2() {
    return *cutProgress_;
}

Gauge& MainWindow::Gauge3() {
    return *mergeProgress_;
}

std::string MainWindow::CutEditText() const {
    return sourceEdit_->Name();
}

std::string MainWindow::SaveEditText() const {
    return targetEdit_->Name();
}

void MainWindow::SetSaveEditText(const std::string& text) {
    targetEdit_->SetName(text);
}

// Hands over the raw text. Nothing here parses it or checks its range, so a cleared edit gives an
// empty string.
std::string MainWindow::Size1EditText() const {
    return sizeEdit_->text().toStdString();
}

std::string MainWindow::Size2EditText() const {
    return endEdit_->text().toStdString();
}

void MainWindow::AddListItem(const std::string& name) {
    mergeList_->AddName(name);
}

std::vector<std::string> MainWindow::ListItems() const {
    return mergeList_->Names();
}

std::string MainWindow::CopyEditText() const {
    return outputEdit_->Name();
}

void MainWindow::SetCopyEditText(const std::string& text) {
    outputEdit_->SetName(text);
}

void MainWindow::ShowMergePage() {
    pages_->setCurrentWidget(mergePage_);
}

} // namespace zarvok
