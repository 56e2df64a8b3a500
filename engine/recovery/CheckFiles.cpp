#include "engine/JobObserver.h"
#include "engine/recovery/FileAccess.h"
#include "engine/recovery/FindMovedSlices.h"
#include "engine/recovery/ProgressMeter.h"
#include "engine/recovery/Recovery.h"
#include "engine/recovery/Workers.h"
#include "platform/PathNames.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zarvok::recovery {

namespace {

constexpr std::size_t kReadSize = 4u << 20;

void AllBad(SetFileCheck& check, const SetFile& file) {
    check.badBlocks.resize(file.slices.size());
    for (std::uint32_t i = 0; i < check.badBlocks.size(); ++i)
        check.badBlocks[i] = i;
}

// What the threads of one check share: the next file to take, the bytes read,
// whether the caller cancelled, and whether a file could not be read (no file
// is taken after it, and those before it end, so the error reported is the
// one a check of one file at a time finds).
struct Shared {
    std::atomic<std::size_t> next{0};
    std::atomic<std::int64_t> done{0};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::condition_variable finished;
    unsigned running = 0;
};

// Reads the whole file through the proof; true when it holds. Its bytes count
// as progress; a slice check after a proof that failed adds none.
Error Prove(FileSystem& fs, const FileHandle& handle, std::uint64_t length, WholeFileProof& proof,
            std::vector<std::uint8_t>& buffer, Shared& shared, const std::string& path,
            bool& holds) {
    for (std::uint64_t done = 0; done < length;) {
        if (shared.cancelled.load(std::memory_order_relaxed))
            return MakeError(ErrorCode::Cancelled);
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(kReadSize, length - done));
        const std::int64_t got = ReadAt(fs, handle, done, buffer.data(), n);
        if (got < 0)
            return MakeError(ErrorCode::ReadFailed, path, errno);
        if (static_cast<std::size_t>(got) != n)
            return MakeError(ErrorCode::FileChanged, path);
        proof.Update(buffer.data(), n);
        done += n;
        shared.done.fetch_add(got, std::memory_order_relaxed);
    }
    holds = proof.Holds();
    return {};
}

// Compares each slice of one file, at its place, with the set's checksums.
Error CheckFile(FileSystem& fs, const SetFile& file, std::uint64_t blockSize,
                std::vector<std::uint8_t>& buffer, Shared& shared, SetFileCheck& fc,
                WholeFileProof* proof) {
    if (file.inSubfolder) {
        fc.status = FileState::Missing;
        AllBad(fc, file);
        return {};
    }
    Error openError;
    FileHandle handle = OpenRegular(fs, fc.path, openError);
    if (openError) {
        fc.status = openError.code == ErrorCode::NotRegularFile ? FileState::NotRegular
                                                                : FileState::Missing;
        fc.sysError = openError.sysError;
        AllBad(fc, file);
        return {};
    }
    const std::int64_t actualSize = SizeOf(fs, handle);
    if (actualSize < 0)
        return MakeError(ErrorCode::ReadFailed, fc.path, errno);
    const std::uint64_t actual = static_cast<std::uint64_t>(actualSize);
    const std::uint64_t length = file.description.length;
    bool counted = false;
    if (proof && actual == length) {
        bool holds = false;
        counted = true;
        if (Error e = Prove(fs, handle, length, *proof, buffer, shared, fc.path, holds))
            return e;
        if (holds) {
            fc.status = FileState::Intact;
            fc.proven = true;
            return {};
        }
    }
    // Every slice matching, at its place and length, is the whole file
    // matching: its own MD5 would only hash the same bytes again.
    Md5 slice;
    for (std::uint32_t s = 0; s < file.slices.size(); ++s) {
        const std::uint64_t start = std::uint64_t{s} * blockSize;
        const std::uint64_t expected = std::min(blockSize, length - start);
        // A slice the file does not hold whole is bad, whatever its padding.
        if (actual < start + expected) {
            fc.badBlocks.push_back(s);
            continue;
        }
        for (std::uint64_t done = 0; done < expected;) {
            if (shared.cancelled.load(std::memory_order_relaxed))
                return MakeError(ErrorCode::Cancelled);
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(kReadSize, expected - done));
            const std::int64_t got = ReadAt(fs, handle, start + done, buffer.data(), n);
            if (got < 0)
                return MakeError(ErrorCode::ReadFailed, fc.path, errno);
            if (static_cast<std::size_t>(got) != n)
                return MakeError(ErrorCode::FileChanged, fc.path);
            slice.Update(buffer.data(), n);
            done += n;
            if (!counted)
                shared.done.fetch_add(got, std::memory_order_relaxed);
        }
        slice.UpdateZeros(static_cast<std::size_t>(blockSize - expected));
        if (slice.Final() != file.slices[s].md5)
            fc.badBlocks.push_back(s);
    }
    fc.status = actual == length && fc.badBlocks.empty() ? FileState::Intact : FileState::Damaged;
    return {};
}

} // namespace

