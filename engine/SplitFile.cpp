#include "engine/EngineTexts.h"
#include "engine/EventPump.h"
#include "engine/JobOutcome.h"
#include "engine/Jobs.h"
#include "engine/RecoveryAlongside.h"
#include "engine/RecoveryTexts.h"
#include "engine/Sizes.h"
#include "engine/checksums/SplitChecksums.h"
#include "engine/checksums/UnfinishedChecksumFile.h"
#include "engine/copy/ChunkCopier.h"
#include "engine/copy/FreeSpace.h"
#include "engine/copy/SourceFile.h"
#include "engine/copy/StreamOutput.h"
#include "engine/series/PieceNames.h"
#include "engine/series/SeriesRecovery.h"
#include "platform/PathNames.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <optional>

namespace zarvok {

namespace {

// One run of the split: the source, the piece being written and where the run stands.
class SplitRun {
public:
    SplitRun(const SplitRequest& request, JobObserver& observer, FileSystem& files)
        : observer_(observer), files_(files), sourceName_(request.source),
          pieceSize_(request.pieceSize), recovery_(request.recovery), copier_(files),
          pump_(observer), outcome_(observer) {
        // The recovery data is proven against the pieces as written, so they are
        // hashed for it even without a checksum file.
        if (request.checksums || recovery_.IsSet())
            checksums_.emplace(files);
        if (!request.checksums)
            mark_.emplace(files);
    }

    Outcome Run(const std::string& firstPieceName);

private:
    bool OpenSource();
    bool BeginPiece();
    bool CopyPiece();
    bool CompletePiece();
    Outcome Finish();
    bool RecoveryFits();
    bool SourceChanged();
    bool RecoveryReadThePieces(const recovery::CreateResult& result);
    recovery::CreateRequest RecoveryRequest(const std::vector<recovery::SourceRange>& ranges,
                                            const std::string& lastPiece);
    void StartRecoveryAlongside();
    void WriteRecoveryFiles();

    bool PlaceMark();
    bool MarkFailed(int error);
    void ReleaseMark();
    bool CreatePiece();
    bool OpenPieceAgain();
    bool ClosePiece(bool flush);
    std::int64_t RoomFor(const std::string& name);
    bool AskForDisk(const std::string& name);
    bool AskRetryCreate();
    bool FlushLastPiece();
    // True (and the run stopped) when the user cancelled; the piece being
    // written, if any, is named as the part-written one.
    bool CancelledByUser(bool writingPiece);
    void WriteIncompleteChecksums();
    bool Fail(const std::string& text) { return outcome_.Fail(text); }

    void ShowProgress() { observer_.Progress(moved_ / kBlock, sourceSize_ / kBlock); }

    JobObserver& observer_;
    FileSystem& files_;
    const std::string sourceName_;
    const std::int64_t pieceSize_;
    const RecoveryAmount recovery_;
    ChunkCopier copier_;
    EventPump pump_;

    FileHandle source_;
    std::optional<FileIdentity> sourceId_;
    // When the source was last written, as the split opened it: the recovery
    // data, read from it apart from the copy, is kept only if it is unchanged.
    std::optional<FileDate> sourceDate_;
    std::int64_t sourceSize_ = 0;
    std::int64_t sourceLeft_ = 0;
    std::int64_t moved_ = 0;
    std::string base_;
    long long pieceNumber_ = 0;

    FileHandle piece_;
    std::string pieceName_;
    std::optional<FileIdentity> pieceId_;
    std::string pieceError_; // why the piece could not be made, for the retry question
    std::int64_t pieceLeft_ = 0;
    bool removable_ = false;
    // The device removable_ was asked of: asked again only when a piece lands on another.
    std::optional<dev_t> removableDevice_;

    // The piece closed last, flushed before a disk question unless it was on closing.
    std::string lastPieceName_;
    bool lastPieceFlushed_ = true;

