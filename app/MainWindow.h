#pragma once

#include "engine/EngineHost.h"
#include "platform/qt/FileNameDialog.h"
#include "shell/DropBands.h"

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;

namespace zarvok {

class DesktopIntegration;
class Dialogs;
class FileNameEdit;
class FileSystem;
class GaugeWidget;
class ListBox;
class PopupMenuRouter;
class TrackBar;

// The main window: the merge page and the cut page, their four pop-up menus and
// the two file dialogs. Controls and menu items keep their design names, also as
// object names. The copy engines reach the window through EngineHost.
class TForm1 : public QWidget, public EngineHost {
    Q_OBJECT
public:
    TForm1(Dialogs& dialogs, FileSystem& files, QWidget* parent = nullptr);
    ~TForm1() override;

    // The creation steps: default paths, the file given on the command line
    // (taken only when arguments holds exactly one), then the desktop integration
    // (tray icon, dropped files, menus of the desktop), when there is one.
    void FormCreate(const std::vector<std::string>& arguments, DesktopIntegration* desktop);

    // Components, in design order. All are owned by the window.
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet2 = nullptr; // the cut page, tab 1
    QWidget* TabSheet3 = nullptr; // the merge page, tab 0
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QLabel* Image4 = nullptr;
    GaugeWidget* Gauge2Widget = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QLineEdit* Size1Edit = nullptr;
    FileNameEdit* SaveEdit = nullptr;
    QLineEdit* Size2Edit = nullptr;
    FileNameDialog SaveDialog1{FileNameDialog::Kind::Save};
    FileNameDialog OpenDialog1{FileNameDialog::Kind::Open};
    QMenu* PopupMenu1 = nullptr;
    QAction* StayOnTop = nullptr;
    QAction* CutAverage = nullptr;
    QAction* CutOnlyOne = nullptr;
    QAction* CutFile = nullptr;
    QAction* ReturnToForm1 = nullptr;
    FileNameEdit* CutEdit = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* ShowWindow = nullptr;
    QAction* Exit = nullptr;
    QAction* About1 = nullptr;
    QAction* HelpMenu = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* N144M1 = nullptr;
    QAction* N720K1 = nullptr;
    QAction* N360K1 = nullptr;
    QAction* N288M1 = nullptr;
    QAction* N120M1 = nullptr;
    ListBox* ListBox1 = nullptr;
    QLabel* Label7 = nullptr;
    FileNameEdit* CopyEdit = nullptr;
    GaugeWidget* Gauge3Widget = nullptr;
    QLabel* Image1 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QLabel* Label8 = nullptr;
    QMenu* PopupMenu4 = nullptr;
    QAction* DeleteItem = nullptr;
    QAction* AddItem = nullptr;
    QAction* CopyFiles1 = nullptr;
    QAction* SortFiles1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* CancelCopyMenu = nullptr;
    QAction* N5 = nullptr;
    QAction* Help1 = nullptr;
    QAction* DelSystemMenu = nullptr;
    TrackBar* TrackBar1 = nullptr;
    TrackBar* TrackBar2 = nullptr;
    QAction* AddToSystemMenu = nullptr;
    QActionGroup* CutModeGroup = nullptr;
    PopupMenuRouter* PopupMenus = nullptr;

    // Cut page.
    void SpeedButton4Click();
    void SpeedButton5Click();
    void CutEditChange();
    void SaveEditChange();
    void Size1EditChange();
    void TrackBar1Change();
    void TrackBar2Change();
    void PopupMenu1Popup();
    void CutAverageClick();
    void CutOnlyOneClick();
    void CutFileClick();
    void N288M1Click();
    void N144M1Click();
    void N120M1Click();
    void N720K1Click();
    void N360K1Click();
    // Reads the size of the file named in CutEdit into the sliders and size edits.
    void ProbeSourceSize();

    // Merge page.
    void AddItemClick();
    void DeleteItemClick();
    void SortFiles1Click();
    void ListBox1Click();
    void CopyEditChange();
    void SpeedButton6Click();
    void CopyFiles1Click();
    void CancelCopyMenuClick();
    // With items in the merge list, CopyEdit takes the restored name of item 0.
    void ApplyOutputNameRule();

    // A file dropped on the window: its name goes to the field the drop's height
    // chose on the page shown, and that field's follow-up runs (the size of a
    // source, the output name of a merge list).
    void RouteDroppedFile(DropTarget target, const std::string& name);

    // Page menu.
    void ReturnToForm1Click();

    // True while a split, an extraction or a merge runs. The commands that would
    // start another one are greyed and do nothing meanwhile.
    bool OperationRunning() const { return operationRunning_; }

    // Runs one event handler behind the boundary that shows platform errors in
    // the error box; a close asked for during an operation happens afterwards.
    void RunHandler(const std::function<void()>& handler);

    // EngineHost.
    void ShowMessage(const std::string& text) override;
    bool MessageBoxOkCancel(const std::string& text, const std::string& caption) override;
    bool MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons) override;
    void ProcessMessages() override;
    Gauge& Gauge2() override;
    std::string CutEditText() const override;
    std::string SaveEditText() const override;
    void SetSaveEditText(const std::string& text) override;
    std::string Size1EditText() const override;
    std::string Size2EditText() const override;
    Gauge& Gauge3() override;
    void AddListItem(const std::string& name) override;
    std::vector<std::string> ListItems() const override;
    std::string CopyEditText() const override;
    void SetCopyEditText(const std::string& text) override;
    void ShowMergePage() override;
    bool CancelMerge() const override { return cancelMerge_; }
    void SetCancelMerge(bool cancel) override { cancelMerge_ = cancel; }

    Dialogs& WindowDialogs() { return dialogs_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Marks an operation as running for its lifetime, on every way out.
    class OperationScope {
    public:
        explicit OperationScope(TForm1& form) : form_(form) { form_.SetOperationRunning(true); }
        ~OperationScope() { form_.SetOperationRunning(false); }
        OperationScope(const OperationScope&) = delete;
        OperationScope& operator=(const OperationScope&) = delete;

    private:
        TForm1& form_;
    };

    void SetOperationRunning(bool running);

    void BuildDesign();
    void BuildMenus();
    void BuildCutPage();
    void BuildMergePage();
    void ConnectHandlers();
    // Connects a signal of sender to a handler run through RunHandler.
    template <typename Sender, typename Signal>
    void Bind(Sender* sender, Signal signal, void (TForm1::*handler)());

    void WriteSizePreset(const char* text);
    void UpdateCommandStates();
    bool IsCutPageInFront() const;

    Dialogs& dialogs_;
    FileSystem& files_;
    bool cancelMerge_ = false;
    bool operationRunning_ = false;
    bool closePending_ = false;
};

// The main window, set by start-up before its creation steps run.
extern TForm1* Form1;

} // namespace zarvok
