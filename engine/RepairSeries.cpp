/*
 * Makes a split series whole again from its recovery files. RepairSeries reads the series, stops
 * on states that a repair cannot mend, lets NameBack restore names, then looks for a recovery set,
 * checks the files against it, asks the user and has the lost pieces rebuilt. Each stage builds on
 * the one before, and an early return hands back what outcome has recorded. Where there is a
 * checksum file, its digests give a second test of the rebuilt pieces.
 */
#include "engine/EngineTexts.h"
#include "engine/EventPump.h"
#include "engine/JobOutcome.h"
#include "engine/Jobs.h"
#include "engine/RecoveryTexts.h"
#include "engine/VerifySeries.h"
#include "engine/checksums/ChecksumFile.h"
#include "engine/checksums/Sha256.h"
#include "engine/copy/FileMoves.h"
#include "engine/series/KnownSeries.h"
#include "engine/series/SeriesRecovery.h"
#include "platform/PathNames.h"
#include "platform/Translate.h"

#include <cerrno>
#include <memory>

namespace zarvok {

namespace {

// Pieces found by their content under other names go back under their own,
// after one question: all of them or, undone part-way, none. A name that is
// taken is never replaced; a piece on another stick is copied, not moved.
bool NameBack(const KnownSeries& known, JobObserver& observer, EventPump& pump, JobOutcome& outcome,
              FileSystem& files) {
    // One text serves both the question and the final notice, such as: b.bin -> x.001, c.bin ->
    // x.002.
    std::string pairs;
    std::vector<FileMove> moves;
    for (const KnownSeries::Renamed& renamed : known.renamed) {
        pairs += (pairs.empty() ? "" : ", ") + renamed.file + " -> " + renamed.piece;
        moves.push_back({renamed.file, renamed.piece});
    }
    // Nothing has been moved yet, so a refusal needs no undoing. RepairSeries goes on only when
    // this function returns true.
    if (!observer.Ask({Question::Kind::ConfirmRename, pairs, {}}))
        return outcome.Cancel();
    const MovesEnd end = MoveFiles(files, pump, observer, moves);
    switch (end.how) {
    case MovesEnd::How::Done:
        observer.Message(texts::Renamed(pairs), MessageKind::Notice);
        return true;
    case MovesEnd::How::Cancelled:
        // An empty notUndone means the moves made so far were taken back, so this is a plain
        // cancel. Otherwise some files are left under changed names, and the user has to be told
        // which.
        if (end.notUndone.empty())
            return outcome.Cancel();
        return outcome.Fail(texts::NamingBackNotUndone(Tr("cancelled"), JoinNames(end.notUndone)));
    case MovesEnd::How::Failed:
        break;
    }
    const std::string failure = texts::CannotCreateText() + end.failure;
    if (end.notUndone.empty())
        return outcome.Fail(texts::NothingNamedBack(failure));
    return outcome.Fail(texts::NamingBackNotUndone(failure, JoinNames(end.notUndone)));
}

} // namespace

Outcome RepairSeries(const RepairRequest& request, JobObserver& observer, FileSystem& files) {
    JobOutcome outcome(observer);
    EventPump pump(observer);
    Expected<KnownSeries> known = KnowSeries(files, request.named, request.from);
    if (!known) {
        outcome.Fail(texts::CannotJoinText() + texts::Describe(known.Error()));
        return outcome.Get();
    }
    // The checksum file checks the rebuilt pieces too; one there but unusable stops the repair.
    if (known->checksumsUnusable) {
        outcome.Fail(texts::ChecksumFileUnusable(*known->checksumsUnusable));
        return outcome.Get();
    }
    // A series a split left unfinished, or one disk of one, is not there to be made whole.
    if (known->Incomplete()) {
        const auto last = known->checksums->LastPieceNumber();
        outcome.Fail(
            texts::SplitDidNotFinish(last ? known->series.PieceName(*last) : std::string()));
        return outcome.Get();
    }
    if (known->GoesOn()) {
        outcome.Fail(texts::SeriesGoesOn(known->checksums->Path()));
        return outcome.Get();
    }
    if (!known->stale.empty())
        observer.Message(texts::PiecesLeftOut(JoinNames(known->stale)), MessageKind::Notice);
    // NameBack changes names on disk only, so known is out of date afterwards and is read again.
    // That replaces the whole object: hold no reference into it across this block.
    if (!known->renamed.empty()) {
        if (!NameBack(*known, observer, pump, outcome, files))
            return outcome.Get();
        // Found again under their own names, as the set sees them.
        known = KnowSeries(files, request.named, request.from);
        if (!known) {
            outcome.Fail(texts::CannotJoinText() + texts::Describe(known.Error()));
            return outcome.Get();
        }
    }
    FoundRecovery found = FindSeriesRecovery(files, *known);
    if (!found.skipped.empty())
        observer.Message(texts::RecoveryNotUsed(found.skipped), MessageKind::Notice);
    if (!found.recovery) {
        // Nothing to rebuild from; the checksum file can still tell whether
        // anything needs rebuilding.
        if (known->checksums && known->series.missing.empty() && !known->Incomplete()) {
            const Expected<SeriesCheck> check =
                VerifySeries(files, request.named, observer, request.from);
            if (check && check->AllPiecesMatch()) {
                observer.Message(texts::AllPiecesWholeText(), MessageKind::Notice);
                return outcome.Get();
            }
        }
        const std::string named = request.named.empty() ? std::string() : request.named.front();
        if (!known->series.missing.empty())
            outcome.Report(texts::MissingPieces(known->series.NamesOf(known->series.missing)));
        outcome.Fail(texts::NoRecoveryFilesText() + named);
        return outcome.Get();
    }
    SeriesRecovery& recovery = *found.recovery;
    const recovery::Error error = CheckSeriesRecovery(files, recovery, observer, pump);
    // Cancelled arrives as an error code like the others, so it is sorted out before the general
    // test, which would blame the recovery files.
    if (error.code == recovery::ErrorCode::Cancelled) {
        outcome.Cancel();
        return outcome.Get();
    }
    if (error) {
        outcome.Fail(texts::CannotUseRecoveryText() + texts::DescribeRecovery(error));
        return outcome.Get();
    }
    // Pieces missing that the set does not list cannot come back from it.
    std::vector<NumberRun> unlisted;
    // Both ends count, so a run holds last - first + 1 numbers. With 5 files in the set, a gap
    // from 3 to 8 has 6 numbers, and the whole run is put down as unlisted without looking up its
    // names. This also keeps the inner loop from walking through a huge gap. Shorter runs are
    // looked up number by number.
    for (const NumberRun& run : known->series.missing) {
        // A run longer than the set is not all in it.
        if (run.last - run.first >= static_cast<long long>(recovery.set.files.size())) {
            unlisted.push_back(run);
            continue;
        }
        for (long long n = run.first; n <= run.last; ++n)
            if (!recovery.IndexOf(known->Naming().NameOf(n)))
                unlisted.push_back({n, n});
    }
    // bad and unlisted are kept apart because only what the set lists can be rebuilt. When both
    // hold something, the bad pieces are still rebuilt, but the job ends in failure for the
    // unlisted ones.
    const std::vector<std::string> bad = recovery.BadPieces();
    if (bad.empty()) {
        if (!unlisted.empty()) {
            // Coalesced joins the single numbers collected above: 3 and 4 are shown as one range,
            // not as two names.
            outcome.Fail(texts::MissingPieces(known->series.NamesOf(Coalesced(unlisted))));
            return outcome.Get();
        }
        observer.Message(texts::AllPiecesWholeText(), MessageKind::Notice);
        return outcome.Get();
    }
    if (!recovery.check.Repairable()) {
        // PAR 2.0 recovery blocks serve the whole set, so damage to files that are not pieces uses
        // them up as well. The text therefore names those files too, after the pieces.
        std::vector<std::string> all = bad;
        const std::vector<std::string> others = recovery.BadOthers();
        all.insert(all.end(), others.begin(), others.end());
        outcome.Fail(texts::NotEnoughRecovery(all.size(), recovery.BlocksShort(), JoinNames(all)));
        return outcome.Get();
    }
    if (!observer.Ask({Question::Kind::ConfirmRepair, JoinNames(bad), {}})) {
        outcome.Cancel();
        return outcome.Get();
    }

    // One slot for each file of the set, filled when that file's first data arrives. The callbacks
    // below hold references to this vector and to recovery, so both must outlive the call of
    // RepairFiles.
    std::vector<std::unique_ptr<Sha256>> hashes(recovery.set.files.size());
    recovery::RebuiltCheck check;
    // Only pieces of the series are ever written; the set's other files are
    // the user's, whatever state they are in.
    check.mayWrite = [&](std::size_t file) { return recovery.IsPiece(file); };
    if (known->checksums) {
        const ChecksumFile& checksums = *known->checksums;
        check.seen = [&](std::size_t file, const std::uint8_t* data, std::size_t size) {
            if (!hashes[file])
                hashes[file] = std::make_unique<Sha256>();
            hashes[file]->Update(data, size);
        };
        check.accept = [&](std::size_t file) -> recovery::Error {
            const std::string& name = recovery.set.files[file].description.name;
            const ChecksumEntry* entry = checksums.Find(name);
            // A file for which seen was not called has no hash object, so the digest of empty
            // input is used. A name the checksum file does not list is accepted, as there is
            // nothing to compare it with.
            const std::string digest =
                hashes[file] ? hashes[file]->HexDigest() : Sha256().HexDigest();
            if (entry && entry->hexDigest != digest)
                return recovery::MakeError(recovery::ErrorCode::ChecksumMismatch,
                                           recovery.paths[file]);
            return {};
        };
    }
    recovery::RepairResult result;
    const recovery::Error repaired =
        recovery::RepairFiles(recovery.set, recovery.check, recovery.folder, &result,
                              RecoveryProgress(observer, pump), &files, check);
    if (repaired.code == recovery::ErrorCode::Cancelled) {
        outcome.Cancel();
        return outcome.Get();
    }
    if (repaired) {
        outcome.Fail(texts::CannotUseRecoveryText() + texts::DescribeRecovery(repaired));
        return outcome.Get();
    }
    observer.Message(texts::PiecesRebuilt(JoinNames(bad)), MessageKind::Notice);
    if (!unlisted.empty())
        outcome.Fail(texts::MissingPieces(known->series.NamesOf(Coalesced(unlisted))));
    return outcome.Get();
}

} // namespace zarvok
