// What a running job's observer shows and reads of the window.
#include "app/MainWindow.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"
#include "platform/qt/GaugeWidget.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>

namespace zarvok {

void MainWindow::showMessage(const std::string& text) {
    dialogs_.ShowMessage(this, QString::fromStdString(text));
}

bool MainWindow::askOkCancel(const std::string& text, const std::string& caption) {
    return dialogs_.MessageBox(this, QString::fromStdString(text), QString::fromStdString(caption),
                               true);
}

// Asked as a warning, so it looks different from showNotice, which goes through the same
// MessageDlg.
bool MainWindow::askYesNo(const std::string& text) {
    return dialogs_.MessageDlg(this, QString::fromStdString(text), DialogKind::Warning,
                               DialogButtons::YesNo);
}

// The result is dropped because a dialog with Ok alone leaves nothing to decide.
void MainWindow::showNotice(const std::string& text) {
    dialogs_.MessageDlg(this, QString::fromStdString(text), DialogKind::Information,
                        DialogButtons::Ok);
}

// Lets input through while a job is under way. A cancel command handled here can set
// cancelRequested_ through cancelRunningMerge, and a second merge command is turned away by the
// operationRunning() test in startMerge.
void MainWindow::processEvents() {
    QCoreApplication::processEvents();
}

Gauge& MainWindow::cutProgress() {
    return *cutProgress_;
}

Gauge& MainWindow::mergeProgress() {
    return *mergeProgress_;
}

std::string MainWindow::sourceName() const {
    return sourceEdit_->Name();
}

std::string MainWindow::targetName() const {
    return targetEdit_->Name();
}

// Writes even when the name is unchanged, unlike setOutputName, which compares first.
void MainWindow::setTargetName(const std::string& text) {
    targetEdit_->SetName(text);
}

// Does not look for the name in the list first; addSeries makes that check itself before it adds.
void MainWindow::addToMergeList(const std::string& name) {
    mergeList_->AddName(name);
}

// Returns a vector of its own, so the caller can walk it while the list widget changes, for
// instance during processEvents.
std::vector<std::string> MainWindow::mergeItems() const {
    return mergeList_->Names();
}

std::string MainWindow::outputName() const {
    return outputEdit_->Name();
}

// A split sets both after every piece: unchanged, they cost no repaint.
void MainWindow::setOutputName(const std::string& text) {
    if (outputEdit_->Name() != text)
        outputEdit_->SetName(text);
}

void MainWindow::showMergePage() {
    if (pages_->currentWidget() != mergePage_)
        pages_->setCurrentWidget(mergePage_);
}

} // namespace zarvok
