#pragma once

#include "app/DropBands.h"
#include "app/WindowJobObserver.h"
#include "platform/qt/FileNameDialog.h"

#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QPointF;
class QTabWidget;
class QToolButton;

namespace zarvok {

struct KnownSeries;

struct DesktopCommands;
class DesktopIntegration;
class Dialogs;
class FileNameEdit;
class FileNameList;
class FileSystem;
class GaugeWidget;
class PopupMenuRouter;
class PositionSlider;

// The main window: the merge page and the cut page, their four pop-up menus and
// the two file dialogs. A running job drives the widgets handed to its
// WindowJobObserver. Widgets and menu items carry their member names, without the
// trailing underscore, as object names; tests and tools reach them by those.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(Dialogs& dialogs, FileSystem& files, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The creation steps: default paths, the file given on the command line
    // (taken only when arguments holds exactly one), then the desktop integration
    // (tray icon, dropped files, menus of the desktop), when there is one.
    void finishCreation(const std::vector<std::string>& arguments, DesktopIntegration* desktop);

    // True while a split, an extraction or a merge runs. The commands that would
    // start another one are greyed and do nothing meanwhile.
    bool operationRunning() const { return runningJob_ != Job::None; }

    // Runs one event handler behind the boundary that shows platform errors in
    // the error box; a close asked for during an operation happens afterwards.
    void runHandler(const std::function<void()>& handler);

    // The menus and commands the desktop integration drives.
    DesktopCommands desktopCommands() const;

    // The field a file dropped at this point of the window goes to, chosen by
    // the drop's height on the page shown.
    DropField dropFieldAt(const QPointF& posInWindow) const;
    // Puts a dropped name in its field and runs that field's follow-up (the size
    // of a source, the output name of a merge list).
    void putDroppedName(DropField field, const std::string& name);

    // The merge page in front with the whole series the file belongs to (a piece,
    // its checksum file or one of its recovery files) and the file it rebuilds as
    // the output; a file of no series is told in the message box.
    void openSeriesToMerge(const std::string& file);

    // The window's message box, titled with the program's name.
    void showMessage(const std::string& text);

    // What the desktop is told of the jobs: the fraction done of the one running,
    // and, when one has ended, what ended.
    struct JobListener {
        std::function<void(double fraction)> progress;
        std::function<void(const std::string& what)> ended;
    };
    void setJobListener(JobListener listener) { jobListener_ = std::move(listener); }

    // How a running job hands control to Qt: its pump processes events at most
    // once per interval, running the hook first when there is one (a test acts
    // or looks there; an interval of 0 pumps before every chunk).
    struct EventPacing {
        std::chrono::milliseconds interval = kEventInterval;
        std::function<void()> onPump;
    };
    void setEventPacing(EventPacing pacing) { eventPacing_ = std::move(pacing); }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The job running now: the cut page's (a split or an extraction) or the merge.
    enum class Job { None, Cut, Merge };

    // Marks a job as running for its lifetime, on every way out.
    class OperationScope {
    public:
        OperationScope(MainWindow& window, Job job) : window_(window) {
            window_.setRunningJob(job);
        }
        ~OperationScope() { window_.setRunningJob(Job::None); }
        OperationScope(const OperationScope&) = delete;
        OperationScope& operator=(const OperationScope&) = delete;

    private:
        MainWindow& window_;
    };

    // Layout (MainWindowLayout.cpp).
    void buildLayout();
    void buildMenus();
    void buildCutPage();
    void buildMergePage();
    // The designed colours of texts, lightened where the palette is dark.
    void applyColors();
    // Each control named, for assistive technology, by the caption beside it.
    void applyAccessibleNames();

    // Wiring and commands of the whole window (MainWindow.cpp).
    void connectHandlers();
    // Connects a signal of sender to a handler run through runHandler.
    template <typename Sender, typename Signal>
    void bind(Sender* sender, Signal signal, void (MainWindow::*handler)());
    void applyDefaultFolder();
    void applyArguments(const std::vector<std::string>& arguments);
    void setRunningJob(Job job);
    // What a job started now drives: the boxes, the fields, the given gauge.
    JobWindowParts jobParts(GaugeWidget* gauge);
    bool askOkCancel(const std::string& text, const std::string& caption);
    // Esc: cancels whichever job runs.
    void cancelRunningJob();
    void updateCommandStates();
    bool isCutPageInFront() const;
    void quit();

