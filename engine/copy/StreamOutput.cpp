/*
 * Writes a list of files one after another to a pipe or device, where bytes that have gone out
 * cannot be taken back. Each item is therefore read twice: first whole through a hash, compared
 * with its checksum line if it has one, then rewound and copied. A second hash runs on across the
 * items in the same reading, so the digest of everything joined is ready after the last one. A
 * failure ends the send and tells which items went out complete.
 */
#include "engine/copy/StreamOutput.h"

#include "engine/EngineTexts.h"
#include "engine/EventPump.h"
#include "engine/JobOutcome.h"
#include "engine/Sizes.h"
#include "engine/checksums/Sha256.h"
#include "engine/copy/ChunkCopier.h"
#include "engine/copy/ItemCopy.h"
#include "engine/copy/PendingOutput.h"
#include "engine/copy/SourceFile.h"
#include "platform/PathNames.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace zarvok {

namespace {

constexpr std::size_t kHashChunk = std::size_t{1} << 20;

// Hashes the whole open file from its start into item and whole, leaving it at its
// start; false (errno set) when it cannot be read.
bool HashWhole(FileSystem& files, const FileHandle& file, Sha256& item, Sha256& whole,
               std::vector<char>& buffer) {
    // The end is found by a read of 0 bytes, not by a size, so a short read is simply continued
    // from the new offset.
    for (std::int64_t at = 0;;) {
        const std::int64_t n = files.ReadAt(file, buffer.data(), buffer.size(), at);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        item.Update(buffer.data(), static_cast<std::size_t>(n));
        whole.Update(buffer.data(), static_cast<std::size_t>(n));
        at += n;
    }
}

} // namespace

bool IsStreamOutput(FileSystem& files, const std::string& output) {
    if (output == kStandardStream)
        return true;
    const Expected<std::string> target = ResolveOutputFile(files, output);
    // Only the NotRegular fault leads to the second look; a name that resolves, or fails in
    // another way, is no stream.
    if (target || target.Error().fault != FileFault::NotRegular)
        return false;
    const auto status = files.Status(output, FollowLinks::Yes);
    return status && status->kind == FileKind::Other;
}

Expected<FileHandle> OpenStreamOutput(FileSystem& files, const std::string& output) {
    FileHandle stream = files.OpenStream(output);
    if (!stream)
        return SystemError(output, errno);
    return stream;
}

Outcome SendToStream(const std::vector<std::string>& items, const FileHandle& stream,
                     const std::string& shownAs, const ChecksumFile* checksums,
                     JobObserver& observer, FileSystem& files,
                     const std::vector<std::string>& listedAs) {
    JobOutcome outcome(observer);
    ChunkCopier copier(files);
    EventPump pump(observer);
    Sha256 whole;
    std::vector<char> buffer(kHashChunk);
    std::vector<std::string> sent;
    int checked = 0;
    // Ends the send early: the failure first, then the list of items already sent in full.
    const auto stopped = [&](const std::string& text, MessageKind kind = MessageKind::Error) {
        outcome.Fail(text, kind);
        observer.Message(texts::StreamSent(shownAs, sent), MessageKind::Notice);
        return outcome.Get();
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& item = items[i];
        Expected<FileHandle> from = OpenSourceFile(files, item, ShareMode::Shared);
        if (!from)
            return stopped(texts::CannotOpenText() + texts::Describe(from.Error()));
        // listedAs goes by index; an item past its end is looked up under its own path.
        const std::string& listed = i < listedAs.size() ? listedAs[i] : item;
        const ChecksumEntry* line = nullptr;
        // A line counts only for a file in the checksum file's own folder, so a namesake elsewhere
        // is not held to it.
        if (checksums && DirectoryOf(listed) == checksums->Folder())
            line = checksums->Find(FileNameOf(listed));
        // The whole file's line is compared once, after the last item, and never with a single
        // item.
        if (line && line == checksums->Whole())
            line = nullptr;
        Sha256 itemHash;
        if (!HashWhole(files, *from, itemHash, whole, buffer))
            return stopped(texts::ReadFailed(item, errno));
        if (line && itemHash.HexDigest() != line->hexDigest)
            return stopped(texts::PieceDiffers(item, shownAs, /*outputKept=*/false),
                           MessageKind::Damaged);
        checked += line ? 1 : 0;

        // Finding the size moves the position to the end, so it must be set back to 0 before the
        // copy.
        const std::int64_t size = files.Seek(*from, 0, SeekOrigin::End);
        if (size < 0 || files.Seek(*from, 0, SeekOrigin::Start) != 0)
            return stopped(texts::ReadFailed(item, errno));
        observer.Progress(0, size / kBlock);
        const ItemCopy copy = CopyItem(copier, pump, observer, *from, stream, size, {});
        switch (copy.end) {
        case ItemCopy::End::Whole:
            break;
        case ItemCopy::End::Cancelled:
            outcome.Cancel();
            observer.Message(texts::StreamSent(shownAs, sent), MessageKind::Notice);
            return outcome.Get();
        case ItemCopy::End::SourceEnded:
        case ItemCopy::End::ReadFailed:
        case ItemCopy::End::WriteFailed:
            return stopped(ItemCopyFailure(copy, item, shownAs));
        }
        // Reached only after a complete copy: an item cut off midway is not named as sent.
        sent.push_back(item);
    }
    const ChecksumEntry* wholeLine = checksums ? checksums->Whole() : nullptr;
    // All items are out by now, so a mismatch can only be reported.
    if (wholeLine && whole.HexDigest() != wholeLine->hexDigest)
        return outcome.Fail(texts::WholeFileDiffers(shownAs), MessageKind::Damaged), outcome.Get();
    observer.Message(
        checksums ? texts::MergeDoneChecked(checked, wholeLine != nullptr, /*wholeMatches=*/true)
                  : std::string(texts::MergeDoneText()),
        MessageKind::Notice);
    return outcome.Get();
}

} // namespace zarvok
