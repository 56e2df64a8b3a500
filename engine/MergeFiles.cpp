#include "engine/EngineTexts.h"
#include "engine/EventPump.h"
#include "engine/JobOutcome.h"
#include "engine/Jobs.h"
#include "engine/Sizes.h"
#include "engine/checksums/ChecksumVerifier.h"
#include "engine/copy/ChunkCopier.h"
#include "engine/copy/ItemCopy.h"
#include "engine/copy/SourceFile.h"
#include "engine/copy/StreamOutput.h"
#include "engine/series/KnownSeries.h"
#include "engine/series/SeriesOwnFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <vector>

namespace zarvok {

namespace {

// One merge: the list and the output name as they were when the command started.
class MergeRun {
public:
    MergeRun(const MergeRequest& request, JobObserver& observer, FileSystem& files)
        : observer_(observer), files_(files), items_(request.items), output_(request.output),
          verify_(request.verify), copier_(files), pump_(observer), outcome_(observer) {}

    Outcome Run();

private:
    enum class Copied { All, Cancelled, Stopped };

    Outcome Stream();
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
    bool StopAtMismatch(const ChecksumVerifier::Mismatch& bad, const FileHandle* output);
    void Finish();

    JobObserver& observer_;
    FileSystem& files_;
    const std::vector<std::string> items_;
    const std::string output_;
    std::optional<FileIdentity> outputId_;
    const bool verify_;
    std::unique_ptr<ChecksumVerifier> checks_;
    std::optional<FileError> checksumsUnusable_;
    std::int64_t outputSize_ = 0; // where the next item starts in the output
    int itemsWhole_ = 0;          // items in the output whole, item 0 among them
    bool cancelled_ = false;
    bool partialItem_ = false; // a cancel stopped an item halfway
    ChunkCopier copier_;
    EventPump pump_;
    JobOutcome outcome_;
};

Outcome MergeRun::Run() {
    if (items_.size() >= 2 && IsStreamOutput(files_, output_))
        return Stream();
    if (!Checked() || !StartChecks())
        return outcome_.Get();
    bool going = true;
    if (IsOutput(items_[0])) {
        // Append in place: the output is item 0 itself and is never emptied.
        itemsWhole_ = 1;
        for (std::size_t i = 1; going && i < items_.size(); ++i)
            going = AppendStep(items_[i]);
    } else {
        going = CopyStep();
        for (std::size_t i = 2; going && i < items_.size(); ++i)
            going = AppendStep(items_[i]);
    }
    if (going || cancelled_)
        Finish();
    return outcome_.Get();
}

// To a pipe or device nothing is replaced or appended to in place, so nothing is
// asked; listed items are checked before their bytes go out.
Outcome MergeRun::Stream() {
    Expected<FileHandle> stream = OpenStreamOutput(files_, output_);
    if (!stream) {
        outcome_.Report(texts::CannotCreateText() + texts::Describe(stream.Error()));
        return outcome_.Get();
    }
    FoundChecksums found;
    if (verify_)
        found = FindChecksums(files_, items_[0]);
    if (found.unusable)
        observer_.Message(texts::ChecksumFileNotUsed(*found.unusable), MessageKind::Notice);
    return SendToStream(items_, *stream, output_,
                        found.verifier ? &found.verifier->Checksums() : nullptr, observer_, files_);
}

// The merge's last word: cancelled and what stays, a piece that differs, or done
// and what the check found.
void MergeRun::Finish() {
    if (checks_) {
        if (const auto bad = checks_->FirstMismatch(/*wait=*/true)) {
            StopAtMismatch(*bad, nullptr);
            return;
        }
    }
    if (cancelled_) {
        observer_.Message(texts::MergeCancelled(output_, itemsWhole_, partialItem_),
                          MessageKind::Notice);
        return;
    }
    if (checksumsUnusable_) {
        observer_.Message(std::string(texts::MergeDoneText()) + " - " +
                              texts::ChecksumFileNotUsed(*checksumsUnusable_),
                          MessageKind::Notice);
        return;
    }
    if (!checks_) {
        observer_.Message(texts::MergeDoneText(), MessageKind::Notice);
        return;
    }
    const ChecksumVerifier::Whole whole = checks_->CheckWhole();
    if (whole == ChecksumVerifier::Whole::Differs) {
        // A result known to be wrong is no success, and is said even after an
        // item that could not be opened.
        outcome_.Report(texts::MergeDoneChecked(checks_->ItemsChecked(), /*wholeChecked=*/true,
                                                /*wholeMatches=*/false),
                        MessageKind::Damaged);
        return;
    }
    observer_.Message(texts::MergeDoneChecked(checks_->ItemsChecked(),
                                              whole != ChecksumVerifier::Whole::NoLine, true),
                      MessageKind::Notice);
}

// Looks for the checksum file of the items. When item 0 is the output, its bytes
// count for the whole file: they are hashed first.
bool MergeRun::StartChecks() {
    if (!verify_)
        return true;
    FoundChecksums found = FindChecksums(files_, items_[0]);
    checks_ = std::move(found.verifier);
    checksumsUnusable_ = std::move(found.unusable);
    if (!checks_ || !IsOutput(items_[0]))
        return true;
    // No share lock: the hasher's handle must not keep the append from opening it.
    const FileHandle first = files_.OpenUnlocked(items_[0]);
    const std::int64_t size = first ? files_.Seek(first, 0, SeekOrigin::End) : -1;
    if (size < 0) {
        outcome_.Report(texts::ReadFailed(items_[0], errno));
        return false;
    }
    checks_->Copied({}, first, 0, size);
    outputSize_ = size;
    return true;
}

// An item is in the output whole: items hashed by now are compared, and the
// first that differs stops the merge.
bool MergeRun::ItemCopied(const std::string& item, std::int64_t size, const FileHandle* output) {
    ++itemsWhole_;
    if (!checks_)
        return true;
    checks_->ItemDone(item, outputSize_);
    outputSize_ += size;
    if (const auto bad = checks_->FirstMismatch(/*wait=*/false))
        return StopAtMismatch(*bad, output);
    return true;
}

// Cuts the output back to where the bad item started: what stays is checked.
bool MergeRun::StopAtMismatch(const ChecksumVerifier::Mismatch& bad, const FileHandle* output) {
    FileHandle reopened;
    if (output == nullptr) {
        reopened = files_.OpenWrite(output_);
        output = &reopened;
    }
    if (!*output || !files_.Truncate(*output, bad.outputStart)) {
        outcome_.Report(texts::WriteFailed(output_, errno));
        return false;
    }
    outcome_.Report(texts::PieceDiffers(bad.item, output_, /*outputKept=*/true),
                    MessageKind::Damaged);
    return false;
}

bool MergeRun::Checked() {
    if (items_.size() < 2) {
        outcome_.Report(texts::TooFewFilesText(), MessageKind::Notice);
        return false;
    }
    outputId_ = files_.Identity(output_);
    for (std::size_t i = 1; i < items_.size(); ++i) {
        if (IsOutput(items_[i])) {
            outcome_.Report(texts::SameFileInList(output_), MessageKind::Notice);
            return false;
        }
    }
    if (!observer_.Ask({Question::Kind::ConfirmMerge, output_, {}}))
        return outcome_.Cancel();
    return true;
}

// The same name byte for byte, or another name of the same file.
bool MergeRun::IsOutput(const std::string& item) const {
    return item == output_ || (outputId_ && files_.Identity(item) == outputId_);
}

// Item 0 and item 1 into a new output. Without item 0 or the output there is
// nothing to append the rest to: the merge ends here.
bool MergeRun::CopyStep() {
    Expected<FileHandle> first = OpenSourceFile(files_, items_[0], ShareMode::Shared);
    if (!first) {
        outcome_.Report(texts::CannotOpenText() + texts::Describe(first.Error()));
        return false;
    }
    const std::int64_t firstSize = MeasureForGauge(*first, items_[0]);
    if (firstSize < 0)
        return false;

    // Never empty a file this merge reads, under whatever name.
    bool readsOutput = false;
    if (const auto target = files_.Identity(output_))
        for (const std::string& item : items_)
            readsOutput = readsOutput || files_.Identity(item) == target;
    FileHandle output;
    std::string reason = texts::IsTheSourceText();
    if (!readsOutput) {
        output = files_.Create(output_);
        reason = ErrorText(errno);
    }
    if (!output) {
        outcome_.Report(texts::CannotCreateText() + texts::NameAndReason(output_, reason));
        return false;
    }
    outputId_ = files_.Identity(output);

    switch (CopyFile(*first, items_[0], output, firstSize)) {
    case Copied::All:
        break;
    case Copied::Cancelled:
        CloseOutput(output);
        return false;
    case Copied::Stopped:
        files_.Close(output);
        return false;
    }
    const auto date = files_.GetDate(*first);
    first->Close();

    if (Expected<FileHandle> second = OpenSourceFile(files_, items_[1], ShareMode::Shared);
        !second) {
        outcome_.Report(texts::CannotOpenText() + texts::Describe(second.Error()));
    } else {
        const std::int64_t secondSize = MeasureForGauge(*second, items_[1]);
        const Copied copied =
            secondSize < 0 ? Copied::Stopped : CopyFile(*second, items_[1], output, secondSize);
        if (copied != Copied::All) {
            if (copied == Copied::Cancelled)
                CloseOutput(output);
            else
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
    std::string outputReason = output ? texts::ReplacedMeanwhileText() : ErrorText(errno);
    Expected<FileHandle> second = OpenSourceFile(files_, item, ShareMode::Shared);
    // Only ever the file this merge writes: not one put under its name meanwhile.
    if (!output || (outputId_ && files_.Identity(output) != outputId_)) {
        outcome_.Report(texts::CannotOpenOutput(output_, outputReason));
        return true;
    }
    if (!second) {
        outcome_.Report(texts::CannotOpenText() + texts::Describe(second.Error()));
        return true;
    }
    const std::int64_t size = MeasureForGauge(*second, item);
    if (size < 0)
        return false;
    if (files_.Seek(output, 0, SeekOrigin::End) < 0) {
        outcome_.Report(texts::WriteFailed(output_, errno));
        return false;
    }
    switch (CopyFile(*second, item, output, size)) {
    case Copied::All:
        return CloseOutput(output);
    case Copied::Cancelled:
        CloseOutput(output);
        return false;
    case Copied::Stopped:
        files_.Close(output);
        return false;
    }
    return false;
}

// The size of a file about to be copied, which the gauge shows in whole KB;
// the file is left at its start. -1 (reported) when it cannot be measured.
std::int64_t MergeRun::MeasureForGauge(const FileHandle& file, const std::string& name) {
    const std::int64_t size = files_.Seek(file, 0, SeekOrigin::End);
    if (size < 0 || files_.Seek(file, 0, SeekOrigin::Start) != 0) {
        outcome_.Report(texts::ReadFailed(name, errno));
        return -1;
    }
    observer_.Progress(0, size / kBlock);
    return size;
}

MergeRun::Copied MergeRun::CopyFile(const FileHandle& from, const std::string& fromName,
                                    const FileHandle& to, std::int64_t size) {
    const ItemCopy copy =
        CopyItem(copier_, pump_, observer_, from, to, size, [&](std::int64_t at, std::int64_t n) {
            if (checks_)
                checks_->Copied(fromName, from, at, n);
        });
    switch (copy.end) {
    case ItemCopy::End::Whole:
        break;
    case ItemCopy::End::Cancelled:
        cancelled_ = true;
        partialItem_ = copy.moved > 0;
        outcome_.Cancel();
        return Copied::Cancelled;
    case ItemCopy::End::SourceEnded:
    case ItemCopy::End::ReadFailed:
    case ItemCopy::End::WriteFailed:
        outcome_.Report(ItemCopyFailure(copy, fromName, output_));
        return Copied::Stopped;
    }
    return ItemCopied(fromName, size, &to) ? Copied::All : Copied::Stopped;
}

// A close can report a write-back failure; it is the last word on the output.
bool MergeRun::CloseOutput(FileHandle& output) {
    if (files_.Close(output))
        return true;
    outcome_.Report(texts::WriteFailed(output_, errno));
    return false;
}

} // namespace

Outcome MergeFiles(const MergeRequest& request, JobObserver& observer, FileSystem& files) {
    if (const auto own = SeriesOwnFileAmong(request.items)) {
        observer.Message(texts::SeriesFileInMerge(*own), MessageKind::Error);
        return Outcome::Failed;
    }
    if (request.joinWholeSeries)
        if (const auto series = ListedSeries(files, request.items))
            return JoinSeries(
                {.named = series->named, .from = series->from, .output = request.output}, observer,
                files);
    return MergeRun(request, observer, files).Run();
}

} // namespace zarvok
