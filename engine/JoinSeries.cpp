#include "engine/EngineTexts.h"
#include "engine/EventPump.h"
#include "engine/JobOutcome.h"
#include "engine/Jobs.h"
#include "engine/RecoveryTexts.h"
#include "engine/Sizes.h"
#include "engine/checksums/BackgroundHasher.h"
#include "engine/checksums/ChecksumVerifier.h"
#include "engine/copy/ChunkCopier.h"
#include "engine/copy/ItemCopy.h"
#include "engine/copy/PendingOutput.h"
#include "engine/copy/SourceFile.h"
#include "engine/copy/StreamOutput.h"
#include "engine/series/KnownSeries.h"
#include "engine/series/SeriesOwnFiles.h"
#include "engine/series/SeriesRecovery.h"
#include "platform/PathNames.h"

#include <algorithm>
#include <cerrno>

namespace zarvok {

namespace {

// A join in three steps: the plan (the series as its files prove it, and the
// recovery set when one is needed), the checked copy, and, where a piece is
// missing or turns out damaged, the rebuild from the recovery set.
class JoinRun {
public:
    JoinRun(const JoinRequest& request, JobObserver& observer, FileSystem& files)
        : request_(request), observer_(observer), files_(files), copier_(files), pump_(observer),
          outcome_(observer) {}

    Outcome Run();

private:
    // One piece of the output, in order: copied, or rebuilt from the set.
    struct Step {
        std::string piece;  // its name in the series, what the checks know it by
        std::string source; // the file that holds it
        bool rebuild = false;
    };

    bool Know();
    bool Plan();
    bool PlanRecovery(const std::optional<std::string>& failure,
                      MessageKind kind = MessageKind::Error);
    bool UseRecovery(SeriesRecovery recovery, const std::optional<std::string>& failure);
    void PlanSteps();
    bool NameOutput();
    bool Locate(Step& step);
    Outcome Stream();
    bool CopyChecked(const FileHandle& output);
    bool CopyPiece(std::size_t index, const FileHandle& output, std::int64_t& outputSize);
    bool RebuildPiece(std::size_t index, const FileHandle& output, std::int64_t& outputSize);
    bool CopyAgainWithRecovery(const FileHandle& output);
    bool CopyAgainChecked(const FileHandle& output);
    bool PieceDiffers(const std::string& text);
    bool CheckWhole();
    std::unique_ptr<ChecksumVerifier> MakeVerifier() const;
    void HashWhole(const FileHandle& from, std::int64_t offset, std::int64_t length);
    std::string DoneText() const;
    bool NothingWritten(const std::string& text, MessageKind kind = MessageKind::Error);

    const JoinRequest& request_;
    JobObserver& observer_;
    FileSystem& files_;
    ChunkCopier copier_;
    EventPump pump_;
    JobOutcome outcome_;

    KnownSeries known_;
    std::unique_ptr<ChecksumVerifier> verifier_;
    // Without a checksum file of the pieces, the user's line for the whole
    // file checks the output (KnownSeries::wholeLine).
    std::unique_ptr<BackgroundHasher> wholeHasher_;
    std::vector<Step> steps_;
    std::string output_; // as the user named it
    std::string target_; // the regular file it stands for

