#pragma once

#include "engine/JobObserver.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QTabWidget;
class QWidget;

namespace zarvok {

class Dialogs;
class FileNameEdit;
class FileNameList;
class Gauge;

// The parts of the main window a running job drives.
struct JobWindowParts {
    QWidget* window = nullptr;         // parent of the job's boxes
    Dialogs* dialogs = nullptr;        // the boxes
    Gauge* gauge = nullptr;            // the gauge of the page that started the job
    FileNameEdit* target = nullptr;    // shows each piece started
    FileNameList* mergeList = nullptr; // takes each piece started
    FileNameEdit* output = nullptr;    // takes the source after each full piece
    QTabWidget* pages = nullptr;       // brought to mergePage after each full piece
    QWidget* mergePage = nullptr;
    std::function<void()> processEvents; // handles pending events
    // How often the job's pump calls processEvents at most.
    std::chrono::milliseconds eventInterval = kEventInterval;
    std::function<bool()> cancelRequested; // whether the user cancelled the job
    // Shows a word beside the gauge's percentage; empty clears it.
    std::function<void(const std::string&)> showStatus;
    // A merge checks its pieces before it asks to go on: the progress reported
    // before that question is the check's.
    bool checksBeforeConfirm = false;
    // Tells the desktop the fraction done (0 to 1).
    std::function<void(double)> reportProgress;
};

// What a split wrote, as its observer was told.
struct SplitWritten {
    int pieces = 0;
    std::string firstPiece;
    std::string lastPiece;
    std::string checksumFile;
    std::vector<std::string> recoveryFiles;
};

// A job's reports turned into the window's behaviour: its progress on the gauge
// of the page that started it, its questions and messages in the window's boxes,
// each piece started in the target field and on the merge list, and after each
// full piece the merge page in front with the source as the merge output. Events
// are processed whenever the job's pump asks, which paces them by eventInterval.
// An error followed at once by "not enough recovery data" is one warning box, not
// two.
class WindowJobObserver : public JobObserver {
public:
    WindowJobObserver(JobWindowParts parts, std::string source = {})
        : parts_(std::move(parts)), source_(std::move(source)) {}
    // Shows an error still held back.
    ~WindowJobObserver() override;
    WindowJobObserver(const WindowJobObserver&) = delete;
    WindowJobObserver& operator=(const WindowJobObserver&) = delete;

    void Progress(std::int64_t doneKb, std::int64_t totalKb) override;
    bool Ask(const Question& question) override;
    bool CanAskWhere() const override { return true; }
    std::optional<std::string> AskWhere(const Question& question) override;
    void Message(const std::string& text, MessageKind kind) override;
    void PieceStarted(const std::string& piece) override;
    void PieceCompleted(const std::string& piece) override;
    void ChecksumFileWritten(const std::string& path) override;
    void RecoveryFilesWritten(const std::vector<std::string>& paths) override;
    void ProcessEvents() override;
    std::chrono::milliseconds EventInterval() const override;
    bool CancelRequested() const override;

    const SplitWritten& Written() const { return written_; }
    // After a split that wrote recovery files: one box naming the pieces, the
    // checksum file and the recovery files with how many pieces they rebuild.
    void ShowSplitWritten(std::uint32_t recoveryBlocks);

private:
    // An error is held until the next report: "not enough recovery data" right
    // after it belongs in the same box.
    void ShowHeldError();
    void ShowBox(const std::string& text, MessageKind kind);
    void EndCheck();

    JobWindowParts parts_;
    const std::string source_;
    std::optional<std::string> heldError_;
    // Set from the first progress until the merge's question.
    bool checking_ = false;
    SplitWritten written_;
};

} // namespace zarvok
