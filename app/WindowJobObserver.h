#pragma once

#include "engine/JobObserver.h"

#include <chrono>
#include <functional>
#include <string>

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
    std::chrono::milliseconds eventInterval{50};
    std::function<bool()> cancelRequested; // whether the user cancelled the job
};

// A job's reports turned into the window's behaviour: its progress on the gauge
// of the page that started it, its questions and messages in the window's boxes,
// each piece started in the target field and on the merge list, and after each
// full piece the merge page in front with the source as the merge output. Events
// are processed at most once per event interval.
class WindowJobObserver : public JobObserver {
public:
    WindowJobObserver(JobWindowParts parts, std::string source = {})
        : parts_(std::move(parts)), source_(std::move(source)) {}

    void Progress(std::int64_t doneKb, std::int64_t totalKb) override;
    bool Ask(const Question& question) override;
    void Message(const std::string& text, MessageKind kind) override;
    void PieceStarted(const std::string& piece) override;
    void PieceCompleted(const std::string& piece) override;
    void ProcessEvents() override;
    std::chrono::milliseconds EventInterval() const override;
    bool CancelRequested() const override;

private:
    using Clock = std::chrono::steady_clock;

    const JobWindowParts parts_;
    const std::string source_;
    // When events were last processed, to keep them at most one an interval.
    bool processed_ = false;
    Clock::time_point last_;
};

} // namespace zarvok
