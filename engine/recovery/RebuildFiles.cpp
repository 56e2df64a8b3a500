/*
 * Rebuilds files of a recovery set from their good blocks and the recovery slices. RebuildTargets
 * treats every lost block of the set as an unknown, inverts the matrix of their factors, and lets
 * Combine compute the wanted blocks group by group. A TargetStream per target merges these with
 * the good blocks into one ordered run of bytes, which it hashes and passes to a sink. RebuildFile
 * gives that run to the caller; RepairFiles writes it to temporaries beside the targets and
 * commits them once all are rebuilt. Everything relies on the check's file list running parallel
 * to that of the set.
 */
#include "engine/recovery/Combine.h"
#include "engine/recovery/FileAccess.h"
#include "engine/recovery/Galois16.h"
#include "engine/recovery/MatrixInverse.h"
#include "engine/recovery/ProgressMeter.h"
#include "engine/recovery/Recovery.h"
#include "engine/recovery/RegionMultiply.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>

namespace zarvok::recovery {

namespace {

// The length of the start of a file that md5First16k covers.
constexpr std::size_t kFirst16k = 16384;
// Lost blocks solved at once: the inverse matrix takes 2 m^2 bytes.
constexpr std::size_t kMaxLost = 8192;
// Coefficient rows of one group of lost blocks.
constexpr std::size_t kMaxGroupMatrix = 64u << 20;

// The files of the set as the check found them, each opened when first read.
class SourceFiles {
public:
    SourceFiles(FileSystem& fs, const SetCheck& check)
        : fs_(fs), check_(check), handles_(check.files.size()) {}

    Error Get(std::size_t file, const FileHandle*& handle) {
        // An opened handle is kept, so the many blocks read from one file open it once.
        if (!handles_[file]) {
            Error e;
            handles_[file] = OpenRegular(fs_, check_.files[file].path, e);
            if (e)
                return e;
        }
        handle = &handles_[file];
        return {};
    }
    const std::string& Path(std::size_t file) const { return check_.files[file].path; }

private:
    FileSystem& fs_;
    const SetCheck& check_;
    // Sized in the constructor and not resized after, so the pointers Get hands out stay valid as
    // long as this object.
    std::vector<FileHandle> handles_;
};

// Puts out the bytes of one target file in order: good blocks copied from
// where they are (their place, or where the check found them moved), lost ones
// as they are computed; checks the MD5 at the end.
class TargetStream {
public:
    TargetStream(FileSystem& fs, SourceFiles& sources, const RecoverySet& set,
                 std::size_t fileIndex, const SetFileCheck& check, const ByteSink& sink,
                 ProgressMeter& meter)
        : fs_(fs), sources_(sources), blockSize_(set.blockSize), fileIndex_(fileIndex),
          file_(set.files[fileIndex]), check_(check), sink_(sink), meter_(meter) {
        // Both lists are spread out to one entry per block, so each block is looked up by its
        // number. The block numbers in the check must be below the number of slices.
        bad_.assign(file_.slices.size(), false);
        for (std::uint32_t b : check.badBlocks)
            bad_[b] = true;
        moved_.assign(file_.slices.size(), nullptr);
        // Points into the check, which must therefore outlive the stream.
        for (const MovedSlice& m : check.moved)
            moved_[m.block] = &m;
    }

    Error Open() {
        // Only a file in one of these two states has blocks in their own place. Opening it here
        // brings a failure to light before the costly solving starts; in other states the good
        // blocks come from elsewhere.
        if (check_.status != FileState::Damaged && check_.status != FileState::Intact)
            return {};
        const FileHandle* handle = nullptr;
        return sources_.Get(fileIndex_, handle);
    }

    // Bytes [offset, offset + size) of lost block (file's own number), in order.
    Error Computed(std::uint32_t block, std::uint64_t offset, const std::uint8_t* data,
                   std::size_t size) {
        // Puts out the good blocks before this one. For a later piece of the same block it does
        // nothing, as next_ already stands at a bad block.
        if (Error e = CopyGoodUpTo(block))
            return e;
        const std::uint64_t expected = Expected(block);
        // The last block of a file may be short, and what is computed beyond its end is dropped.
        // With 50 bytes expected, a piece of 20 at offset 40 puts out 10, and one at offset 60
        // none.
        if (offset < expected) {
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(size, expected - offset));
            if (Error e = Put(data, n))
                return e;
        }
        // Tested against the full block size, so a short last block is also done only with its
        // final piece.
        if (offset + size >= blockSize_)
            next_ = block + 1;
        return {};
    }