bool SetCheck::AllIntact() const {
    return std::all_of(files.begin(), files.end(),
                       [](const SetFileCheck& f) { return f.status == FileState::Intact; });
}

// MD5 is serial within a slice, so the files are hashed side by side, one per
// thread; progress and cancellation stay on the caller's thread.
Error CheckFiles(const RecoverySet& set, const std::string& folder, SetCheck& check,
                 const Progress& progress, FileSystem* fileSystem,
                 const std::vector<std::string>* paths, const ProofOf& proofOf) {
    FileSystem& fs = RealOr(fileSystem);
    check = SetCheck{};
    std::int64_t total = 0;
    for (const SetFile& f : set.files)
        total += static_cast<std::int64_t>(f.description.length);
    ProgressMeter meter(progress, total);

    std::vector<SetFileCheck> results(set.files.size());
    std::vector<Error> errors(set.files.size());
    for (std::size_t f = 0; f < set.files.size(); ++f)
        results[f].path = paths && f < paths->size() && !(*paths)[f].empty()
                              ? (*paths)[f]
                              : InFolder(folder, set.files[f].description.name);
    Shared shared;
    const unsigned threads =
        static_cast<unsigned>(std::clamp<std::size_t>(set.files.size(), 1, Workers()));
    shared.running = threads;
    auto work = [&] {
        std::vector<std::uint8_t> buffer(kReadSize);
        while (!shared.failed && !shared.cancelled) {
            const std::size_t f = shared.next++;
            if (f >= set.files.size())
                break;
            const std::unique_ptr<WholeFileProof> proof = proofOf ? proofOf(f) : nullptr;
            errors[f] =
                CheckFile(fs, set.files[f], set.blockSize, buffer, shared, results[f], proof.get());
            if (errors[f])
                shared.failed = true;
        }
        const std::lock_guard lock(shared.mutex);
        --shared.running;
        shared.finished.notify_one();
    };
    bool cancelled = false;
    {
        std::vector<std::jthread> pool;
        for (unsigned t = 0; t < threads; ++t)
            pool.emplace_back(work);
        std::int64_t reported = 0;
        std::unique_lock lock(shared.mutex);
        while (shared.running > 0) {
            shared.finished.wait_for(lock, kEventInterval);
            lock.unlock();
            const std::int64_t done = shared.done.load();
            if (meter.Add(done - reported) && !cancelled) {
                cancelled = true;
                shared.cancelled = true;
            }
            reported = done;
            lock.lock();
        }
        lock.unlock();
        // A check over before the first look still asks once.
        if (meter.Add(shared.done.load() - reported))
            cancelled = true;
    }
    if (cancelled)
        return MakeError(ErrorCode::Cancelled);
    for (const Error& error : errors)
        if (error)
            return error;
    if (Error e = FindMovedSlices(set, results, fs, meter))
        return e;
    check.files = std::move(results);
    for (const SetFileCheck& f : check.files)
        check.blocksNeeded += static_cast<std::uint32_t>(f.badBlocks.size());
    check.blocksAvailable = static_cast<std::uint32_t>(set.recovery.size());
    meter.Finish();
    return {};
}

} // namespace zarvok::recovery
