/*
 * Wires the main window's signals to its handlers and keeps the state that all jobs share. Signals
 * connected by bind pass through runHandler, which also carries out a close put off during a job.
 * A job runs inside its handler, on the window's own thread of control: it pumps events through
 * jobParts, so a nested handler can set cancelRequested_ or closePending_ while it works.
 * setRunningJob marks both ends of a job, and the command states follow from it.
 */
#include "app/MainWindow.h"

#include "app/DesktopIntegration.h"
#include "platform/qt/ApplicationAccessible.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"
#include "platform/qt/GaugeWidget.h"
#include "platform/qt/HandlerBoundary.h"
#include "platform/qt/PositionSlider.h"
#include "platform/qt/QtTranslate.h"
#include "shell/DesktopCommands.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <cerrno>
#include <unistd.h>
#include <utility>

namespace zarvok {

namespace {

// The current directory as the system reports it, or "." when it cannot.
std::string CurrentDirectory() {
    // Starts at 256 bytes and doubles, to 512 and so on, while getcwd reports the path as too
    // long; another error ends the search with ".".
    std::string buffer(256, '\0');
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return ".";
        buffer.resize(buffer.size() * 2);
    }
    // The string still has the whole buffer's length, so it is cut at the terminator getcwd wrote.
    buffer.resize(buffer.find('\0'));
    return buffer;
}

// The main window is a frame to assistive technology, as any application's
// main window; a plain top-level widget would be a mere client area.
QAccessibleInterface* MakeMainWindowAccessible(const QString& className, QObject* object) {
    // The class name is checked before the cast, which holds only for this class. A null result
    // leaves the object to the other factories.
    if (className == QLatin1String(MainWindow::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

// Put before the title while a close waits for the running job.
const QString kClosePendingMarker = TrQ("Closing (Esc) - ");

} // namespace

MainWindow::MainWindow(Dialogs& dialogs, FileSystem& files, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), files_(files) {
    // The static's initialiser runs for the first window only; later windows use the same
    // installed factory.
    static const bool accessibleInstalled = [] {
        InstallApplicationAccessible();
        QAccessible::installFactory(MakeMainWindowAccessible);
        return true;
    }();
    (void)accessibleInstalled;
    // The widget pointers start as null and connectHandlers uses them as senders, so the layout
    // has to come first.
    buildLayout();
    connectHandlers();
}

MainWindow::~MainWindow() = default;

void MainWindow::finishCreation(const std::vector<std::string>& arguments,
                                DesktopIntegration* desktop) {
    // The folder is put in front of whatever the target and output fields hold, so this runs once,
    // before the argument's names come in.
    applyDefaultFolder();
    applyArguments(arguments);
    if (desktop != nullptr)
        desktop->attach(*this);
}

void MainWindow::applyDefaultFolder() {
    const std::string directory = CurrentDirectory();
    // Joined plainly: in the root directory this gives "//Saved.dat", which names
    // the same file.
    outputEdit_->SetName(directory + "/" + outputEdit_->Name());
    targetEdit_->SetName(directory + "/" + targetEdit_->Name());
}

void MainWindow::applyArguments(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1)
        return;
    // The name goes in first, because probeSourceSize opens the file named in the source field.
    sourceEdit_->SetName(arguments.front());
    probeSourceSize();
}

void MainWindow::runHandler(const std::function<void()>& handler) {
    // By the time this returns, the OperationScope of a job started in the handler is gone. A
    // handler nested in a job's event pump still finds the job running and leaves the close to the
    // outer call.
    RunHandler(dialogs_, this, handler);
    if (closePending_ && !operationRunning()) {
        // Cleared before close(), so the request is carried out once.
        closePending_ = false;
        close();
    }
}

template <typename Sender, typename Signal>
void MainWindow::bind(Sender* sender, Signal signal, void (MainWindow::*handler)()) {
    // The lambda takes no parameters, so Qt drops the signal's arguments and one handler shape
    // fits textChanged, triggered and the rest. With this as context, the connection ends with the
    // window.
    connect(sender, signal, this,
            [this, handler] { runHandler([this, handler] { (this->*handler)(); }); });
}

void MainWindow::connectHandlers() {
    bind(sourceEdit_, &QLineEdit::textChanged, &MainWindow::sourceNameChanged);
    bind(targetEdit_, &QLineEdit::textChanged, &MainWindow::targetNameChanged);
    bind(sizeEdit_, &QLineEdit::textChanged, &MainWindow::sizeTextChanged);
    bind(outputEdit_, &QLineEdit::textChanged, &MainWindow::outputNameChanged);
    bind(sizeSlider_, &PositionSlider::moved, &MainWindow::sizeSliderMoved);
    bind(endSlider_, &PositionSlider::moved, &MainWindow::endSliderMoved);
    bind(pickSourceButton_, &QToolButton::clicked, &MainWindow::pickSource);
    bind(pickTargetButton_, &QToolButton::clicked, &MainWindow::pickTarget);
    bind(pickOutputButton_, &QToolButton::clicked, &MainWindow::pickOutput);
    bind(mergeList_, &QListWidget::itemSelectionChanged, &MainWindow::mergeSelectionChanged);

    // The menu's items are brought up to date just before it opens.
    bind(pageMenu_, &QMenu::aboutToShow, &MainWindow::pageMenuAboutToShow);
    bind(cutModeAction_, &QAction::triggered, &MainWindow::showCutMode);
    bind(extractModeAction_, &QAction::triggered, &MainWindow::showExtractMode);
    bind(goAction_, &QAction::triggered, &MainWindow::startCut);
    bind(cancelCutAction_, &QAction::triggered, &MainWindow::cancelRunningCut);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("cancelShortcut"));
    bind(escape, &QShortcut::activated, &MainWindow::cancelRunningJob);
    bind(quitAction_, &QAction::triggered, &MainWindow::quit);

    bind(sortAction_, &QAction::triggered, &MainWindow::toggleSorting);
    bind(addFilesAction_, &QAction::triggered, &MainWindow::addFiles);
    bind(addSeriesAction_, &QAction::triggered, &MainWindow::addSeries);
    bind(removeSelectedAction_, &QAction::triggered, &MainWindow::removeSelected);
    bind(mergeAction_, &QAction::triggered, &MainWindow::startMerge);
    bind(cancelMergeAction_, &QAction::triggered, &MainWindow::cancelRunningMerge);

    // The picture buttons take no focus; the keyboard reaches each from its field.
    const std::pair<QLineEdit*, void (MainWindow::*)()> pickers[] = {
        {sourceEdit_, &MainWindow::pickSource},
        {targetEdit_, &MainWindow::pickTarget},
        {outputEdit_, &MainWindow::pickOutput}};
    for (const auto& [edit, pick] : pickers) {
        // Qt::WidgetShortcut makes the key act only while its own field has the focus, so three
        // shortcuts can share the Open key without becoming ambiguous.
        auto* shortcut =
            new QShortcut(QKeySequence::Open, edit, nullptr, nullptr, Qt::WidgetShortcut);
        shortcut->setObjectName(edit->objectName() + QStringLiteral("PickShortcut"));
        bind(shortcut, &QShortcut::activated, pick);
    }

    // Go, checksums and recovery depend on the page in front, so a change of page refreshes them.
    connect(pages_, &QTabWidget::currentChanged, this, [this] {
        updateCommandStates();
        updateSplitOptionStates();
    });
}

DesktopCommands MainWindow::desktopCommands() const {
    // Hands out plain pointers to menus and actions the window keeps owning; they are valid only
    // while it lives.
    DesktopCommands commands;
    commands.tray.menu = trayMenu_;
    commands.tray.showWindow = showWindowAction_;
    commands.tray.exit = exitAction_;
    commands.tray.stayOnTop = stayOnTopAction_;
    commands.help = helpAction_;
    commands.trayHelp = trayHelpAction_;
    commands.about = aboutAction_;
    commands.addFileManagerEntry = addFileManagerEntryAction_;
    commands.removeFileManagerEntry = removeFileManagerEntryAction_;
    return commands;
}

bool MainWindow::isCutPageInFront() const {
    // Index 0 is the merge page; any other index counts as the cut page.
    return pages_->currentIndex() != 0;
}

void MainWindow::setRunningJob(Job job) {
    // A cancel left from the job before would otherwise stop the new one at its first check.
    if (job != Job::None)
        cancelRequested_ = false;
    // Read before runningJob_ is overwritten: going from Merge to None gives Merge, while the
    // start of a job gives None and so no notice.
    const Job ended = job == Job::None ? runningJob_ : Job::None;
    runningJob_ = job;
    updateCommandStates();
    // Told last, when operationRunning() is already false and the commands are updated. This runs
    // from OperationScope's destructor, so the listener must not throw.
    if (ended != Job::None && jobListener_.ended) {
        const bool extraction = ended == Job::Cut && extractModeAction_->isChecked();
        jobListener_.ended(ended == Job::Merge ? Tr("The merge has ended")
                           : extraction        ? Tr("The extraction has ended")
                                               : Tr("The split has ended"));
    }
}

JobWindowParts MainWindow::jobParts(GaugeWidget* gauge) {
    JobWindowParts parts;
    parts.window = this;
    parts.dialogs = &dialogs_;
    parts.gauge = gauge;
    parts.target = targetEdit_;
    parts.mergeList = mergeList_;
    parts.output = outputEdit_;
    parts.pages = pages_;
    parts.mergePage = mergePage_;
    // Processing events here is what lets Esc, the menus and a close request reach the window
    // during a job. The hook runs first, so what it sets up is seen in the same pump.
    parts.processEvents = [this] {
        if (eventPacing_.onPump)
            eventPacing_.onPump();
        QCoreApplication::processEvents();
    };
    parts.eventInterval = eventPacing_.interval;
    // Captures the window and not the flag's value, so the job sees a cancel made after it
    // started. The lambdas must not outlive the window.
    parts.cancelRequested = [this] { return cancelRequested_; };
    parts.showStatus = [gauge](const std::string& word) {
        gauge->SetStatus(QString::fromStdString(word));
    };
    // True for a merge only; the gauge passed in tells which job this is.
    parts.checksBeforeConfirm = gauge == mergeProgress_;
    parts.reportProgress = [this](double fraction) {
        if (jobListener_.progress)
            jobListener_.progress(fraction);
    };
    return parts;
}

void MainWindow::showMessage(const std::string& text) {
    dialogs_.ShowMessage(this, QString::fromStdString(text));
}

bool MainWindow::askOkCancel(const std::string& text, const std::string& caption) {
    return dialogs_.MessageBox(this, QString::fromStdString(text), QString::fromStdString(caption),
                               true);
}

void MainWindow::cancelRunningJob() {
    // Only sets a request, which the job finds when it next asks. Without a job the flag stays
    // untouched.
    if (operationRunning())
        cancelRequested_ = true;
}

void MainWindow::updateCommandStates() {
    // Go needs the cut page in front, while the merge command below depends only on no job
    // running.
    goAction_->setEnabled(isCutPageInFront() && !operationRunning());
    // Each cancel item is live only while its own job runs.
    cancelCutAction_->setEnabled(runningJob_ == Job::Cut);
    cancelMergeAction_->setEnabled(runningJob_ == Job::Merge);
    mergeAction_->setEnabled(!operationRunning());
}

void MainWindow::quit() {
    // Goes through closeEvent, so quitting during a job waits for it like any other close.
    close();
}

void MainWindow::changeEvent(QEvent* event) {
    // Undoing a maximise below brings another state change here, but the window is then no longer
    // maximised, so it stops there.
    QWidget::changeEvent(event);
    // A theme switched while running: the colours follow the new palette.
    // The pages get the new palette after the window: the colours are measured
    // once they have it.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        QMetaObject::invokeMethod(
            this, [this] { applyColors(); }, Qt::QueuedConnection);
    // The window has one size. A title bar drawn by the toolkit (Wayland) offers
    // maximise all the same; such a request is undone.
    if (event->type() == QEvent::WindowStateChange && isMaximized())
        setWindowState(windowState() & ~Qt::WindowMaximized);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (operationRunning()) {
        // The operation finishes first; its handler closes the window when it
        // returns. The title says the close was taken, and how to hurry it, in
        // few enough characters to survive a narrow title bar.
        if (!closePending_)
            setWindowTitle(kClosePendingMarker + windowTitle());
        // runHandler reads this when the job's handler returns. Further close requests set it
        // again but leave the title, so the marker appears once.
        closePending_ = true;
        // An ignored close event keeps the window open, and with it the widgets the job is still
        // driving.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace zarvok