    Error Finish() {
        // Copies the good blocks after the last lost one. Should a lost block not have been
        // computed, the copy stops there and the length test below fails.
        if (Error e = CopyGoodUpTo(static_cast<std::uint32_t>(file_.slices.size())))
            return e;
        if (written_ != file_.description.length || whole_.Final() != file_.description.md5 ||
            first16k_.Final() != file_.description.md5First16k)
            return MakeError(ErrorCode::ChecksumMismatch, check_.path);
        return {};
    }

private:
    std::uint64_t Expected(std::uint32_t block) const {
        // With blocks of 100 and a length of 250, block 2 has min(100, 250 - 200) = 50 bytes. The
        // block must start within the file, or the unsigned difference wraps.
        return std::min(blockSize_, file_.description.length - std::uint64_t{block} * blockSize_);
    }

    Error CopyGoodUpTo(std::uint32_t end) {
        // next_ is kept between calls, so each call goes on where the last one stopped.
        for (; next_ < end; ++next_) {
            if (bad_[next_])
                return {}; // its bytes come from Computed
            std::size_t source = fileIndex_;
            std::uint64_t start = std::uint64_t{next_} * blockSize_;
            // A moved slice is read from where the check found it, which may be another file of
            // the set. A block neither bad nor moved must lie in its own place, and only a damaged
            // or intact file has that.
            if (const MovedSlice* moved = moved_[next_]) {
                source = moved->sourceFile;
                start = moved->offset;
            } else if (check_.status != FileState::Damaged && check_.status != FileState::Intact) {
                return MakeError(ErrorCode::FileChanged, check_.path);
            }
            const std::uint64_t expected = Expected(next_);
            const FileHandle* handle = nullptr;
            if (Error e = sources_.Get(source, handle))
                return e;
            const std::string& path = sources_.Path(source);
            // Large blocks are copied in pieces of at most 4 MiB, which bounds the memory per
            // stream.
            buffer_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(expected, 4u << 20)));
            for (std::uint64_t done = 0; done < expected;) {
                const std::size_t n = static_cast<std::size_t>(
                    std::min<std::uint64_t>(buffer_.size(), expected - done));
                const std::int64_t got = ReadAt(fs_, *handle, start + done, buffer_.data(), n);
                if (got < 0)
                    return MakeError(ErrorCode::ReadFailed, path, errno);
                // A short read means the file ends earlier than the check found.
                if (static_cast<std::size_t>(got) != n)
                    return MakeError(ErrorCode::FileChanged, path);
                if (Error e = Put(buffer_.data(), n))
                    return e;
                done += n;
            }
        }
        return {};
    }

    Error Put(const std::uint8_t* data, std::size_t size) {
        // Only the part below the 16k mark goes to the second hash: with 16000 bytes written, a
        // piece of 1000 adds its first 384.
        if (written_ < kFirst16k)
            first16k_.Update(data, std::min<std::size_t>(size, kFirst16k - written_));
        whole_.Update(data, size);
        written_ += size;
        // Cleared first, so a sink that fails without setting errno does not report an older
        // error.
        errno = 0;
        if (!sink_(data, size))
            return MakeError(ErrorCode::SinkFailed, check_.path, errno);
        if (meter_.Add(static_cast<std::int64_t>(size)))
            return MakeError(ErrorCode::Cancelled);
        return {};
    }

    FileSystem& fs_;
    SourceFiles& sources_;
    std::uint64_t blockSize_;
    std::size_t fileIndex_;
    const SetFile& file_;
    const SetFileCheck& check_;
    const ByteSink& sink_;
    ProgressMeter& meter_;
    std::vector<bool> bad_;
    std::vector<const MovedSlice*> moved_;
    // The first block not yet put out in full.
    std::uint32_t next_ = 0;
    std::uint64_t written_ = 0;
    Md5 whole_;
    Md5 first16k_;
    std::vector<std::uint8_t> buffer_;
};

