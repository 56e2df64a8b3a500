#include "engine/ChecksumFile.h"
#include "engine/EngineTexts.h"
#include "engine/EventPump.h"
#include "engine/JobOutcome.h"
#include "engine/Jobs.h"
#include "engine/PieceNames.h"
#include "engine/RecoveryTexts.h"
#include "engine/SeriesRecovery.h"
#include "engine/Sha256.h"
#include "platform/PathNames.h"

#include <memory>

namespace zarvok {

namespace {

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace

Outcome RepairSeries(const RepairRequest& request, JobObserver& observer, FileSystem& files) {
    JobOutcome outcome(observer);
    EventPump pump(observer);
    FoundRecovery found = FindSeriesRecovery(files, request.pieceOrRecoveryFile);
    if (!found.recovery) {
        outcome.Fail(found.unusable ? *found.unusable
                                    : texts::NoRecoveryFilesText() + request.pieceOrRecoveryFile);
        return outcome.Get();
    }
    SeriesRecovery& recovery = *found.recovery;
    if (const auto problem = CheckSeriesRecovery(files, recovery, observer, pump)) {
        if (problem->empty())
            outcome.Cancel();
        else
            outcome.Fail(*problem);
        return outcome.Get();
    }
    const std::vector<std::string> bad = recovery.BadFiles();
    if (bad.empty()) {
        observer.Message(texts::AllPiecesWholeText(), MessageKind::Notice);
        return outcome.Get();
    }
    if (!recovery.check.Repairable()) {
        outcome.Fail(texts::NotEnoughRecovery(bad.size(), recovery.BlocksShort()));
        return outcome.Get();
    }

    // The checksum file checks the rebuilt pieces too; one there but unusable stops the repair.
    std::optional<ChecksumFile> checksums;
    const std::string checksumPath =
        ChecksumFileNameFor(InFolder(recovery.folder, recovery.FileNames().front()));
    if (!checksumPath.empty() && files.Status(checksumPath)) {
        Expected<ChecksumFile> read = ReadChecksumFile(files, checksumPath);
        if (!read) {
            outcome.Fail(texts::ChecksumFileUnusable(read.Error()));
            return outcome.Get();
        }
        checksums = std::move(*read);
    }
    if (!observer.Ask({Question::Kind::ConfirmRepair, Joined(bad), {}})) {
        outcome.Cancel();
        return outcome.Get();
    }

    std::vector<std::unique_ptr<Sha256>> hashes(recovery.set.files.size());
    recovery::RebuiltCheck check;
    if (checksums) {
        check.seen = [&](std::size_t file, const std::uint8_t* data, std::size_t size) {
            if (!hashes[file])
                hashes[file] = std::make_unique<Sha256>();
            hashes[file]->Update(data, size);
        };
        check.accept = [&](std::size_t file) -> recovery::Error {
            const std::string& name = recovery.set.files[file].description.name;
            const ChecksumEntry* entry = checksums->Find(name);
            const std::string digest =
                hashes[file] ? hashes[file]->HexDigest() : Sha256().HexDigest();
            if (entry && entry->hexDigest != digest)
                return recovery::MakeError(recovery::ErrorCode::ChecksumMismatch,
                                           InFolder(recovery.folder, name));
            return {};
        };
    }
    recovery::RepairResult result;
    const recovery::Error error =
        recovery::RepairFiles(recovery.set, recovery.check, recovery.folder, &result,
                              RecoveryProgress(observer, pump), &files, check);
    if (error.code == recovery::ErrorCode::Cancelled) {
        outcome.Cancel();
        return outcome.Get();
    }
    if (error) {
        outcome.Fail(texts::CannotUseRecoveryText() + texts::DescribeRecovery(error));
        return outcome.Get();
    }
    observer.Message(texts::PiecesRebuilt(Joined(bad)), MessageKind::Notice);
    return outcome.Get();
}

} // namespace zarvok
