#include "engine/ChecksumVerifier.h"
#include "engine/ChunkCopier.h"
#include "engine/EngineTexts.h"
#include "engine/EventPump.h"
#include "engine/ItemCopy.h"
#include "engine/JobOutcome.h"
#include "engine/Jobs.h"
#include "engine/PendingOutput.h"
#include "engine/PieceNames.h"
#include "engine/RecoveryTexts.h"
#include "engine/Series.h"
#include "engine/SeriesRecovery.h"
#include "engine/Sizes.h"
#include "engine/SourceFile.h"
#include "engine/StreamOutput.h"
#include "platform/PathNames.h"

#include <cerrno>
#include <set>

namespace zarvok {

namespace {

class JoinRun {
public:
    JoinRun(const JoinRequest& request, JobObserver& observer, FileSystem& files)
        : request_(request), observer_(observer), files_(files), copier_(files), pump_(observer),
          outcome_(observer) {}

    Outcome Run();

private:
    bool FindPieces();
    Outcome Stream();
    std::string RebuiltNames() const;
    bool LeaveOutUnlisted();
    bool NameOutput();
    bool CopyPieces(const FileHandle& output);
    bool CopyPiece(std::size_t index, const FileHandle& output, std::int64_t& outputSize);
    bool RebuildPiece(std::size_t index, const FileHandle& output, std::int64_t& outputSize);
    bool UseRecovery(const std::optional<std::string>& failure);
    bool CopyAgainWithRecovery(const FileHandle& output);
    bool PieceDiffers(const std::string& text);
    bool CheckWhole();
    bool NothingWritten(const std::string& text, MessageKind kind = MessageKind::Error);

    const JoinRequest& request_;
    JobObserver& observer_;
    FileSystem& files_;
    ChunkCopier copier_;
    EventPump pump_;
    JobOutcome outcome_;

    Series series_;
    std::unique_ptr<ChecksumVerifier> checks_;
    std::string output_; // as the user named it
    std::string target_; // the regular file it stands for