// Rebuilds the given files of the set, each to its sink.
Error RebuildTargets(const RecoverySet& set, const SetCheck& check,
                     const std::vector<std::size_t>& targets, const std::vector<ByteSink>& sinks,
                     const Progress& progress, FileSystem& fs) {
    // The lists are indexed side by side from here on.
    if (check.files.size() != set.files.size())
        return MakeError(ErrorCode::IncompleteSet);
    const std::uint64_t blockSize = set.blockSize;

    // Every lost block of the set is an unknown, whichever files are wanted.
    std::vector<std::uint32_t> lost;
    // The file of lost[k], by the same index k.
    std::vector<std::uint32_t> lostOwner;
    std::vector<bool> isLost(set.totalBlocks, false);
    for (std::size_t f = 0; f < set.files.size(); ++f)
        for (std::uint32_t b : check.files[f].badBlocks) {
            // Blocks are numbered through the whole set here, while the check counts within each
            // file. The bad blocks of a file must be listed in ascending order, since its stream
            // takes them that way.
            lost.push_back(set.files[f].firstBlock + b);
            lostOwner.push_back(static_cast<std::uint32_t>(f));
            isLost[set.files[f].firstBlock + b] = true;
        }
    const std::size_t m = lost.size();
    // Each recovery slice gives one equation, so m unknowns need m of them.
    if (m > set.recovery.size())
        return MakeError(ErrorCode::NotEnoughRecovery);
    // At this limit the matrix takes 128 MiB, and the scratch copy in Invert twice that.
    if (m > kMaxLost)
        return MakeError(ErrorCode::TooLarge);

    // Lost blocks of the targets, in order, with their row among all lost.
    std::vector<std::size_t> wanted;
    std::vector<bool> isTarget(set.files.size(), false);
    for (std::size_t t : targets)
        isTarget[t] = true;
    for (std::size_t k = 0; k < m; ++k)
        if (isTarget[lostOwner[k]])
            wanted.push_back(k);

    // Inputs: every block still good, then the first m recovery slices.
    CombineJob job;
    job.blockSize = blockSize;
    job.strictLength = false;
    // The block number of each input that is a good block, in the order of job.inputs. The
    // coefficient rows below use the same order, with the recovery slices after these.
    std::vector<std::uint32_t> present;
    for (std::size_t f = 0; f < set.files.size(); ++f) {
        const SetFile& file = set.files[f];
        // One path per file, in order and before those of the recovery slices, so a file number of
        // the set is also an index into job.files.
        job.files.push_back(check.files[f].path);
        std::vector<const MovedSlice*> moved(file.slices.size(), nullptr);
        for (const MovedSlice& s : check.files[f].moved)
            moved[s.block] = &s;
        for (std::uint32_t b = 0; b < file.slices.size(); ++b) {
            if (isLost[file.firstBlock + b])
                continue;
            const std::uint64_t offset = std::uint64_t{b} * blockSize;
            const std::uint64_t length = std::min(blockSize, file.description.length - offset);
            if (moved[b])
                job.inputs.push_back({moved[b]->sourceFile, moved[b]->offset, length});
            else
                job.inputs.push_back({f, offset, length});
            present.push_back(file.firstBlock + b);
        }
    }
    for (std::size_t j = 0; j < m; ++j) {
        // The path is added once per slice, even when slices share a file, so the last entry is
        // always the right one.
        job.files.push_back(set.recovery[j].path);
        job.inputs.push_back({job.files.size() - 1, set.recovery[j].offset, blockSize});
    }

    std::int64_t total = 0;
    for (std::size_t t : targets)
        total += static_cast<std::int64_t>(set.files[t].description.length);
    // A group is limited by two sizes: its blocks must fit kMemoryBudget, and its coefficient
    // rows, two bytes per input, kMaxGroupMatrix. With 10000 inputs the second allows 64 MiB /
    // 20000 = 3355 rows. The inner bounds of 1 avoid a division by zero, and the outer one lets a
    // block larger than the budget still form a group.
    const std::size_t groupSize = std::max<std::size_t>(
        1,
        std::min<std::size_t>(kMemoryBudget / std::max<std::uint64_t>(blockSize, 1),
                              kMaxGroupMatrix / (2 * std::max<std::size_t>(job.inputs.size(), 1))));
    // Rounds up, so 10 wanted blocks in groups of 4 make 3 groups; with none wanted there are no
    // groups.
    const std::size_t groups = (wanted.size() + groupSize - 1) / groupSize;
    const std::uint64_t chunk =
        CombineChunk(std::min(groupSize, wanted.size()), blockSize, kMemoryBudget);
    const std::int64_t passes = static_cast<std::int64_t>((blockSize + chunk - 1) / chunk);
    // The work counted is the bytes put out for the targets plus those read to compute the lost
    // blocks.
    ProgressMeter meter(progress,
                        total + CombineReadBytes(job) * passes * static_cast<std::int64_t>(groups));

    SourceFiles sources(fs, check);
    // Indexed by file number and null for files that are not targets. The wanted blocks belong to
    // targets only, so emit below does not meet a null one.
    std::vector<std::unique_ptr<TargetStream>> streams(set.files.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const std::size_t t = targets[i];
        streams[t] =
            std::make_unique<TargetStream>(fs, sources, set, t, check.files[t], sinks[i], meter);
        if (Error e = streams[t]->Open())
            return e;
    }

    // With no lost block in the targets, the matrix is not needed and Finish copies the files
    // whole.
    if (!wanted.empty()) {
        // A[j][k]: the factor of lost block k in recovery slice j.
        std::vector<std::uint16_t> inverse(m * m);
        for (std::size_t j = 0; j < m; ++j)
            for (std::size_t k = 0; k < m; ++k)
                inverse[j * m + k] = gf::InputFactor(lost[k], set.recovery[j].exponent);
        bool cancelled = false;
        // Invert returns false for both a cancel and a singular matrix; the flag tells them apart.
        if (!Invert(inverse, m, meter, cancelled))
            return MakeError(cancelled ? ErrorCode::Cancelled : ErrorCode::Unsolvable);

        // lost[k] = sum_j inverse[k][j] * (recovery_j + sum_i factor(i, j) * present_i)
        const std::size_t inputs = job.inputs.size();
        // The rows go to the region kernels as the bytes of little-endian words.
        static_assert(std::endian::native == std::endian::little,
                      "coefficient rows are handed to the region kernels as bytes");
        // One row per block of the group and one column per input. For a good block i the entry is
        // the sum over j of inverse[k][j] * factor(i, j); for recovery slice j it is inverse[k][j]
        // itself.
        std::vector<std::uint16_t> rows;
        std::vector<std::uint16_t> factors(present.size());
        for (std::size_t g = 0; g < groups; ++g) {
            const std::size_t begin = g * groupSize;
            const std::size_t count = std::min(groupSize, wanted.size() - begin);
            // The products are added into the rows, so they must start at zero for each group.
            rows.assign(count * inputs, 0);
            for (std::size_t j = 0; j < m; ++j) {
                // These factors depend on the recovery slice alone, so they are computed once and
                // shared by all rows of the group.
                for (std::size_t i = 0; i < present.size(); ++i)
                    factors[i] = gf::InputFactor(present[i], set.recovery[j].exponent);
                for (std::size_t r = 0; r < count; ++r) {
                    const std::uint16_t f = inverse[wanted[begin + r] * m + j];
                    std::uint16_t* row = &rows[r * inputs];
                    MultiplyAccumulate(reinterpret_cast<std::uint8_t*>(row),
                                       reinterpret_cast<const std::uint8_t*>(factors.data()),
                                       present.size() * 2, FactorTables(f));
                    // Recovery slice j is input present.size() + j, as pushed above.
                    row[present.size() + j] = f;
                }
                if (meter.Poll())
                    return MakeError(ErrorCode::Cancelled);
            }
            job.outputs = count;
            // The rows are stored by output but asked for by input, hence the stride of one whole
            // row. The lambda refers to rows, which must stay as it is until Combine returns.
            job.coefficients = [&rows, count, inputs](std::size_t input, std::uint16_t* column) {
                for (std::size_t r = 0; r < count; ++r)
                    column[r] = rows[r * inputs + input];
            };
            job.emit = [&](std::uint64_t offset, const std::uint8_t* const* outputs,
                           std::size_t size) -> Error {
                // A stream takes the bytes of its file strictly in order, so a lost block must be
                // complete before the next one of the same file starts. The order of wanted keeps
                // the blocks of each file ascending.
                for (std::size_t output = 0; output < count; ++output) {
                    const std::size_t k = wanted[begin + output];
                    const SetFile& file = set.files[lostOwner[k]];
                    if (Error e = streams[lostOwner[k]]->Computed(lost[k] - file.firstBlock, offset,
                                                                  outputs[output], size))
                        return e;
                }
                return {};
            };
            if (Error e = Combine(job, fs, meter, kMemoryBudget))
                return e;
        }
    }
    // Puts out what remains after the last lost block and checks the MD5s, so a target counts as
    // rebuilt only after this.
    for (std::size_t t : targets)
        if (Error e = streams[t]->Finish())
            return e;
    meter.Finish();
    return {};
}

} // namespace

