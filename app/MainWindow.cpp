#include "app/MainWindow.h"

#include "app/DesktopIntegration.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"
#include "platform/qt/GaugeWidget.h"
#include "platform/qt/HandlerBoundary.h"
#include "platform/qt/PositionSlider.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <cerrno>
#include <unistd.h>

namespace zarvok {

TForm1* Form1 = nullptr;

namespace {

// The current directory as the system reports it, or "." when it cannot.
std::string CurrentDirectory() {
    std::string buffer(256, '\0');
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return ".";
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    return buffer;
}

} // namespace

TForm1::TForm1(Dialogs& dialogs, FileSystem& files, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), files_(files) {
    BuildDesign();
    ConnectHandlers();
}

TForm1::~TForm1() {
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::FormCreate(const std::vector<std::string>& arguments, DesktopIntegration* desktop) {
    const std::string directory = CurrentDirectory();
    // Joined plainly: in the root directory this gives "//Saved.dat", which names
    // the same file.
    CopyEdit->SetName(directory + "/" + CopyEdit->Name());
    SaveEdit->SetName(directory + "/" + SaveEdit->Name());
    if (arguments.size() == 1) {
        CutEdit->SetName(arguments.front());
        ProbeSourceSize();
    }
    if (desktop != nullptr)
        desktop->FormCreate(*this);
}

void TForm1::RunHandler(const std::function<void()>& handler) {
    zarvok::RunHandler(dialogs_, this, handler);
    if (closePending_ && !operationRunning_) {
        closePending_ = false;
        close();
    }
}

template <typename Sender, typename Signal>
void TForm1::Bind(Sender* sender, Signal signal, void (TForm1::*handler)()) {
    connect(sender, signal, this,
            [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
}

void TForm1::ConnectHandlers() {
    Bind(CutEdit, &QLineEdit::textChanged, &TForm1::CutEditChange);
    Bind(SaveEdit, &QLineEdit::textChanged, &TForm1::SaveEditChange);
    Bind(Size1Edit, &QLineEdit::textChanged, &TForm1::Size1EditChange);
    Bind(CopyEdit, &QLineEdit::textChanged, &TForm1::CopyEditChange);
    Bind(TrackBar1, &TrackBar::Change, &TForm1::TrackBar1Change);
    Bind(TrackBar2, &TrackBar::Change, &TForm1::TrackBar2Change);
    Bind(SpeedButton4, &QToolButton::clicked, &TForm1::SpeedButton4Click);
    Bind(SpeedButton5, &QToolButton::clicked, &TForm1::SpeedButton5Click);
    Bind(SpeedButton6, &QToolButton::clicked, &TForm1::SpeedButton6Click);
    Bind(ListBox1, &QListWidget::itemSelectionChanged, &TForm1::ListBox1Click);

    Bind(PopupMenu1, &QMenu::aboutToShow, &TForm1::PopupMenu1Popup);
    Bind(CutAverage, &QAction::triggered, &TForm1::CutAverageClick);
    Bind(CutOnlyOne, &QAction::triggered, &TForm1::CutOnlyOneClick);
    Bind(CutFile, &QAction::triggered, &TForm1::CutFileClick);
    Bind(ReturnToForm1, &QAction::triggered, &TForm1::ReturnToForm1Click);

    Bind(N288M1, &QAction::triggered, &TForm1::N288M1Click);
    Bind(N144M1, &QAction::triggered, &TForm1::N144M1Click);
    Bind(N120M1, &QAction::triggered, &TForm1::N120M1Click);
    Bind(N720K1, &QAction::triggered, &TForm1::N720K1Click);
    Bind(N360K1, &QAction::triggered, &TForm1::N360K1Click);

    Bind(SortFiles1, &QAction::triggered, &TForm1::SortFiles1Click);
    Bind(AddItem, &QAction::triggered, &TForm1::AddItemClick);
    Bind(DeleteItem, &QAction::triggered, &TForm1::DeleteItemClick);
    Bind(CopyFiles1, &QAction::triggered, &TForm1::CopyFiles1Click);
    Bind(CancelCopyMenu, &QAction::triggered, &TForm1::CancelCopyMenuClick);

    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { UpdateCommandStates(); });
}

bool TForm1::IsCutPageInFront() const {
    return PageControl1->currentIndex() != 0;
}

void TForm1::SetOperationRunning(bool running) {
    operationRunning_ = running;
    UpdateCommandStates();
}

void TForm1::UpdateCommandStates() {
    CutFile->setEnabled(IsCutPageInFront() && !operationRunning_);
    CopyFiles1->setEnabled(!operationRunning_);
}

void TForm1::ReturnToForm1Click() {
    close();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (operationRunning_) {
        // The operation finishes first; its handler closes the window when it returns.
        closePending_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// EngineHost.

void TForm1::ShowMessage(const std::string& text) {
    dialogs_.ShowMessage(this, QString::fromStdString(text));
}

bool TForm1::MessageBoxOkCancel(const std::string& text, const std::string& caption) {
    return dialogs_.MessageBox(this, QString::fromStdString(text), QString::fromStdString(caption),
                               true);
}

bool TForm1::MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons) {
    return dialogs_.MessageDlg(
        this, QString::fromStdString(text),
        type == MsgDlgType::Warning ? DialogKind::Warning : DialogKind::Information,
        buttons == MsgDlgButtons::YesNo ? DialogButtons::YesNo : DialogButtons::Ok);
}

void TForm1::ProcessMessages() {
    QCoreApplication::processEvents();
}

Gauge& TForm1::Gauge2() {
    return *Gauge2Widget;
}

Gauge& TForm1::Gauge3() {
    return *Gauge3Widget;
}

std::string TForm1::CutEditText() const {
    return CutEdit->Name();
}

std::string TForm1::SaveEditText() const {
    return SaveEdit->Name();
}

void TForm1::SetSaveEditText(const std::string& text) {
    SaveEdit->SetName(text);
}

std::string TForm1::Size1EditText() const {
    return Size1Edit->text().toStdString();
}

std::string TForm1::Size2EditText() const {
    return Size2Edit->text().toStdString();
}

void TForm1::AddListItem(const std::string& name) {
    ListBox1->AddName(name);
}

std::vector<std::string> TForm1::ListItems() const {
    return ListBox1->Names();
}

std::string TForm1::CopyEditText() const {
    return CopyEdit->Name();
}

void TForm1::SetCopyEditText(const std::string& text) {
    CopyEdit->SetName(text);
}

void TForm1::ShowMergePage() {
    PageControl1->setCurrentWidget(TabSheet3);
}

} // namespace zarvok