    std::optional<SeriesRecovery> recovery_;
    std::vector<std::string> rebuilt_;
    // A piece found to differ while copied without the recovery set in use.
    std::optional<std::string> mismatch_;
    // Missing pieces nothing can rebuild are asked for when the copy reaches them.
    bool askForMissing_ = false;
    // Where only pieces are missing, the others are presumed whole until a
    // rebuilt piece says otherwise (see PresumeSeriesIntact).
    bool mayPresume_ = false;
    bool presumed_ = false;
    bool presumedWrong_ = false;
    std::optional<std::string> missingText_;
    std::vector<std::string> givenFolders_; // named in answers, the latest last
};

Outcome JoinRun::Run() {
    if (!Plan())
        return outcome_.Get();
    if (!request_.output.empty() && IsStreamOutput(files_, request_.output))
        return Stream();
    if (!NameOutput())
        return outcome_.Get();
    if (!observer_.Ask({Question::Kind::ConfirmMerge, output_, {}}))
        return outcome_.Cancel(), outcome_.Get();

    Expected<PendingOutput> output = PendingOutput::Create(files_, target_);
    if (!output) {
        NothingWritten(texts::CannotCreateText() +
                       texts::NameAndReason(output_, output.Error().error));
        return outcome_.Get();
    }
    bool copied = CopyChecked(output->Handle());
    if (!copied && presumedWrong_)
        copied = CopyAgainChecked(output->Handle());
    if (!copied && mismatch_)
        copied = CopyAgainWithRecovery(output->Handle());
    if (!copied || !CheckWhole())
        return outcome_.Get();
    if (const Expected<void> placed = output->Place(); !placed) {
        NothingWritten(texts::CannotCreateText() +
                       texts::NameAndReason(output_, placed.Error().error));
        return outcome_.Get();
    }
    if (!rebuilt_.empty())
        observer_.Message(texts::PiecesRebuilt(JoinNames(rebuilt_)), MessageKind::Notice);
    observer_.Message(DoneText(), MessageKind::Notice);
    return outcome_.Get();
}

// The series, its checksum file, and no piece missing that nothing can rebuild.
// The series as its files prove it. Known from a disk a split filled, it
// goes on on others: the disk with the next piece is asked for (the last
// disk's checksum file proves them all), as the split asked for it.
bool JoinRun::Know() {
    std::vector<std::string> from = request_.from;
    for (;;) {
        Expected<KnownSeries> known = KnowSeries(files_, request_.named, from);
        if (!known)
            return outcome_.Fail(texts::CannotJoinText() + texts::Describe(known.Error()));
        known_ = std::move(*known);
        if (!known_.GoesOn())
            return true;
        const bool streamed = !request_.output.empty() && IsStreamOutput(files_, request_.output);
        if (!observer_.CanAskWhere() || streamed)
            return outcome_.Fail(texts::SeriesGoesOn(known_.checksums->Path()));
        const long long next =
            known_.checksums->LastPieceNumber().value_or(known_.Naming().first - 1) + 1;
        const auto answer =
            observer_.AskWhere({Question::Kind::PieceNotThere, known_.series.PieceName(next), {}});
        if (!answer)
            return outcome_.Cancel();
        // An empty answer: the next disc is in the drive where this one was.
        if (!answer->empty() && std::find(from.begin(), from.end(), *answer) == from.end()) {
            from.push_back(*answer);
            givenFolders_.push_back(*answer);
        }
    }
}

bool JoinRun::Plan() {
    if (!Know())
        return false;
    // A join promises a checked result: a checksum file it cannot use stops it.
    if (known_.checksumsUnusable)
        return outcome_.Fail(texts::ChecksumFileUnusable(*known_.checksumsUnusable));
    if (known_.Incomplete()) {
        const auto last = known_.checksums->LastPieceNumber();
        return outcome_.Fail(
            texts::SplitDidNotFinish(last ? known_.series.PieceName(*last) : std::string()));
    }
    for (const KnownSeries::Renamed& renamed : known_.renamed)
        observer_.Message(texts::ServesAsPiece(renamed.file, renamed.piece), MessageKind::Notice);
    if (!known_.stale.empty())
        observer_.Message(texts::PiecesLeftOut(JoinNames(known_.stale)), MessageKind::Notice);
    if (known_.checksums)
        verifier_ = MakeVerifier();
    else if (known_.wholeLine)
        wholeHasher_ = std::make_unique<BackgroundHasher>(files_, /*wholeToo=*/true);
    if (!known_.series.missing.empty()) {
        // On a terminal or in the window, pieces on another disc are asked for.
        // A split over discs leaves each with a run of the series, so only
        // pieces missing at its start or end can be elsewhere; a gap is lost.
        const Series& series = known_.series;
        const bool atTheEnds =
            std::all_of(series.missing.begin(), series.missing.end(), [&](const NumberRun& run) {
                return run.first == series.naming.first || run.last == known_.lastNumber;
            });
        const bool streamed = !request_.output.empty() && IsStreamOutput(files_, request_.output);
        askForMissing_ = atTheEnds && observer_.CanAskWhere() && !streamed;
        // A stream cannot start again, and without the whole file's line the
        // pieces presumed whole would be copied unchecked.
        mayPresume_ = !streamed && verifier_ && verifier_->HasWholeLine();
        missingText_ = texts::MissingPieces(known_.series.NamesOf(known_.series.missing));
        const bool planned = PlanRecovery(missingText_);
        askForMissing_ = false;
        mayPresume_ = false;
        return planned;
    }
    // Without a checksum file, a recovery set is what checks the pieces, and
    // without one their sizes must at least be a split's.
    if (!verifier_) {
        if (!PlanRecovery(std::nullopt))
            return false;
        if (!recovery_)
            if (const auto breaker = SizeRuleBreaker(files_, known_))
                return outcome_.Fail(texts::PieceBreaksSizes(*breaker));
    }
    if (!recovery_)
        PlanSteps();
    return true;
}

// Checks the pieces against the series' recovery set, and goes on when it can
// rebuild every one missing or damaged. Without a usable set: the failure, or a
// plain join where there is none to report.
bool JoinRun::PlanRecovery(const std::optional<std::string>& failure, MessageKind kind) {
    FoundRecovery found = FindSeriesRecovery(files_, known_);
    if (!found.skipped.empty() && (failure || !found.recovery))
        observer_.Message(texts::RecoveryNotUsed(found.skipped), MessageKind::Notice);
    if (!found.recovery) {
        if (askForMissing_)
            return PlanSteps(), true;
        return failure ? outcome_.Fail(*failure, kind) : true;
    }
    SeriesRecovery& recovery = *found.recovery;
    // Without a checksum file, the set says where the series ends.
    known_.ExtendTo(recovery.LastPieceNumber());
    const Series& series = known_.series;
    std::vector<NumberRun> unlisted;
    for (const NumberRun& run : series.missing) {
        // A run longer than the set is not all in it (a stray x.99999999 costs nothing).
        if (run.last - run.first >= static_cast<long long>(recovery.set.files.size())) {
            unlisted.push_back(run);
            continue;
        }
        for (long long n = run.first; n <= run.last; ++n)
            if (!recovery.IndexOf(series.naming.NameOf(n)))
                unlisted.push_back({n, n});
    }
    if (!unlisted.empty()) {
        if (askForMissing_)
            return PlanSteps(), true;
        return outcome_.Fail(texts::MissingPieces(series.NamesOf(Coalesced(unlisted))));
    }

    return UseRecovery(std::move(recovery), failure);
}

// Checks the pieces against the set (or, where it may, presumes them whole)
// and goes on when every piece missing or damaged can be rebuilt.
bool JoinRun::UseRecovery(SeriesRecovery recovery, const std::optional<std::string>& failure) {
    if (mayPresume_ && PresumeSeriesIntact(files_, recovery) && recovery.check.Repairable()) {
        presumed_ = true;
        recovery_ = std::move(recovery);
        PlanSteps();
        return true;
    }
    const recovery::Error error = CheckSeriesRecovery(files_, recovery, observer_, pump_);
    if (error.code == recovery::ErrorCode::Cancelled)
        return outcome_.Cancel();
    if (error)
        return outcome_.Fail(texts::CannotUseRecoveryText() + texts::DescribeRecovery(error));
    if (!recovery.check.Repairable() && askForMissing_)
        return PlanSteps(), true;
    if (!recovery.check.Repairable()) {
        outcome_.Fail(failure ? *failure
                              : texts::CannotJoinText() +
                                    known_.series.PieceName(known_.series.naming.first));
        std::vector<std::string> bad = recovery.BadPieces();
        const std::vector<std::string> others = recovery.BadOthers();
        bad.insert(bad.end(), others.begin(), others.end());
        outcome_.Report(
            texts::NotEnoughRecovery(bad.size(), recovery.BlocksShort(), JoinNames(bad)));
        return false;
    }
    recovery_ = std::move(recovery);
    PlanSteps();
    return true;
}

// Every number of the series in order: the pieces there, and with the set in
// use, those it finds missing or damaged rebuilt.
void JoinRun::PlanSteps() {
    steps_.clear();
    const Series& series = known_.series;
    for (long long n = series.naming.first; n <= known_.lastNumber; ++n) {
        Step step{series.PieceName(n), known_.PathOf(n), false};
        if (recovery_)
            if (const auto inSet = recovery_->IndexOf(series.naming.NameOf(n))) {
                const recovery::SetFileCheck& check = recovery_->check.files[*inSet];
                step.rebuild = check.status != recovery::FileState::Intact;
                // Its checksum line proved it a moment ago; the whole file's
                // line covers the copy.
                if (check.proven && verifier_)
                    verifier_->AlreadyChecked(step.piece);
            }
        steps_.push_back(step);
    }
}

// To a pipe or device nothing is replaced, so nothing is asked; each piece is
// checked before its bytes go out.
Outcome JoinRun::Stream() {
    Expected<FileHandle> stream = OpenStreamOutput(files_, request_.output);
    if (!stream)
        return outcome_.Fail(texts::CannotCreateText() + texts::Describe(stream.Error())),
               outcome_.Get();
    if (!recovery_) {
        std::vector<std::string> pieces;
        std::vector<std::string> listedAs;
        for (const Step& step : steps_) {
            pieces.push_back(step.source);
            if (verifier_)
                listedAs.push_back(
                    InFolder(verifier_->Checksums().Folder(), FileNameOf(step.piece)));
        }
        return SendToStream(pieces, *stream, request_.output,
                            verifier_ ? &verifier_->Checksums() : nullptr, observer_, files_,
                            listedAs);
    }
    // Every piece was checked against the recovery set already: the intact ones
    // go out as they are, the others rebuilt (and checked against the set), in
    // order. A stream cannot be read back for the checksum file's hashers.
    output_ = request_.output;
    verifier_.reset();
    wholeHasher_.reset();
    if (!CopyChecked(*stream) || !CheckWhole())
        return outcome_.Get();
    if (!rebuilt_.empty())
        observer_.Message(texts::PiecesRebuilt(JoinNames(rebuilt_)), MessageKind::Notice);
    observer_.Message(DoneText(), MessageKind::Notice);
    return outcome_.Get();
}

std::unique_ptr<ChecksumVerifier> JoinRun::MakeVerifier() const {
    return std::make_unique<ChecksumVerifier>(files_, *known_.checksums, known_.Folder());
}

void JoinRun::HashWhole(const FileHandle& from, std::int64_t offset, std::int64_t length) {
    if (wholeHasher_)
        wholeHasher_->Add(from, offset, length);
}

std::string JoinRun::DoneText() const {
    if (verifier_) {
        std::string text = texts::MergeDoneChecked(verifier_->ItemsChecked(),
                                                   verifier_->Checksums().Whole() != nullptr,
                                                   /*wholeMatches=*/true);
        if (const std::vector<NumberRun> unchecked = known_.Unchecked(); !unchecked.empty())
            text += texts::PiecesNotListed(known_.series.NamesOf(unchecked));
        return text;
    }
    const std::string whole =
        wholeHasher_ ? texts::WholeFileMatches(known_.wholeLine->checksumFile) : std::string();
    if (recovery_)
        return texts::MergeDoneText() + texts::CheckedByRecovery(recovery_->files.front()) + whole;
    if (wholeHasher_)
        return texts::MergeDoneText() + whole;
    return texts::MergeDoneText() + std::string(texts::NotCheckedText());
}

// A piece differed on the way: with a recovery set that can rebuild it, the
// output starts again, every piece checked against the set first.
bool JoinRun::CopyAgainWithRecovery(const FileHandle& output) {
    const std::string mismatch = *mismatch_;
    mismatch_.reset();
    if (recovery_ || !PlanRecovery(mismatch, MessageKind::Damaged)) {
        if (recovery_)
            outcome_.Fail(mismatch, MessageKind::Damaged);
        observer_.Message(texts::NothingWritten(output_), MessageKind::Notice);
        return false;
    }
    // The hashes so far hold the bad bytes: the check starts again too.
    verifier_ = MakeVerifier();
    if (!files_.Truncate(output, 0) || files_.Seek(output, 0, SeekOrigin::Start) != 0)
        return NothingWritten(texts::WriteFailed(output_, errno));
    return CopyChecked(output);
}

// A piece rebuilt from pieces presumed whole differed from its line: one of
// them is not. Every piece is read and checked against the set, and the
// output starts again.
bool JoinRun::CopyAgainChecked(const FileHandle& output) {
    presumed_ = presumedWrong_ = false;
    rebuilt_.clear();
    verifier_ = MakeVerifier();
    SeriesRecovery recovery = std::move(*recovery_);
    recovery_.reset();
    if (!UseRecovery(std::move(recovery), missingText_)) {
        observer_.Message(texts::NothingWritten(output_), MessageKind::Notice);
        return false;
    }
    if (!files_.Truncate(output, 0) || files_.Seek(output, 0, SeekOrigin::Start) != 0)
        return NothingWritten(texts::WriteFailed(output_, errno));
    return CopyChecked(output);
}

// Without the recovery set in use, the caller may still turn to it.
bool JoinRun::PieceDiffers(const std::string& text) {
    if (presumed_) {
        presumedWrong_ = true;
        return false;
    }
    if (!recovery_ && verifier_) {
        mismatch_ = text;
        return false;
    }
    return NothingWritten(text, MessageKind::Damaged);
}

// The output's name, the regular file it stands for, and never one of the pieces.
bool JoinRun::NameOutput() {
    output_ = request_.output;
    if (output_.empty()) {
        const auto rebuilt = known_.OutputName();
        if (!rebuilt)
            return outcome_.Fail(texts::NoOutputName(known_.series.PieceName(
                known_.series.numbers.empty() ? known_.series.naming.first
                                              : known_.series.numbers.front())));
        output_ = FileNameOf(*rebuilt);
    }
    Expected<std::string> target = ResolveOutputFile(files_, output_);
    if (!target)
        return outcome_.Fail(
            texts::CannotCreateText() +
            texts::NameAndReason(output_, target.Error().fault == FileFault::NotRegular
                                              ? texts::NotReplaceableText()
                                              : texts::Reason(target.Error())));
    target_ = *target;
    if (const auto targetId = files_.Identity(target_))
        for (const Step& step : steps_)
            if (files_.Identity(step.source) == targetId)
                return outcome_.Fail(texts::SameFileInList(output_));
    if (SeriesOwnFileAt(files_, known_, target_))
        return outcome_.Fail(texts::OutputIsSeriesFile(output_));
    return true;
}

bool JoinRun::CopyChecked(const FileHandle& output) {
    std::int64_t outputSize = 0;
    for (std::size_t i = 0; i < steps_.size(); ++i)
        if (!(steps_[i].rebuild ? RebuildPiece(i, output, outputSize)
                                : CopyPiece(i, output, outputSize)))
            return false;
    if (verifier_)
        if (const auto bad = verifier_->FirstMismatch(/*wait=*/true))
            return PieceDiffers(texts::PieceDiffers(bad->item, output_, /*outputKept=*/false));
    return true;
}

// The piece's bytes, its good blocks read and its bad ones computed, straight
// into the output; the piece itself is left as it is.
bool JoinRun::RebuildPiece(std::size_t index, const FileHandle& output, std::int64_t& outputSize) {
    const std::string& piece = steps_[index].piece;
    const std::size_t inSet = *recovery_->IndexOf(FileNameOf(piece));
    std::int64_t at = outputSize;
    int writeError = 0;
    const recovery::ByteSink sink = [&](const std::uint8_t* data, std::size_t size) {
        if (!files_.WriteAll(output, data, size)) {
            writeError = errno;
            return false;
        }
        if (verifier_)
            verifier_->Copied(piece, output, at, static_cast<std::int64_t>(size));
        HashWhole(output, at, static_cast<std::int64_t>(size));
        at += static_cast<std::int64_t>(size);
        return true;
    };
    const recovery::Error error =
        recovery::RebuildFile(recovery_->set, recovery_->check, recovery_->folder, inSet, sink,
                              RecoveryProgress(observer_, pump_), &files_);
    switch (error.code) {
    case recovery::ErrorCode::None:
        break;
    case recovery::ErrorCode::Cancelled:
        outcome_.Cancel();
        observer_.Message(texts::JoinCancelled(output_), MessageKind::Notice);
        return false;
    case recovery::ErrorCode::SinkFailed:
        return NothingWritten(texts::WriteFailed(output_, writeError));
    case recovery::ErrorCode::ChecksumMismatch:
        if (presumed_) {
            presumedWrong_ = true;
            return false;
        }
        [[fallthrough]];
    default:
        return NothingWritten(texts::CannotUseRecoveryText() + texts::DescribeRecovery(error));
    }
    if (verifier_) {
        verifier_->ItemDone(piece, outputSize);
        if (const auto bad = verifier_->FirstMismatch(/*wait=*/false))
            return PieceDiffers(texts::PieceDiffers(bad->item, output_, /*outputKept=*/false));
    }
    outputSize = at;
    rebuilt_.push_back(FileNameOf(piece));
    return true;
}

// A piece not where the plan expected it (never there, or on a disc taken
// out): looked for in the folders named so far, else asked for, until it is
// there or the user cancels.
bool JoinRun::Locate(Step& step) {
    const std::string name = FileNameOf(step.piece);
    const auto isFile = [&](const std::string& path) {
        const auto status = files_.Status(path, FollowLinks::Yes);
        return status && status->kind == FileKind::Regular;
    };
    for (;;) {
        for (auto folder = givenFolders_.rbegin(); folder != givenFolders_.rend(); ++folder)
            if (const std::string path = InFolder(*folder, name); isFile(path)) {
                step.source = path;
                break;
            }
        if (isFile(step.source)) {
            if (const auto number = known_.Naming().NumberOf(name))
                known_.AddPiece(*number, step.source);
            return true;
        }
        // The hashers still hold the pieces copied so far: their disc could not
        // be taken out. The check of those pieces ends first.
        if (verifier_) {
            verifier_->Drain();
            if (const auto bad = verifier_->FirstMismatch(/*wait=*/false))
                return PieceDiffers(texts::PieceDiffers(bad->item, output_, /*outputKept=*/false));
        }
        const auto answer = observer_.AskWhere({Question::Kind::PieceNotThere, step.piece, {}});
        if (!answer) {
            outcome_.Cancel();
            observer_.Message(texts::JoinCancelled(output_), MessageKind::Notice);
            return false;
        }
        if (!answer->empty())
            givenFolders_.push_back(*answer);
    }
}

bool JoinRun::CopyPiece(std::size_t index, const FileHandle& output, std::int64_t& outputSize) {
    if (observer_.CanAskWhere() && !files_.Status(steps_[index].source, FollowLinks::Yes) &&
        !Locate(steps_[index]))
        return false;
    const std::string& piece = steps_[index].piece;
    const std::string& source = steps_[index].source;
    Expected<FileHandle> from = OpenSourceFile(files_, source, ShareMode::Shared);
    if (!from)
        return NothingWritten(texts::CannotOpenText() + texts::Describe(from.Error()));
    const std::int64_t size = files_.Seek(*from, 0, SeekOrigin::End);
    if (size < 0 || files_.Seek(*from, 0, SeekOrigin::Start) != 0)
        return NothingWritten(texts::ReadFailed(source, errno));
    if (index == 0)
        if (const auto date = files_.GetDate(*from))
            files_.SetDate(output, *date);
    observer_.Progress(0, size / kBlock);
    const ItemCopy copy = CopyItem(copier_, pump_, observer_, *from, output, size,
                                   [&](std::int64_t at, std::int64_t n) {
                                       if (verifier_)
                                           verifier_->Copied(piece, *from, at, n);
                                       HashWhole(*from, at, n);
                                   });
    switch (copy.end) {
    case ItemCopy::End::Whole:
        break;
    case ItemCopy::End::Cancelled:
        outcome_.Cancel();
        observer_.Message(texts::JoinCancelled(output_), MessageKind::Notice);
        return false;
    case ItemCopy::End::SourceEnded:
    case ItemCopy::End::ReadFailed:
    case ItemCopy::End::WriteFailed:
        return NothingWritten(ItemCopyFailure(copy, source, output_));
    }
    if (verifier_) {
        verifier_->ItemDone(piece, outputSize);
        if (const auto bad = verifier_->FirstMismatch(/*wait=*/false))
            return PieceDiffers(texts::PieceDiffers(bad->item, output_, /*outputKept=*/false));
    }
    outputSize += size;
    return true;
}

// A whole file known to be wrong never takes the output's name.
bool JoinRun::CheckWhole() {
    if (verifier_ && verifier_->CheckWhole() == ChecksumVerifier::Whole::Differs)
        return NothingWritten(texts::WholeFileDiffers(output_), MessageKind::Damaged);
    if (wholeHasher_) {
        const BackgroundHasher::Digest digest = wholeHasher_->Whole();
        if (digest.error != 0 || digest.hex != known_.wholeLine->hexDigest)
            return NothingWritten(texts::WholeFileDiffers(output_), MessageKind::Damaged);
    }
    return true;
}

bool JoinRun::NothingWritten(const std::string& text, MessageKind kind) {
    outcome_.Fail(text, kind);
    observer_.Message(texts::NothingWritten(output_), MessageKind::Notice);
    return false;
}

} // namespace

Outcome JoinSeries(const JoinRequest& request, JobObserver& observer, FileSystem& files) {
    return JoinRun(request, observer, files).Run();
}

} // namespace zarvok