Error RebuildFile(const RecoverySet& set, const SetCheck& check, const std::string& folder,
                  std::size_t fileIndex, const ByteSink& sink, const Progress& progress,
                  FileSystem* fileSystem) {
    (void)folder; // the paths are those check found
    if (fileIndex >= set.files.size())
        return MakeError(ErrorCode::IncompleteSet);
    // The sink gets the bytes as they come, before the MD5 of the whole is known: a
    // ChecksumMismatch can follow after all of them were handed over.
    return RebuildTargets(set, check, {fileIndex}, {sink}, progress, RealOr(fileSystem));
}

Error RepairFiles(const RecoverySet& set, const SetCheck& check, const std::string& folder,
                  RepairResult* result, const Progress& progress, FileSystem* fileSystem,
                  const RebuiltCheck& extraCheck) {
    (void)folder;
    FileSystem& fs = RealOr(fileSystem);
    if (check.files.size() != set.files.size())
        return MakeError(ErrorCode::IncompleteSet);
    // Tested before any temporary is opened.
    if (!check.Repairable())
        return MakeError(ErrorCode::NotEnoughRecovery);
    std::vector<std::size_t> targets;
    for (std::size_t f = 0; f < check.files.size(); ++f) {
        // An unset mayWrite excludes no file. Files passed over here can still have lost blocks,
        // which RebuildTargets counts among the unknowns.
        if (check.files[f].status == FileState::Intact || set.files[f].inSubfolder ||
            (extraCheck.mayWrite && !extraCheck.mayWrite(f)))
            continue;
        if (check.files[f].status == FileState::NotRegular)
            return MakeError(ErrorCode::NotRegularFile, check.files[f].path);
        targets.push_back(f);
    }
    // Nothing to rebuild is a success, and result is left as it was.
    if (targets.empty())
        return {};
    // A rebuilt file keeps the permissions of the one it replaces, or takes those
    // of the set's files: a private piece never comes back readable by all.
    auto permissionsOf = [&fs](const std::string& path) -> std::optional<std::uint32_t> {
        const auto status = fs.Status(path, FollowLinks::Yes);
        if (status && status->kind == FileKind::Regular)
            return status->permissions;
        return std::nullopt;
    };
    // The permissions of the first intact file that has any to give, used for targets without a
    // regular file in their place.
    std::optional<std::uint32_t> siblings;
    for (std::size_t f = 0; f < check.files.size() && !siblings; ++f)
        if (check.files[f].status == FileState::Intact)
            siblings = permissionsOf(check.files[f].path);
    std::vector<std::unique_ptr<TemporaryBeside>> temporaries;
    // The next write position in each temporary. The sinks refer to this list, the temporaries and
    // the targets, so all three must outlive RebuildTargets.
    std::vector<std::uint64_t> offsets(targets.size(), 0);
    std::vector<ByteSink> sinks;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const std::string& path = check.files[targets[i]].path;
        temporaries.push_back(std::make_unique<TemporaryBeside>(fs, path));
        const std::optional<std::uint32_t> own = permissionsOf(path);
        if (Error e = temporaries.back()->Open(own ? own : siblings))
            return e;
        // Only i is captured by value; the temporaries are looked up by index at each write, as
        // their vector still grows while the sinks are made.
        sinks.push_back([&fs, &temporaries, &offsets, &extraCheck, &targets,
                         i](const std::uint8_t* data, std::size_t size) {
            if (!WriteAt(fs, temporaries[i]->Handle(), offsets[i], data, size))
                return false;
            // Shown only after the write succeeded, so seen gets the bytes of a file in order and
            // as they were written.
            if (extraCheck.seen)
                extraCheck.seen(targets[i], data, size);
            offsets[i] += size;
            return true;
        });
    }
    if (Error e = RebuildTargets(set, check, targets, sinks, progress, fs)) {
        // The sinks here write to files, so their failure is reported as a write error.
        if (e.code == ErrorCode::SinkFailed)
            e.code = ErrorCode::WriteFailed;
        return e;
    }
    // All targets are accepted before the first commit, so one refusal keeps every temporary from
    // being committed.
    if (extraCheck.accept)
        for (std::size_t t : targets)
            if (Error e = extraCheck.accept(t))
                return e;
    RepairResult out;
    for (auto& t : temporaries) {
        // The commits go one by one: a failure ends the loop with the earlier ones done. result is
        // filled in only when all have succeeded.
        if (Error e = t->Commit())
            return e;
        out.rebuilt.push_back(t->Target());
    }
    if (result)
        *result = std::move(out);
    return {};
}

} // namespace zarvok::recovery