    // Cut page (CutPage.cpp).
    void pickSource();
    void pickTarget();
    void sourceNameChanged();
    void targetNameChanged();
    void sizeTextChanged();
    void sizeSliderMoved();
    void endSliderMoved();
    void pageMenuAboutToShow();
    // The checksum and recovery items are live only where a split would start.
    void updateSplitOptionStates();
    void showCutMode();
    void showExtractMode();
    // The captions, fields and menu items of the split (false) or extraction mode.
    void setCutMode(bool extract);
    void startCut();
    void cancelRunningCut();
    void applySizePreset(int kb);
    // Reads the size of the source file into the sliders and size edits.
    void probeSourceSize();

    // Merge page (MergePage.cpp).
    void addFiles();
    // Puts every piece of the series a chosen piece belongs to on the list.
    void addSeries();
    // Names the pieces of a series on the list that are not there, and whether
    // its recovery files could rebuild them.
    void tellMissingPieces(const KnownSeries& known);
    void removeSelected();
    void toggleSorting();
    void mergeSelectionChanged();
    void outputNameChanged();
    void pickOutput();
    void startMerge();
    void cancelRunningMerge();
    // With files in the merge list, the output takes the restored name of the first.
    void applyOutputNameRule();

    Dialogs& dialogs_;
    FileSystem& files_;
    bool cancelRequested_ = false;
    Job runningJob_ = Job::None;
    // A close was asked for during a job; it happens when the job returns.
    bool closePending_ = false;
    JobListener jobListener_;
    EventPacing eventPacing_;

    FileNameDialog saveDialog_{FileNameDialog::Kind::Save};
    FileNameDialog openDialog_{FileNameDialog::Kind::Open};

    // Widgets, all owned by the window through their parents.
    QTabWidget* pages_ = nullptr;
    QWidget* cutPage_ = nullptr;   // tab 1
    QWidget* mergePage_ = nullptr; // tab 0

    QLabel* sourceLabel_ = nullptr;
    FileNameEdit* sourceEdit_ = nullptr;
    QToolButton* pickSourceButton_ = nullptr;
    // The piece size, or the start of the range in extract mode.
    QLabel* sizeLabel_ = nullptr;
    QLineEdit* sizeEdit_ = nullptr;
    PositionSlider* sizeSlider_ = nullptr;
    // The end of the range, shown in extract mode only.
    QLabel* endLabel_ = nullptr;
    QLineEdit* endEdit_ = nullptr;
    PositionSlider* endSlider_ = nullptr;
    // The first piece's name, or the extracted file's.
    QLabel* targetLabel_ = nullptr;
    FileNameEdit* targetEdit_ = nullptr;
    QToolButton* pickTargetButton_ = nullptr;
    GaugeWidget* cutProgress_ = nullptr;
    QLabel* cutPicture_ = nullptr;

    QLabel* mergeListLabel_ = nullptr;
    FileNameList* mergeList_ = nullptr;
    QLabel* outputLabel_ = nullptr;
    FileNameEdit* outputEdit_ = nullptr;
    QToolButton* pickOutputButton_ = nullptr;
    GaugeWidget* mergeProgress_ = nullptr;
    QLabel* mergePicture_ = nullptr;

    // The page menu, on both pages.
    QMenu* pageMenu_ = nullptr;
    QAction* stayOnTopAction_ = nullptr;
    QAction* helpAction_ = nullptr;
    QAction* cutModeAction_ = nullptr;
    QAction* extractModeAction_ = nullptr;
    QActionGroup* cutModeGroup_ = nullptr;
    // Whether a split writes the checksum file of its pieces.
    QAction* checksumsAction_ = nullptr;
    // Whether a split writes recovery files, for kRecoveryPercent of its pieces.
    QAction* recoveryAction_ = nullptr;
    static constexpr std::uint32_t kRecoveryPercent = 10;
    QAction* goAction_ = nullptr;
    // Cancels a running split or extraction; Esc cancels any job.
    QAction* cancelCutAction_ = nullptr;
    QAction* quitAction_ = nullptr;

    // The notification-area icon's menu.
    QMenu* trayMenu_ = nullptr;
    QAction* showWindowAction_ = nullptr;
    QAction* trayHelpAction_ = nullptr;
    QAction* aboutAction_ = nullptr;
    QAction* addFileManagerEntryAction_ = nullptr;
    QAction* removeFileManagerEntryAction_ = nullptr;
    QAction* exitAction_ = nullptr;

    // The size edit's menu of piece sizes.
    QMenu* sizePresetMenu_ = nullptr;

    // The merge list's menu.
    QMenu* mergeListMenu_ = nullptr;
    QAction* sortAction_ = nullptr;
    QAction* addFilesAction_ = nullptr;
    QAction* addSeriesAction_ = nullptr;
    QAction* removeSelectedAction_ = nullptr;
    QAction* mergeAction_ = nullptr;
    QAction* cancelMergeAction_ = nullptr;

    PopupMenuRouter* menuRouter_ = nullptr;
};

} // namespace zarvok