    std::optional<SplitChecksums> checksums_;
    // Without a checksum file, the series is marked unfinished all the same while it runs.
    std::optional<UnfinishedChecksumFile> mark_;
    bool markPlaced_ = false;          // on the disk the pieces go to now
    bool streaming_ = false;           // the source is standard input
    std::int64_t pieceFileOffset_ = 0; // where the next byte goes in the piece's file
    // Each finished piece as a range of the source, for the recovery files.
    std::vector<recovery::SourceRange> pieceRanges_;
    // The recovery files computed while the copy goes on, for the pieces planned.
    std::unique_ptr<RecoveryAlongside> alongside_;
    std::uint64_t plannedSliceSize_ = 0; // the recovery data's block size for the pieces planned

    // For the message after a cancel: the pieces that were finished, and the one
    // that was cut short.
    bool cancelledByUser_ = false;
    long long completePieces_ = 0;
    std::string partialPiece_;

    JobOutcome outcome_;
};

Outcome SplitRun::Run(const std::string& firstPieceName) {
    ShowProgress();
    if (!OpenSource() || !RecoveryFits())
        return outcome_.Get();
    base_ = PieceBaseName(firstPieceName);
    StartRecoveryAlongside();
    while (sourceLeft_ > 0 && !CancelledByUser(/*writingPiece=*/false)) {
        // From a pipe, a piece is begun only when there is a byte for it.
        if (streaming_) {
            const int more = copier_.SourceHasMore(source_);
            if (more < 0)
                Fail(texts::ReadFailed(sourceName_, errno));
            if (more <= 0)
                break;
        }
        ++pieceNumber_;
        if (!BeginPiece() || !CopyPiece())
            break;
        // From a pipe, an end that comes with a cancel is no end of the data:
        // Ctrl-C stops the pipe's writer too, and this piece is partial.
        if (streaming_ && pieceLeft_ > 0 && CancelledByUser(/*writingPiece=*/true))
            break;
        ++completePieces_;
        if (checksums_)
            checksums_->PieceDone(pieceName_);
        if (recovery_.IsSet()) {
            const std::int64_t length = pieceSize_ - pieceLeft_;
            pieceRanges_.push_back({FileNameOf(pieceName_),
                                    static_cast<std::uint64_t>(moved_ - length),
                                    static_cast<std::uint64_t>(length)});
        }
        // A piece cut short by the end of the source is the last; it is not completed
        // the way a full piece is (no page switch for it).
        if (pieceLeft_ > 0 || !CompletePiece())
            break;
    }
    return Finish();
}

bool SplitRun::OpenSource() {
    if (sourceName_ == kStandardStream) {
        // A pipe: its size is known at its end, and it is read once.
        streaming_ = true;
        source_ = files_.OpenStandardInput();
        if (!source_)
            return Fail(texts::CannotReadSourceText() + texts::NameAndReason(sourceName_, errno));
        sourceLeft_ = std::numeric_limits<std::int64_t>::max();
        sourceId_ = files_.Identity(source_);
        return true;
    }
    Expected<FileHandle> source = OpenSourceFile(files_, sourceName_, ShareMode::Shared);
    if (!source)
        return Fail(texts::CannotReadSourceText() + texts::Describe(source.Error()));
    source_ = std::move(*source);
    sourceSize_ = sourceLeft_ = files_.Seek(source_, 0, SeekOrigin::End);
    if (sourceLeft_ < 0)
        return Fail(texts::ReadFailed(sourceName_, errno));
    ShowProgress();
    if (files_.Seek(source_, 0, SeekOrigin::Start) != 0)
        return Fail(texts::ReadFailed(sourceName_, errno));
    sourceId_ = files_.Identity(source_);
    sourceDate_ = files_.GetDate(source_);
    return true;
}

// Slice by slice, the CRC32 of what the recovery data was computed from against
// the CRC32 of the pieces as written.
bool SplitRun::RecoveryReadThePieces(const recovery::CreateResult& result) {
    if (result.blockSize != plannedSliceSize_ || result.sliceCrcs.size() != pieceRanges_.size())
        return false;
    for (std::size_t i = 0; i < pieceRanges_.size(); ++i)
        if (checksums_->SliceCrcs(i) != result.sliceCrcs[i])
            return false;
    return true;
}

bool SplitRun::SourceChanged() {
    const std::optional<FileDate> now = files_.GetDate(source_);
    return !now || !sourceDate_ || now->tv_sec != sourceDate_->tv_sec ||
           now->tv_nsec != sourceDate_->tv_nsec ||
           files_.Seek(source_, 0, SeekOrigin::End) != sourceSize_;
}

// Waits for room, then names, lists and creates the piece; asks again while it cannot.
bool SplitRun::BeginPiece() {
    const std::string name = NumberedPieceName(base_, pieceNumber_);
    for (;;) {
        for (std::int64_t room = RoomFor(name); room < kBlock; room = RoomFor(name))
            if (room < 0 || !AskForDisk(name))
                return false;
        pieceName_ = name;
        observer_.PieceStarted(pieceName_);
        if (CreatePiece())
            return true;
        if (outcome_.Get() == Outcome::Failed || !AskRetryCreate())
            return false;
    }
}

// Moves the piece in chunks no larger than the room on its medium in whole KB, so
// the disk question comes at the byte where 1 KB blocks would have brought it.
bool SplitRun::CopyPiece() {
    pieceLeft_ = pieceSize_;
    bool full = false;
    while (pieceLeft_ > 0 && sourceLeft_ > 0) {
        pump_.Pump();
        if (CancelledByUser(/*writingPiece=*/true))
            return false;
        const std::int64_t free = full ? 0 : RoomFor(pieceName_);
        full = false;
        if (free < 0)
            return false;
        if (free < kBlock) {
            if (!ClosePiece(/*flush=*/true) || !AskForDisk(pieceName_))
                return false;
            continue;
        }
        if (!piece_ && !OpenPieceAgain()) {
            if (outcome_.Get() == Outcome::Failed || !AskRetryCreate())
                return false;
            continue;
        }
        const std::int64_t limit = std::min({pieceLeft_, sourceLeft_, free / kBlock * kBlock});
        const ChunkResult chunk = copier_.Copy(source_, piece_, limit);
        // Hashed from the piece just written, in the cache: a pipe cannot be read again.
        if (checksums_)
            checksums_->Copied(piece_, pieceFileOffset_, chunk.moved);
        pieceFileOffset_ += chunk.moved;
        pieceLeft_ -= chunk.moved;
        sourceLeft_ -= chunk.moved;
        moved_ += chunk.moved;
        ShowProgress();
        switch (chunk.status) {
        case ChunkStatus::Moved:
            break;
        case ChunkStatus::SourceEnded:
            if (!streaming_)
                return Fail(texts::SplitSourceEnded(sourceName_));
            sourceLeft_ = 0;
            break;
        case ChunkStatus::ReadFailed:
            return Fail(texts::ReadFailed(sourceName_, chunk.error));
        case ChunkStatus::WriteFailed:
            if (chunk.error != ENOSPC && chunk.error != EDQUOT)
                return Fail(texts::WriteFailed(pieceName_, chunk.error));
            full = true; // the medium took no more, whatever it says of its room
            break;
        }
    }
    return true;
}

bool SplitRun::CompletePiece() {
    if (!ClosePiece(removable_))
        return false;
    // A piece closed on a removable medium may have taken long to flush.
    pump_.Pump();
    observer_.PieceCompleted(pieceName_);
    return true;
}

Outcome SplitRun::Finish() {
    // On a removable medium the data must be there before the user pulls it.
    ClosePiece(removable_);
    if (cancelledByUser_ && outcome_.Get() == Outcome::Cancelled)
        observer_.Message(texts::SplitCancelled(completePieces_, NumberedPieceName(base_, 1),
                                                NumberedPieceName(base_, completePieces_),
                                                partialPiece_),
                          MessageKind::Notice);
    if (checksums_ && !mark_ && outcome_.Get() == Outcome::Done) {
        using How = SplitChecksums::Written::How;
        const SplitChecksums::Written written = checksums_->Write(sourceName_);
        if (written.how == How::Written)
            observer_.ChecksumFileWritten(written.path);
        else if (written.how == How::Failed) {
            Fail(written.message);
            // What it does prove stays, under the mark.
            WriteIncompleteChecksums();
        } else if (written.how == How::KeptOther)
            observer_.Message(written.message, MessageKind::Notice);
    } else if (checksums_ && !mark_)
        WriteIncompleteChecksums();
    if (mark_ && outcome_.Get() == Outcome::Done && !mark_->Remove())
        Fail(texts::CannotRemoveMark(mark_->Path(), errno));
    if (recovery_.IsSet() && outcome_.Get() == Outcome::Done && !pieceRanges_.empty())
        WriteRecoveryFiles();
    return outcome_.Get();
}

// A split that stopped part-way: its checksum file lists the whole pieces and
// marks the series incomplete, so no join takes them for the whole file.
void SplitRun::WriteIncompleteChecksums() {
    using How = SplitChecksums::Written::How;
    const SplitChecksums::Written written = checksums_->WriteIncomplete();
    if (written.how == How::Written && !written.lastPiece.empty())
        observer_.Message(texts::SplitIncomplete(written.path, written.lastPiece),
                          MessageKind::Notice);
    else if (written.how != How::NoPieces)
        observer_.Message(written.message, MessageKind::Notice);
}

// Known from the source's size: a split whose pieces the format cannot carry
// never starts.
bool SplitRun::RecoveryFits() {
    if (!recovery_.IsSet())
        return true;
    // The recovery data is computed from the source at the end: a pipe is gone by then.
    if (streaming_)
        return Fail(texts::RecoveryNeedsAFileText());
    const long long pieces = (sourceSize_ + pieceSize_ - 1) / pieceSize_;
    if (pieces > static_cast<long long>(recovery::kMaxInputBlocks))
        return Fail(texts::TooManyPiecesForRecovery(pieces, recovery::kMaxInputBlocks));
    return true;
}

// From the source, still open and whole, since earlier pieces may be on disks
// taken out by now; beside the last piece, as the checksum file.
recovery::CreateRequest SplitRun::RecoveryRequest(const std::vector<recovery::SourceRange>& ranges,
                                                  const std::string& lastPiece) {
    const std::string checksumFile = ChecksumFileNameFor(lastPiece);
    recovery::CreateRequest request;
    request.source = sourceName_;
    request.ranges = ranges;
    if (!checksumFile.empty())
        request.base = checksumFile.substr(0, checksumFile.size() - kChecksumFileSuffix.size());
    request.recoveryBlocks = recovery_.BlocksFor(static_cast<long long>(ranges.size()));
    request.fileSystem = &files_;
    return request;
}

// The pieces a split without disk questions makes, planned from the source's
// size; the recovery work on them starts at once.
void SplitRun::StartRecoveryAlongside() {
    if (!recovery_.IsSet() || streaming_ || sourceSize_ <= 0)
        return;
    std::vector<recovery::SourceRange> ranges;
    std::vector<std::uint64_t> sizes;
    for (std::int64_t at = 0; at < sourceSize_; at += pieceSize_) {
        ranges.push_back(
            {FileNameOf(NumberedPieceName(base_, static_cast<long long>(ranges.size()) + 1)),
             static_cast<std::uint64_t>(at),
             static_cast<std::uint64_t>(std::min(pieceSize_, sourceSize_ - at))});
        sizes.push_back(ranges.back().length);
    }
    // The pieces' slices as written, to prove the recovery data against.
    plannedSliceSize_ = recovery::ChooseBlockSize(sizes);
    checksums_->SetSliceSize(plannedSliceSize_);
    recovery::CreateRequest request =
        RecoveryRequest(ranges, NumberedPieceName(base_, static_cast<long long>(ranges.size())));
    if (request.base.empty())
        return;
    alongside_ = std::make_unique<RecoveryAlongside>(std::move(request));
}

void SplitRun::WriteRecoveryFiles() {
    recovery::CreateRequest request = RecoveryRequest(pieceRanges_, pieceName_);
    if (request.base.empty())
        return;
    recovery::CreateResult result;
    recovery::Error error;
    // The pieces came out as planned (no disk question changed them): the work
    // done alongside the copy is theirs.
    if (alongside_ && alongside_->Request().ranges == request.ranges &&
        alongside_->Request().base == request.base) {
        const recovery::Progress progress = RecoveryProgress(observer_, pump_);
        error = alongside_->Finish(
            [&](std::int64_t done, std::int64_t total) {
                progress.onProgress(done, total);
                return progress.cancelled();
            },
            observer_.EventInterval(), &result);
    } else {
        alongside_.reset();
        request.progress = RecoveryProgress(observer_, pump_);
        error = recovery::CreateRecoveryFiles(request, &result);
    }
    if (error.code == recovery::ErrorCode::Cancelled) {
        outcome_.Cancel();
        return;
    }
    if (error) {
        recovery::Error named = error;
        if (named.file.empty())
            named.file = request.base + ".par2";
        Fail(texts::CannotWriteRecoveryText() + texts::DescribeRecovery(named));
        return;
    }
    // Read apart from the copy, the recovery data describes the pieces only if
    // what it read is what the pieces hold, and the source stood still meanwhile.
    if (!RecoveryReadThePieces(result) || SourceChanged()) {
        for (const std::string& written : result.written)
            files_.Remove(written);
        Fail(texts::SourceChangedDuringSplit(sourceName_));
        return;
    }
    observer_.RecoveryFilesWritten(result.written);
}

// Before the first byte of the series on each disk, the series is marked
// unfinished there, so a split stopped by anything is never taken for whole.
bool SplitRun::PlaceMark() {
    if (markPlaced_)
        return true;
    const std::string first = NumberedPieceName(base_, 1);
    if (!mark_) {
        const long long last =
            streaming_ ? 0 : std::max<long long>(1, (sourceSize_ + pieceSize_ - 1) / pieceSize_);
        const SplitChecksums::Written begun =
            checksums_->Begin(first, sourceName_, last, sourceId_);
        if (begun.how == SplitChecksums::Written::How::Failed)
            return MarkFailed(begun.error);
    } else if (const std::string path = ChecksumFileNameFor(first);
               !path.empty() &&
               MayHoldChecksumsOf(files_, path, first, WholeFileName(sourceName_, first),
                                  sourceId_) &&
               !mark_->Begin(path, first, 0))
        return MarkFailed(errno);
    markPlaced_ = true;
    return true;
}

// Asked about as a piece that cannot be made: the medium or its folder is what
// fails, and another may be put in.
bool SplitRun::MarkFailed(int error) {
    pieceError_ = ErrorText(error);
    return false;
}

// Before a disk may be changed: nothing of this disk stays open, and its
// checksum file lists what it holds.
void SplitRun::ReleaseMark() {
    if (mark_)
        mark_->Release();
    else
        checksums_->Release();
    markPlaced_ = false;
}

// Never over the source: the lock refuses that too, this says it for a second
// name. No other disk would change that, so the split stops there.
bool SplitRun::CreatePiece() {
    if (sourceId_ && files_.Identity(pieceName_) == sourceId_)
        return Fail(texts::PieceIsSource(pieceName_));
    if (!PlaceMark())
        return false;
    piece_ = files_.Create(pieceName_);
    pieceFileOffset_ = 0;
    if (piece_)
        pieceId_ = files_.Identity(piece_);
    if (!piece_ || !pieceId_) {
        pieceError_ = ErrorText(errno);
        piece_.Close();
        return false;
    }
    if (removableDevice_ != pieceId_->device) {
        removable_ = files_.IsRemovable(DirectoryOf(pieceName_));
        removableDevice_ = pieceId_->device;
    }
    return true;
}

// After a disk question: where the name still leads to the part already written
// (the same medium), go on at its end; otherwise start the rest on the new medium.
bool SplitRun::OpenPieceAgain() {
    if (pieceId_ && files_.Identity(pieceName_) == pieceId_) {
        piece_ = files_.OpenReadWrite(pieceName_);
        if (!piece_ || (pieceFileOffset_ = files_.Seek(piece_, 0, SeekOrigin::End)) < 0) {
            pieceError_ = ErrorText(errno);
            piece_.Close();
        }
        return piece_.IsOpen();
    }
    return CreatePiece();
}

bool SplitRun::ClosePiece(bool flush) {
    if (!piece_)
        return true;
    lastPieceName_ = pieceName_;
    lastPieceFlushed_ = flush;
    if (flush && !files_.Flush(piece_)) {
        const int error = errno;
        files_.Close(piece_);
        return Fail(texts::WriteFailed(pieceName_, error));
    }
    if (!files_.Close(piece_))
        return Fail(texts::WriteFailed(pieceName_, errno));
    return true;
}

// The room for the piece of that name; -1 (reported) when its folder cannot be reached.
std::int64_t SplitRun::RoomFor(const std::string& name) {
    const std::int64_t room = FreeBytesFor(files_, name);
    if (room < 0)
        Fail(texts::FolderUnreachable(DirectoryOf(name), errno));
    return room;
}

bool SplitRun::AskForDisk(const std::string& name) {
    if (!FlushLastPiece())
        return false;
    // The pieces written so far are hashed before their medium may go.
    if (checksums_)
        checksums_->Drain();
    ReleaseMark();
    if (!observer_.Ask({Question::Kind::DiskFull, DirectoryOf(name), {}}))
        return outcome_.Cancel();
    return true;
}

bool SplitRun::AskRetryCreate() {
    if (!observer_.Ask({Question::Kind::RetryCreatePiece, pieceName_, pieceError_}))
        return outcome_.Cancel();
    return true;
}

// A disk question may be followed by a change of medium: what lies in the cache
// for the piece closed last must reach it first.
bool SplitRun::FlushLastPiece() {
    if (lastPieceFlushed_)
        return true;
    lastPieceFlushed_ = true;
    const FileHandle written = files_.OpenRead(lastPieceName_, ShareMode::Shared);
    if (written && !files_.Flush(written))
        return Fail(texts::WriteFailed(lastPieceName_, errno));
    return true;
}

bool SplitRun::CancelledByUser(bool writingPiece) {
    if (!observer_.CancelRequested())
        return false;
    cancelledByUser_ = true;
    if (writingPiece)
        partialPiece_ = pieceName_;
    return !outcome_.Cancel();
}

} // namespace

std::uint32_t RecoveryAmount::BlocksFor(long long pieces) const {
    if (!IsSet() || pieces <= 0)
        return 0;
    const long long blocks =
        unit == Unit::Pieces ? static_cast<long long>(value) : (pieces * value + 99) / 100;
    return static_cast<std::uint32_t>(std::clamp<long long>(blocks, 1, pieces));
}

Outcome SplitFile(const SplitRequest& request, JobObserver& observer, FileSystem& files) {
    if (request.pieceSize < kBlock) {
        observer.Message(texts::PieceTooSmallText(), MessageKind::Error);
        return Outcome::Failed;
    }
    return SplitRun(request, observer, files).Run(request.firstPieceName);
}

} // namespace zarvok
