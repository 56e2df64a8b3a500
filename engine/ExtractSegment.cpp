/*
 * Copies a range of KB from one file into a new file or a stream. The range is checked first, then
 * the source is opened and positioned, and only then is the target made, so a refusal up to that
 * point leaves an existing target untouched. Chunks then move until the range is full, the
 * observer cancels or a chunk does not end as Moved. One closing step turns what happened into a
 * single message and Outcome.
 */
#include "engine/EngineTexts.h"
#include "engine/EventPump.h"
#include "engine/Jobs.h"
#include "engine/Sizes.h"
#include "engine/copy/ChunkCopier.h"
#include "engine/copy/SourceFile.h"
#include "engine/copy/StreamOutput.h"
#include "platform/Errors.h"

#include <cerrno>

namespace zarvok {

Outcome ExtractSegment(const ExtractRequest& request, JobObserver& observer, FileSystem& files) {
    const std::string& sourceName = request.source;
    const std::string& targetName = request.target;
    const std::int64_t start = request.startKb;
    const std::int64_t end = request.endKb;
    // The range is checked before any file is opened.
    if (end < start)
        throw RangeError(texts::kRangeError);
    observer.Progress(0, end - start);
    // Not shared: the segment is cut from a file nobody changes meanwhile.
    const Expected<FileHandle> opened = OpenSourceFile(files, sourceName, ShareMode::NotShared);
    if (!opened) {
        observer.Message(texts::CannotReadSegmentSourceText() + texts::Describe(opened.Error()),
                         MessageKind::Error);
        return Outcome::Failed;
    }
    const FileHandle& source = *opened;
    // Tested only after the open, so an unreadable source is reported ahead of a negative start.
    if (start < 0) {
        observer.Message(texts::NegativeStartText(), MessageKind::Error);
        return Outcome::Failed;
    }
    if (files.Seek(source, start * kBlock, SeekOrigin::Start) != start * kBlock) {
        observer.Message(texts::ReadFailed(sourceName, errno), MessageKind::Error);
        return Outcome::Failed;
    }

    // Never over the source, under whatever name it is given.
    const auto sourceId = files.Identity(source);
    FileHandle target;
    std::string reason;
    if (IsStreamOutput(files, targetName)) {
        Expected<FileHandle> stream = OpenStreamOutput(files, targetName);
        if (stream)
            target = std::move(*stream);
        else
            reason = texts::Reason(stream.Error());
    } else if (!sourceId || files.Identity(targetName) != sourceId) {
        target = files.Create(targetName);
        // Taken at once, before another call can change errno; it is read only when target did not
        // open.
        reason = ErrorText(errno);
    } else {
        reason = texts::IsTheSourceText();
    }
    if (!target) {
        observer.Message(texts::CannotCreateText() + texts::NameAndReason(targetName, reason),
                         MessageKind::Error);
        return Outcome::Failed;
    }

    ChunkCopier copier(files);
    EventPump pump(observer);
    // Bytes, while progress counts blocks: startKb 10 and endKb 14 give a total of 4 and wanted =
    // 4 * kBlock. With start equal to end, wanted is 0, the loop is skipped and the target stays
    // empty.
    const std::int64_t wanted = (end - start) * kBlock;
    std::int64_t moved = 0;
    ChunkResult chunk;
    bool cancelled = false;
    while (moved < wanted && chunk.status == ChunkStatus::Moved) {
        pump.Pump();
        // Asked after the pump, so a cancel made while events were handled stops the job before
        // another chunk is copied.
        if ((cancelled = observer.CancelRequested()))
            break;
        chunk = copier.Copy(source, target, wanted - moved);
        moved += chunk.moved;
        observer.Progress(moved / kBlock, end - start);
    }
    std::string failure;
    // The order sets which failure is told. A failed write keeps its own error and the result of
    // Close is ignored; otherwise a failed Close comes before a read error or a short source,
    // since it puts the written data in doubt.
    if (chunk.status == ChunkStatus::WriteFailed) {
        files.Close(target);
        failure = texts::WriteFailed(targetName, chunk.error);
    } else if (!files.Close(target)) {
        failure = texts::WriteFailed(targetName, errno);
    } else if (chunk.status == ChunkStatus::ReadFailed) {
        failure = texts::ReadFailed(sourceName, chunk.error);
    } else if (chunk.status == ChunkStatus::SourceEnded) {
        failure = texts::SegmentShort(sourceName, targetName);
    }
    // A cancel counts only when the target also closed without error; otherwise the job ends as
    // Failed.
    if (failure.empty() && cancelled) {
        // The part copied so far stays, as the split's pieces do.
        observer.Message(texts::ExtractCancelled(targetName, moved / kBlock), MessageKind::Notice);
        return Outcome::Cancelled;
    }
    if (failure.empty())
        return Outcome::Done;
    observer.Message(failure, MessageKind::Error);
    return Outcome::Failed;
}

} // namespace zarvok
