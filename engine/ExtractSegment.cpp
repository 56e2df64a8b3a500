#include "engine/ChunkCopier.h"
#include "engine/EngineTexts.h"
#include "engine/EventPump.h"
#include "engine/Operations.h"
#include "engine/SourceFile.h"
#include "platform/StrToInt.h"

#include <cerrno>

namespace zarvok {

namespace {

constexpr std::int64_t kBlock = 1024;

} // namespace

Outcome ExtractSegment(EngineHost& host, FileSystem& files, const std::string& sourceName,
                       const std::string& targetName) {
    host.Gauge2().SetProgress(0);
    // Not shared: the segment is cut from a file nobody changes meanwhile.
    std::string reason;
    const FileHandle source = OpenSourceFile(files, sourceName, ShareMode::NotShared, reason);
    if (!source) {
        host.ShowMessage(texts::kCannotReadSegmentSource +
                         texts::NameAndReason(sourceName, reason));
        return Outcome::Failed;
    }
    const std::int64_t start = StrToInt(host.Size1EditText());
    const std::int64_t end = StrToInt(host.Size2EditText());
    // Refuses an end below the start with the gauge's range error, which ends the
    // command before any file is made.
    host.Gauge2().SetMaxValue(end - start);
    if (start < 0) {
        host.ShowMessage(texts::kNegativeStart);
        return Outcome::Failed;
    }
    if (files.Seek(source, start * kBlock, SeekOrigin::Start) != start * kBlock) {
        host.ShowMessage(texts::ReadFailed(sourceName, errno));
        return Outcome::Failed;
    }

    // Never over the source, under whatever name it is given.
    const auto sourceId = files.Identity(source);
    FileHandle target;
    if (!sourceId || files.Identity(targetName) != sourceId) {
        target = files.Create(targetName);
        reason = ErrorText(errno);
    } else {
        reason = texts::kIsTheSource;
    }
    if (!target) {
        host.ShowMessage(texts::kCannotCreate + texts::NameAndReason(targetName, reason));
        return Outcome::Failed;
    }

    ChunkCopier copier(files);
    EventPump pump(host);
    const std::int64_t wanted = (end - start) * kBlock;
    std::int64_t moved = 0;
    ChunkResult chunk;
    while (moved < wanted && chunk.status == ChunkStatus::Moved) {
        pump.Pump();
        chunk = copier.Copy(source, target, wanted - moved);
        moved += chunk.moved;
        host.Gauge2().SetProgress(moved / kBlock);
    }
    if (chunk.status == ChunkStatus::WriteFailed) {
        files.Close(target);
        host.ShowMessage(texts::WriteFailed(targetName, chunk.error));
        return Outcome::Failed;
    }
    if (!files.Close(target)) {
        host.ShowMessage(texts::WriteFailed(targetName, errno));
        return Outcome::Failed;
    }
    if (chunk.status == ChunkStatus::ReadFailed) {
        host.ShowMessage(texts::ReadFailed(sourceName, chunk.error));
        return Outcome::Failed;
    }
    if (chunk.status == ChunkStatus::SourceEnded) {
        host.ShowMessage(texts::SegmentShort(sourceName, targetName));
        return Outcome::Failed;
    }
    return Outcome::Done;
}

} // namespace zarvok
