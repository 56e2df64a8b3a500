#include "engine/ChunkCopier.h"
#include "engine/EngineTexts.h"
#include "engine/EventPump.h"
#include "engine/Jobs.h"
#include "engine/MergeChecksums.h"
#include "engine/SourceFile.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <vector>

namespace zarvok {

namespace {

constexpr std::int64_t kBlock = 1024;

// One merge: the list and the output name as they were when the command started.
class MergeRun {
public:
    MergeRun(const MergeRequest& request, JobObserver& observer, FileSystem& files)
        : observer_(observer), files_(files), items_(request.items), output_(request.output),
          shown_(request.shownAs.empty() ? request.output : request.shownAs),
          temporary_(!request.shownAs.empty()), verify_(request.verify), copier_(files),
          pump_(observer) {}

    Outcome Run();

private:
    enum class Copied { All, Cancelled, Stopped };

    bool Checked();
    bool IsOutput(const std::string& item) const;
    bool CopyStep();
    bool AppendStep(const std::string& item);
    std::int64_t MeasureForGauge(const FileHandle& file, const std::string& name);
    Copied CopyFile(const FileHandle& from, const std::string& fromName, const FileHandle& to,
                    std::int64_t size);
    bool CloseOutput(FileHandle& output);
    bool StartChecks();
    bool ItemCopied(const std::string& item, std::int64_t size, const FileHandle* output);
    bool StopAtMismatch(const MergeChecksums::Mismatch& bad, const FileHandle* output);
    std::string DoneText();
    void Report(const std::string& text);
    void Refuse(const std::string& text);

