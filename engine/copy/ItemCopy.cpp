/*
 * Copies one item by calling ChunkCopier until size bytes have moved or a chunk reports another
 * end. The chunk's status becomes the item's end and errno, which ItemCopyFailure later turns into
 * a message.
 */
#include "engine/copy/ItemCopy.h"

#include "engine/EngineTexts.h"
#include "engine/Sizes.h"

namespace zarvok {

std::string ItemCopyFailure(const ItemCopy& copy, const std::string& item,
                            const std::string& output) {
    switch (copy.end) {
    case ItemCopy::End::SourceEnded:
        return texts::MergeItemShort(item, output);
    case ItemCopy::End::ReadFailed:
        return texts::ReadFailed(item, copy.error);
    case ItemCopy::End::WriteFailed:
        return texts::WriteFailed(output, copy.error);
    case ItemCopy::End::Whole:
    case ItemCopy::End::Cancelled:
        break;
    }
    // Whole and Cancelled give an empty string, as neither is a failure.
    return std::string();
}

ItemCopy CopyItem(ChunkCopier& copier, EventPump& pump, JobObserver& observer,
                  const FileHandle& from, const FileHandle& to, std::int64_t size,
                  const std::function<void(std::int64_t, std::int64_t)>& copied) {
    ItemCopy result;
    // A size of zero ends at once as Whole, without a pump or a progress report.
    while (result.moved < size) {
        // Pumped before the check, so a cancel that comes in here stops the copy before another
        // chunk moves.
        pump.Pump();
        if (observer.CancelRequested()) {
            result.end = ItemCopy::End::Cancelled;
            return result;
        }
        const ChunkResult chunk = copier.Copy(from, to, size - result.moved);
        // Called before moved grows, so the offset is the chunk's start: 20 MiB in full kernel
        // chunks gives (0, 16777216), then (16777216, 4194304). Bytes written before a failed
        // write are passed on too.
        if (copied && chunk.moved > 0)
            copied(result.moved, chunk.moved);
        result.moved += chunk.moved;
        observer.Progress(result.moved / kBlock, size / kBlock);
        switch (chunk.status) {
        case ChunkStatus::Moved:
            break;
        case ChunkStatus::SourceEnded:
            result.end = ItemCopy::End::SourceEnded;
            return result;
        case ChunkStatus::ReadFailed:
            result.end = ItemCopy::End::ReadFailed;
            result.error = chunk.error;
            return result;
        case ChunkStatus::WriteFailed:
            result.end = ItemCopy::End::WriteFailed;
            result.error = chunk.error;
            return result;
        }
    }
    return result;
}

} // namespace zarvok