    // With recovery files in use, every piece is checked against them first and
    // those missing or damaged are rebuilt into the output.
    std::optional<SeriesRecovery> recovery_;
    bool rebuilding_ = false;
    std::vector<std::string> rebuilt_;
    // A piece found to differ while copied without recovery files in use.
    std::optional<std::string> mismatch_;
};

Outcome JoinRun::Run() {
    if (!FindPieces())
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
    bool copied = CopyPieces(output->Handle());
    if (!copied && mismatch_)
        copied = CopyAgainWithRecovery(output->Handle());
    if (!copied || !CheckWhole())
        return outcome_.Get();
    if (const auto error = output->Place()) {
        NothingWritten(texts::CannotCreateText() + texts::NameAndReason(output_, error->error));
        return outcome_.Get();
    }
    if (!rebuilt_.empty())
        observer_.Message(texts::PiecesRebuilt(RebuiltNames()), MessageKind::Notice);
    observer_.Message(checks_
                          ? texts::MergeDoneChecked(checks_->ItemsChecked(),
                                                    checks_->Checksums().Whole() != nullptr, true)
                          : std::string(texts::MergeDoneText()),
                      MessageKind::Notice);
    return outcome_.Get();
}

// To a pipe or device nothing is replaced, so nothing is asked; each piece is
// checked before its bytes go out.
Outcome JoinRun::Stream() {
    Expected<FileHandle> stream = OpenStreamOutput(files_, request_.output);
    if (!stream)
        return outcome_.Fail(texts::CannotCreateText() + texts::Describe(stream.Error())),
               outcome_.Get();
    if (!rebuilding_)
        return SendToStream(series_.pieces, *stream, request_.output,
                            checks_ ? &checks_->Checksums() : nullptr, observer_, files_);
    // Every piece was checked against the recovery files already: the intact ones
    // go out as they are, the others rebuilt (and checked against the set), in
    // order. A stream cannot be read back for the checksum file's hashers.
    output_ = request_.output;
    checks_.reset();
    if (!CopyPieces(*stream) || !CheckWhole())
        return outcome_.Get();
    observer_.Message(texts::PiecesRebuilt(RebuiltNames()), MessageKind::Notice);
    observer_.Message(texts::MergeDoneText(), MessageKind::Notice);
    return outcome_.Get();
}

std::string JoinRun::RebuiltNames() const {
    std::string names;
    for (const std::string& name : rebuilt_)
        names += (names.empty() ? "" : ", ") + name;
    return names;
}

// The series, its checksum file, and no piece missing.
bool JoinRun::FindPieces() {
    Expected<Series> series = FindSeries(files_, request_.anyPiece);
    if (!series)
        return outcome_.Fail(texts::CannotJoinText() + texts::Describe(series.Error()));
    series_ = std::move(*series);
    FoundChecksums found = FindChecksums(files_, series_.pieces.front());
    // A join promises a checked result: a checksum file it cannot use stops it.
    if (found.unusable)
        return outcome_.Fail(texts::ChecksumFileUnusable(*found.unusable));
    checks_ = std::move(found.verifier);
    if (!LeaveOutUnlisted())
        return false;

    std::vector<NumberRun> missing = series_.missing;
    if (checks_) {
        // Pieces the checksum file lists beyond the last one found: a series cut
        // short at its end has no gap of its own to show it.
        std::set<std::string> present;
        for (const std::string& piece : series_.pieces)
            present.insert(FileNameOf(piece));
        const std::string& stem = checks_->Checksums().PieceStem();
        for (const ChecksumEntry* piece : checks_->Checksums().Pieces()) {
            if (present.count(piece->name) == 0) {
                const long long number =
                    *PieceNumber(std::string_view(piece->name).substr(stem.size()));
                missing.push_back({number, number});
            }
        }
    }
    missing = Coalesced(std::move(missing));
    if (!missing.empty())
        return UseRecovery(texts::MissingPieces(series_.NamesOf(missing)));
    // Without a checksum file, recovery files are what checks the pieces.
    if (!checks_)
        return UseRecovery(std::nullopt);
    return true;
}

// Checks the pieces against the recovery files of the series, and goes on when
// they can rebuild every one missing or damaged. Without usable recovery
// files: the failure, or a join as before where there is none.
bool JoinRun::UseRecovery(const std::optional<std::string>& failure) {
    FoundRecovery found = FindSeriesRecovery(files_, series_.pieces.front());
    const auto fail = [&] { return failure ? outcome_.Fail(*failure) : true; };
    if (!found.recovery) {
        if (found.unusable && failure)
            observer_.Message(*found.unusable, MessageKind::Notice);
        return fail();
    }
    // The set must be this whole series: pieces 1 to N, and no fewer than the
    // checksum file lists.
    const std::vector<std::string> names = found.recovery->FileNames();
    const std::string stem = FileNameOf(series_.stem);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto nameStem = SeriesStem(names[i]);
        if (!nameStem || *nameStem != stem ||
            *PieceNumber(std::string_view(names[i]).substr(stem.size())) !=
                static_cast<long long>(i + 1))
            return fail();
    }
    if (checks_ && checks_->Checksums().LastPieceNumber() > static_cast<long long>(names.size()))
        return fail();
    if (const auto problem = CheckSeriesRecovery(files_, *found.recovery, observer_, pump_)) {
        if (problem->empty())
            return outcome_.Cancel();
        return outcome_.Fail(*problem);
    }
    if (!found.recovery->check.Repairable()) {
        outcome_.Fail(failure ? *failure : texts::CannotJoinText() + series_.stem);
        outcome_.Report(texts::NotEnoughRecovery(found.recovery->BadFiles().size(),
                                                 found.recovery->BlocksShort()));
        return false;
    }
    series_.pieces.clear();
    series_.numbers.clear();
    for (std::size_t i = 0; i < names.size(); ++i) {
        series_.pieces.push_back(InFolder(found.recovery->folder, names[i]));
        series_.numbers.push_back(static_cast<long long>(i + 1));
    }
    series_.missing.clear();
    recovery_ = std::move(found.recovery);
    rebuilding_ = true;
    return true;
}

// A piece differed on the way: with recovery files that can rebuild it, the
// output starts again, every piece checked against them first.
bool JoinRun::CopyAgainWithRecovery(const FileHandle& output) {
    const std::string mismatch = *mismatch_;
    mismatch_.reset();
    if (!UseRecovery(mismatch)) {
        observer_.Message(texts::NothingWritten(output_), MessageKind::Notice);
        return false;
    }
    // The hashes so far hold the bad bytes: the check starts again too.
    FoundChecksums found = FindChecksums(files_, series_.pieces.front());
    checks_ = std::move(found.verifier);
    if (!files_.Truncate(output, 0) || files_.Seek(output, 0, SeekOrigin::Start) != 0)
        return NothingWritten(texts::WriteFailed(output_, errno));
    return CopyPieces(output);
}

// Without recovery files in use, the caller may still turn to them.
bool JoinRun::PieceDiffers(const std::string& text) {
    if (!rebuilding_) {
        mismatch_ = text;
        return false;
    }
    return NothingWritten(text, MessageKind::Damaged);
}

// Pieces numbered past the last the checksum file lists are an older split's.
bool JoinRun::LeaveOutUnlisted() {
    if (!checks_)
        return true;
    const long long last = checks_->Checksums().LastPieceNumber();
    if (last == 0)
        return true;
    std::vector<NumberRun> leftOut;
    while (!series_.numbers.empty() && series_.numbers.back() > last) {
        leftOut.push_back({series_.numbers.back(), series_.numbers.back()});
        series_.numbers.pop_back();
        series_.pieces.pop_back();
    }
    std::vector<NumberRun> gaps;
    for (const NumberRun& gap : series_.missing)
        if (gap.first <= last)
            gaps.push_back({gap.first, std::min(gap.last, last)});
    series_.missing = std::move(gaps);
    if (!leftOut.empty())
        observer_.Message(texts::PiecesLeftOut(series_.NamesOf(Coalesced(leftOut))),
                          MessageKind::Notice);
    if (series_.pieces.empty())
        return outcome_.Fail(texts::MissingPieces(series_.NamesOf({{1, last}})));
    return true;
}

// The output's name, the regular file it stands for, and never one of the pieces.
bool JoinRun::NameOutput() {
    output_ = request_.output;
    if (output_.empty()) {
        const auto rebuilt =
            RebuiltFileNameOf(series_.pieces.front(), checks_ ? &checks_->Checksums() : nullptr);
        if (!rebuilt)
            return outcome_.Fail(texts::NoOutputName(series_.pieces.front()));
        output_ = *rebuilt;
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
        for (const std::string& piece : series_.pieces)
            if (files_.Identity(piece) == targetId)
                return outcome_.Fail(texts::SameFileInList(output_));
    return true;
}

bool JoinRun::CopyPieces(const FileHandle& output) {
    std::int64_t outputSize = 0;
    for (std::size_t i = 0; i < series_.pieces.size(); ++i) {
        const bool rebuild =
            rebuilding_ &&
            recovery_->check.files[*recovery_->IndexOf(FileNameOf(series_.pieces[i]))].status !=
                recovery::FileStatus::Intact;
        if (!(rebuild ? RebuildPiece(i, output, outputSize) : CopyPiece(i, output, outputSize)))
            return false;
    }
    if (checks_)
        if (const auto bad = checks_->FirstMismatch(true))
            return PieceDiffers(texts::PieceDiffers(bad->item, output_, false));
    return true;
}

// The piece's bytes, its good blocks read and its bad ones computed, straight
// into the output; the piece itself is left as it is.
bool JoinRun::RebuildPiece(std::size_t index, const FileHandle& output, std::int64_t& outputSize) {
    const std::string& piece = series_.pieces[index];
    const std::size_t inSet = *recovery_->IndexOf(FileNameOf(piece));
    std::int64_t at = outputSize;
    int writeError = 0;
    const recovery::ByteSink sink = [&](const std::uint8_t* data, std::size_t size) {
        if (!files_.WriteAll(output, data, size)) {
            writeError = errno;
            return false;
        }
        if (checks_)
            checks_->Copied(piece, output, at, static_cast<std::int64_t>(size));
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
    default:
        return NothingWritten(texts::CannotUseRecoveryText() + texts::DescribeRecovery(error));
    }
    if (checks_) {
        checks_->ItemDone(piece, outputSize);
        if (const auto bad = checks_->FirstMismatch(false))
            return NothingWritten(texts::PieceDiffers(bad->item, output_, false),
                                  MessageKind::Damaged);
    }
    outputSize = at;
    rebuilt_.push_back(FileNameOf(piece));
    return true;
}

bool JoinRun::CopyPiece(std::size_t index, const FileHandle& output, std::int64_t& outputSize) {
    const std::string& piece = series_.pieces[index];
    Expected<FileHandle> from = OpenSourceFile(files_, piece, ShareMode::Shared);
    if (!from)
        return NothingWritten(texts::CannotOpenText() + texts::Describe(from.Error()));
    const std::int64_t size = files_.Seek(*from, 0, SeekOrigin::End);
    if (size < 0 || files_.Seek(*from, 0, SeekOrigin::Start) != 0)
        return NothingWritten(texts::ReadFailed(piece, errno));
    if (index == 0)
        if (const auto date = files_.GetDate(*from))
            files_.SetDate(output, *date);
    observer_.Progress(0, size / kBlock);
    const ItemCopy copy = CopyItem(copier_, pump_, observer_, *from, output, size,
                                   [&](std::int64_t at, std::int64_t n) {
                                       if (checks_)
                                           checks_->Copied(piece, *from, at, n);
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
        return NothingWritten(ItemCopyFailure(copy, piece, output_));
    }
    if (checks_) {
        checks_->ItemDone(piece, outputSize);
        if (const auto bad = checks_->FirstMismatch(false))
            return PieceDiffers(texts::PieceDiffers(bad->item, output_, false));
    }
    outputSize += size;
    return true;
}

// A whole file known to be wrong never takes the output's name.
bool JoinRun::CheckWhole() {
    if (checks_ && checks_->CheckWhole() == ChecksumVerifier::Whole::Differs)
        return NothingWritten(texts::WholeFileDiffers(output_), MessageKind::Damaged);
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