    JobObserver& observer_;
    FileSystem& files_;
    const std::vector<std::string> items_;
    const std::string output_;
    const std::string shown_; // the output's name in what the user reads
    const bool temporary_;
    std::optional<FileIdentity> outputId_;
    const bool verify_;
    std::unique_ptr<MergeChecksums> checks_;
    std::int64_t outputSize_ = 0; // where the next item starts in the output
    ChunkCopier copier_;
    EventPump pump_;
    Outcome outcome_ = Outcome::Done;
};

Outcome MergeRun::Run() {
    if (!Checked() || !StartChecks())
        return outcome_;
    if (IsOutput(items_[0])) {
        // Append in place: the output is item 0 itself and is never emptied.
        for (std::size_t i = 1; i < items_.size(); ++i)
            if (!AppendStep(items_[i]))
                return outcome_;
    } else {
        if (!CopyStep())
            return outcome_;
        for (std::size_t i = 2; i < items_.size(); ++i)
            if (!AppendStep(items_[i]))
                return outcome_;
    }
    if (checks_ && outcome_ != Outcome::Cancelled) {
        if (const auto bad = checks_->FirstMismatch(true)) {
            StopAtMismatch(*bad, nullptr);
            return outcome_;
        }
    }
    observer_.Message(DoneText(), MessageKind::Notice);
    return outcome_;
}

// Looks for the checksum file of the items. When item 0 is the output, its bytes
// count for the whole file: they are hashed first.
bool MergeRun::StartChecks() {
    if (!verify_ || !(checks_ = MergeChecksums::Find(files_, items_)))
        return true;
    if (!IsOutput(items_[0]))
        return true;
    // No share lock: the hasher's handle must not keep the append from opening it.
    const FileHandle first(::open(items_[0].c_str(), O_RDONLY | O_CLOEXEC));
    const std::int64_t size = first ? files_.Seek(first, 0, SeekOrigin::End) : -1;
    if (size < 0) {
        Report(texts::ReadFailed(items_[0], errno));
        return false;
    }
    checks_->Copied({}, first, 0, size);
    outputSize_ = size;
    return true;
}

// An item is in the output whole: items hashed by now are compared, and the
// first that differs stops the merge.
bool MergeRun::ItemCopied(const std::string& item, std::int64_t size, const FileHandle* output) {
    if (!checks_)
        return true;
    checks_->ItemDone(item, outputSize_);
    outputSize_ += size;
    if (const auto bad = checks_->FirstMismatch(false))
        return StopAtMismatch(*bad, output);
    return true;
}

// Cuts the output back to where the bad item started: what stays is checked.
bool MergeRun::StopAtMismatch(const MergeChecksums::Mismatch& bad, const FileHandle* output) {
    FileHandle reopened;
    if (output == nullptr) {
        reopened = files_.OpenWrite(output_);
        output = &reopened;
    }
    if (!*output || !files_.Truncate(*output, bad.outputStart)) {
        Report(texts::WriteFailed(shown_, errno));
        return false;
    }
    Report(texts::PieceDiffers(bad.item, shown_, !temporary_));
    return false;
}

std::string MergeRun::DoneText() {
    if (!checks_ || outcome_ == Outcome::Cancelled)
        return texts::kMergeDone;
    const MergeChecksums::Whole whole = checks_->CheckWhole();
    return texts::MergeDoneChecked(checks_->ItemsChecked(), whole != MergeChecksums::Whole::NoLine,
                                   whole == MergeChecksums::Whole::Matches);
}

bool MergeRun::Checked() {
    if (items_.size() < 2) {
        Refuse(texts::kTooFewFiles);
        return false;
    }
    outputId_ = files_.Identity(output_);
    for (std::size_t i = 1; i < items_.size(); ++i) {
        if (IsOutput(items_[i])) {
            Refuse(texts::SameFileInList(shown_));
            return false;
        }
    }
    if (!observer_.Ask({Question::Kind::ConfirmMerge, shown_, {}})) {
        outcome_ = Outcome::Cancelled;
        return false;
    }
    return true;
}

// The same name byte for byte, or another name of the same file.
bool MergeRun::IsOutput(const std::string& item) const {
    return item == output_ || (outputId_ && files_.Identity(item) == outputId_);
}

// Item 0 and item 1 into a new output. Without item 0 or the output there is
// nothing to append the rest to: the merge ends here.
bool MergeRun::CopyStep() {
    std::string reason;
    FileHandle first = OpenSourceFile(files_, items_[0], ShareMode::Shared, reason);
    if (!first) {
        Report(texts::kCannotOpen + texts::NameAndReason(items_[0], reason));
        return false;
    }
    const std::int64_t firstSize = MeasureForGauge(first, items_[0]);
    if (firstSize < 0)
        return false;

    // Never empty a file this merge reads, under whatever name.
    bool readsOutput = false;
    if (const auto target = files_.Identity(output_))
        for (const std::string& item : items_)
            readsOutput = readsOutput || files_.Identity(item) == target;
    FileHandle output;
    if (!readsOutput) {
        output = files_.Create(output_);
        reason = ErrorText(errno);
    } else {
        reason = texts::kIsTheSource;
    }
    if (!output) {
        Report(texts::kCannotCreate + texts::NameAndReason(shown_, reason));
        return false;
    }
    outputId_ = files_.Identity(output);

    switch (CopyFile(first, items_[0], output, firstSize)) {
    case Copied::All:
        break;
    case Copied::Cancelled:
        return CloseOutput(output);
    case Copied::Stopped:
        files_.Close(output);
        return false;
    }
    const auto date = files_.GetDate(first);
    first.Close();

    if (const FileHandle second = OpenSourceFile(files_, items_[1], ShareMode::Shared, reason);
        !second) {
        Report(texts::kCannotOpen + texts::NameAndReason(items_[1], reason));
    } else {
        const std::int64_t secondSize = MeasureForGauge(second, items_[1]);
        const Copied copied =
            secondSize < 0 ? Copied::Stopped : CopyFile(second, items_[1], output, secondSize);
        if (copied == Copied::Cancelled)
            return CloseOutput(output);
        if (copied == Copied::Stopped) {
            files_.Close(output);
            return false;
        }
    }
    if (date)
        files_.SetDate(output, *date);
    return CloseOutput(output);
}

// One more item onto the end of the output.
bool MergeRun::AppendStep(const std::string& item) {
    FileHandle output = files_.OpenWrite(output_);
    std::string outputReason = output ? texts::kReplacedMeanwhile : ErrorText(errno);
    std::string reason;
    const FileHandle second = OpenSourceFile(files_, item, ShareMode::Shared, reason);
    // Only ever the file this merge writes: not one put under its name meanwhile.
    if (!output || (outputId_ && files_.Identity(output) != outputId_)) {
        Report(texts::CannotOpenOutput(shown_, outputReason));
        return true;
    }
    if (!second) {
        Report(texts::kCannotOpen + texts::NameAndReason(item, reason));
        return true;
    }
    const std::int64_t size = MeasureForGauge(second, item);
    if (size < 0)
        return false;
    if (files_.Seek(output, 0, SeekOrigin::End) < 0) {
        Report(texts::WriteFailed(shown_, errno));
        return false;
    }
    if (CopyFile(second, item, output, size) == Copied::Stopped) {
        files_.Close(output);
        return false;
    }
    return CloseOutput(output);
}

// The size of a file about to be copied, which the gauge shows in whole KB;
// the file is left at its start. -1 (reported) when it cannot be measured.
std::int64_t MergeRun::MeasureForGauge(const FileHandle& file, const std::string& name) {
    const std::int64_t size = files_.Seek(file, 0, SeekOrigin::End);
    if (size < 0 || files_.Seek(file, 0, SeekOrigin::Start) != 0) {
        Report(texts::ReadFailed(name, errno));
        return -1;
    }
    observer_.Progress(0, size / kBlock);
    return size;
}

MergeRun::Copied MergeRun::CopyFile(const FileHandle& from, const std::string& fromName,
                                    const FileHandle& to, std::int64_t size) {
    std::int64_t moved = 0;
    while (moved < size) {
        pump_.Pump();
        if (observer_.CancelRequested()) {
            if (outcome_ == Outcome::Done)
                outcome_ = Outcome::Cancelled;
            return Copied::Cancelled;
        }
        const ChunkResult chunk = copier_.Copy(from, to, size - moved);
        if (checks_)
            checks_->Copied(fromName, from, moved, chunk.moved);
        moved += chunk.moved;
        observer_.Progress(moved / kBlock, size / kBlock);
        switch (chunk.status) {
        case ChunkStatus::Moved:
            break;
        case ChunkStatus::SourceEnded:
            Report(texts::MergeItemShort(fromName, shown_));
            return Copied::Stopped;
        case ChunkStatus::ReadFailed:
            Report(texts::ReadFailed(fromName, chunk.error));
            return Copied::Stopped;
        case ChunkStatus::WriteFailed:
            Report(texts::WriteFailed(shown_, chunk.error));
            return Copied::Stopped;
        }
    }
    return ItemCopied(fromName, size, &to) ? Copied::All : Copied::Stopped;
}

// A close can report a write-back failure; it is the last word on the output.
bool MergeRun::CloseOutput(FileHandle& output) {
    if (files_.Close(output))
        return true;
    Report(texts::WriteFailed(shown_, errno));
    return false;
}

void MergeRun::Report(const std::string& text) {
    observer_.Message(text, MessageKind::Error);
    outcome_ = Outcome::Failed;
}

// The checks' refusals read as notices, as the merge's own end does.
void MergeRun::Refuse(const std::string& text) {
    observer_.Message(text, MessageKind::Notice);
    outcome_ = Outcome::Failed;
}

} // namespace

Outcome MergeFiles(const MergeRequest& request, JobObserver& observer, FileSystem& files) {
    return MergeRun(request, observer, files).Run();
}

} // namespace zarvok
