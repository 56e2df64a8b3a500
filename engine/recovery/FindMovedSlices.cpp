/*
 * Looks for the bad slices of a recovery set at other offsets inside the damaged files.
 * FindMovedSlices lists the bad blocks of all files as wanted slices, and one SliceSearch goes
 * through each damaged file in turn, marking the wanted slices it finds. In a file, windows of
 * several lengths slide along together; a rolling CRC and a bit filter discard most offsets
 * cheaply, and MD5 decides the rest. Blocks found move from badBlocks to moved only after the last
 * search, because the searches read badBlocks to know which blocks are good in place.
 */
#include "engine/recovery/FindMovedSlices.h"

#include "engine/recovery/FileAccess.h"
#include "engine/recovery/RollingCrc.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

namespace zarvok::recovery {

namespace {

constexpr std::size_t kReadSize = 1u << 20;
// Slice lengths searched at once in one file: the block size and the lengths
// of short last slices. More tails than this are searched for only by the
// file's own one.
constexpr std::size_t kMaxWindows = 8;
// One bit per CRC value modulo this: most offsets end at the bit.
constexpr std::uint32_t kFilterBits = 1u << 20;
// Bytes rolled between progress reports.
constexpr std::uint64_t kReportEvery = 1u << 20;
// CRC hits that MD5 disproves cost their slice's bytes; past this many times
// the file's size (only crafted bytes get there) no more are confirmed, so the
// search stays linear.
constexpr std::uint64_t kMaxDisprovedPerByte = 4;

// file and block name the place the slice belongs to; foundAt is the place where its bytes were
// seen. Once foundAt is set the slice is no longer a candidate, so the first place found stays.
struct WantedSlice {
    std::uint32_t crc = 0; // of the slice padded with zeros to the block size
    std::uint64_t length = 0;
    Md5Digest md5{};
    std::size_t file = 0;
    std::uint32_t block = 0;
    std::optional<MovedSlice> foundAt;
};

// Reads a file forward through a buffer of its own.
class ForwardReader {
public:
    ForwardReader(FileSystem& fs, const FileHandle& file)
        : fs_(fs), file_(file), buffer_(kReadSize) {}

    // next_ is the offset of the next refill, not of the next byte, so moving must also empty the
    // buffer or old bytes would be served first.
    void Seek(std::uint64_t offset) {
        next_ = offset;
        at_ = filled_ = 0;
    }
    // The byte at the position, which then moves on; -1 when it cannot be read.
    int Next() {
        if (at_ < filled_)
            return buffer_[at_++];
        return Refill();
    }

private:
    int Refill() {
        const std::int64_t got = ReadAt(fs_, file_, next_, buffer_.data(), buffer_.size());
        // The end of the file counts as a failure too: callers ask only for bytes that lie below
        // the size measured at the start.
        if (got <= 0)
            return -1;
        next_ += static_cast<std::uint64_t>(got);
        filled_ = static_cast<std::size_t>(got);
        at_ = 0;
        return buffer_[at_++];
    }

    FileSystem& fs_;
    const FileHandle& file_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t next_ = 0;
    std::size_t at_ = 0;
    std::size_t filled_ = 0;
};

// A window of one slice length sliding over the file.
struct Window {
    // padding is set only for short slices. It turns the CRC of the window's bytes into that of
    // the same bytes followed by zeros up to the block size, the form the wanted CRCs have: with
    // blocks of 1000 and a length of 300, it adds 700 zeros.
    Window(FileSystem& fs, const FileHandle& file, std::uint64_t length, std::uint64_t blockSize)
        : length(length), rolling(length), entering(fs, file) {
        if (length < blockSize)
            padding.emplace(blockSize - length);
    }
    std::uint64_t length;
    RollingCrc32 rolling;
    std::optional<Crc32ZeroExtension> padding;
    // Each window needs its own reader, as the byte entering at s + length differs by length. The
    // byte leaving at s is the same for all, so Search reads it once.
    ForwardReader entering;
    std::uint32_t crc = 0;
    bool active = false;
};

class SliceSearch {
public:
    SliceSearch(const RecoverySet& set, std::vector<WantedSlice>& wanted)
        : set_(set), wanted_(wanted), filter_(kFilterBits / 64, 0), buffer_(kReadSize) {
        // Confirm finds equal CRCs by binary search, so the caller's vector must keep this order
        // while the search is in use.
        std::sort(wanted_.begin(), wanted_.end(),
                  [](const WantedSlice& a, const WantedSlice& b) { return a.crc < b.crc; });
        for (const WantedSlice& w : wanted_) {
            // A CRC of 0x00345678 leaves 0x45678, or 284280, which is bit 56 of word 4441.
            // Different CRCs can share a bit, so a set bit proves nothing, while a clear one rules
            // the CRC out.
            const std::uint32_t bit = w.crc % kFilterBits;
            filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
            if (std::find(lengths_.begin(), lengths_.end(), w.length) == lengths_.end())
                lengths_.push_back(w.length);
        }
        std::sort(lengths_.rbegin(), lengths_.rend());
    }

    Error Search(FileSystem& fs, std::size_t fileIndex, const SetFileCheck& check,
                 ProgressMeter& meter) {
        Error openError;
        const FileHandle handle = OpenRegular(fs, check.path, openError);
        if (openError)
            return openError;
        const std::int64_t size = SizeOf(fs, handle);
        if (size < 0)
            return MakeError(ErrorCode::ReadFailed, check.path, errno);
        size_ = static_cast<std::uint64_t>(size);
        meter.AddToTotal(size);
        path_ = &check.path;
        disproved_ = 0;
        fs_ = &fs;
        handle_ = &handle;

        windows_.clear();
        for (std::uint64_t length : WindowLengths(fileIndex))
            windows_.push_back(std::make_unique<Window>(fs, handle, length, set_.blockSize));
        const SetFile& file = set_.files[fileIndex];
        std::vector<bool> goodHere(file.slices.size(), true);
        for (std::uint32_t b : check.badBlocks)
            goodHere[b] = false;

        ForwardReader leaving(fs, handle);
        std::uint64_t s = 0;
        std::uint64_t unreported = 0;
        bool stale = true; // the windows' CRCs are not those at s
        // Unless stale, at each pass every active window's crc covers [s, s + length), its
        // entering reader stands at s + length, and leaving stands at s. Any jump of s must set
        // stale, since rolling moves on by one byte only.
        while (s < size_) {
            // A slice already good at its place holds no other.
            const std::uint64_t block = s / set_.blockSize;
            if (s % set_.blockSize == 0 && block < goodHere.size() && goodHere[block]) {
                // The last block may be short: with blocks of 1000 and a file of 2300, block 2
                // starts at 2000 and skips 300.
                const std::uint64_t length = std::min(set_.blockSize, file.description.length - s);
                s += length;
                unreported += length;
                stale = true;
                continue;
            }
            // Done after the test for good blocks, so a run of them is passed without reading.
            if (stale) {
                if (Error e = Restart(s))
                    return e;
                leaving.Seek(s);
                stale = false;
            }
            if (unreported >= kReportEvery) {
                if (meter.Add(static_cast<std::int64_t>(unreported)))
                    return MakeError(ErrorCode::Cancelled);
                unreported = 0;
            }
            std::uint64_t matched = 0;
            for (const auto& w : windows_) {
                if (!w->active)
                    continue;
                const std::uint32_t key = w->padding ? w->padding->Apply(w->crc) : w->crc;
                const std::uint32_t bit = key % kFilterBits;
                // Once the limit on disproved bytes is passed, the windows still roll, but no hit
                // is confirmed in the rest of this file.
                if (!(filter_[bit / 64] >> (bit % 64) & 1) ||
                    disproved_ > kMaxDisprovedPerByte * size_)
                    continue;
                bool found = false;
                if (Error e = Confirm(key, w->length, fileIndex, s, found))
                    return e;
                // Windows run from longest to shortest, so a full block wins over a tail that
                // matches at the same offset. The search resumes after the matched bytes.
                if (found) {
                    matched = w->length;
                    break;
                }
            }
            if (matched) {
                s += matched;
                unreported += matched;
                stale = true;
                continue;
            }
            // Slide every window on by one byte.
            const int out = leaving.Next();
            if (out < 0)
                return ReadError();
            bool any = false;
            for (const auto& w : windows_) {
                if (!w->active)
                    continue;
                // The window already ends at the last byte, so no byte can enter. In a file of
                // 1000 bytes, a length of 300 stops after s = 700, while shorter windows go on.
                if (s + w->length >= size_) {
                    w->active = false;
                    continue;
                }
                const int in = w->entering.Next();
                if (in < 0)
                    return ReadError();
                w->crc = w->rolling.Roll(w->crc, static_cast<std::uint8_t>(out),
                                         static_cast<std::uint8_t>(in));
                any = true;
            }
            ++s;
            ++unreported;
            if (!any)
                break;
        }
        if (meter.Add(static_cast<std::int64_t>(std::min(unreported, size_))))
            return MakeError(ErrorCode::Cancelled);
        return {};
    }

private:
    // The block size first, then the file's own short slice, then other tails.
    std::vector<std::uint64_t> WindowLengths(std::size_t fileIndex) const {
        const std::uint64_t ownTail = set_.files[fileIndex].description.length % set_.blockSize;
        std::vector<std::uint64_t> chosen;
        // These two are taken first so that the limit cannot crowd them out. A file of 2300 bytes
        // with blocks of 1000 has an own tail of 300, used only if some wanted slice has that
        // length.
        for (std::uint64_t length : lengths_)
            if (length == set_.blockSize || length == ownTail)
                chosen.push_back(length);
        for (std::uint64_t length : lengths_)
            if (chosen.size() < kMaxWindows &&
                std::find(chosen.begin(), chosen.end(), length) == chosen.end())
                chosen.push_back(length);
        // Search relies on this order to try the longest first, and Restart to go from shortest to
        // longest.
        std::sort(chosen.rbegin(), chosen.rend());
        return chosen;
    }

    Error ReadError() const {
        return errno ? MakeError(ErrorCode::ReadFailed, *path_, errno)
                     : MakeError(ErrorCode::FileChanged, *path_);
    }

    // The CRC of each window that fits the file from offset on.
    Error Restart(std::uint64_t offset) {
        std::uint32_t crc = 0;
        std::uint64_t at = offset;
        // One pass serves all windows, since each longer one starts with the bytes of the shorter.
        // For lengths 300 and 1000, the CRC after 300 bytes is stored, then carried on over the
        // next 700.
        for (auto w = windows_.rbegin(); w != windows_.rend(); ++w) {
            (*w)->active = offset + (*w)->length <= size_;
            if (!(*w)->active)
                continue;
            const std::uint64_t end = offset + (*w)->length;
            for (; at < end;) {
                const std::size_t n =
                    static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), end - at));
                if (Error e = ReadExactly(at, n))
                    return e;
                crc = Crc32(crc, buffer_.data(), n);
                at += n;
            }
            (*w)->crc = crc;
            (*w)->entering.Seek(end);
        }
        return {};
    }

    Error ReadExactly(std::uint64_t offset, std::size_t n) {
        errno = 0;
        const std::int64_t got = ReadAt(*fs_, *handle_, offset, buffer_.data(), n);
        if (got < 0)
            return MakeError(ErrorCode::ReadFailed, *path_, errno);
        // The range lies within the size measured at the start, so fewer bytes mean the file has
        // shrunk since.
        if (static_cast<std::size_t>(got) != n)
            return MakeError(ErrorCode::FileChanged, *path_);
        return {};
    }

    // Whether bytes [offset, offset + length) are a wanted slice with this
    // CRC not found yet; each that matches is found here.
    Error Confirm(std::uint32_t crc, std::uint64_t length, std::size_t fileIndex,
                  std::uint64_t offset, bool& found) {
        const auto begin = std::lower_bound(
            wanted_.begin(), wanted_.end(), crc,
            [](const WantedSlice& w, std::uint32_t value) { return w.crc < value; });
        auto candidate = [&](const WantedSlice& w) {
            return w.crc == crc && w.length == length && !w.foundAt;
        };
        auto end = begin;
        bool any = false;
        // Checked before reading, so a hit that comes only from a shared filter bit, or from
        // slices already found, costs no file access.
        for (; end != wanted_.end() && end->crc == crc; ++end)
            any = any || candidate(*end);
        if (!any)
            return {};
        Md5 md5;
        for (std::uint64_t done = 0; done < length;) {
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), length - done));
            if (Error e = ReadExactly(offset + done, n))
                return e;
            md5.Update(buffer_.data(), n);
            done += n;
        }
        // The wanted MD5 covers the slice padded to the block size, so a short one is hashed with
        // its zeros.
        md5.UpdateZeros(static_cast<std::size_t>(set_.blockSize - length));
        const Md5Digest digest = md5.Final();
        // Slices with equal content, such as repeated blocks, are all marked with this one offset.
        for (auto w = begin; w != end; ++w)
            if (candidate(*w) && w->md5 == digest) {
                w->foundAt = MovedSlice{w->block, fileIndex, offset};
                found = true;
            }
        if (!found)
            disproved_ += length;
        return {};
    }

    const RecoverySet& set_;
    std::vector<WantedSlice>& wanted_;
    std::vector<std::uint64_t> filter_;
    std::vector<std::uint64_t> lengths_; // longest first
    std::vector<std::uint8_t> buffer_;
    std::vector<std::unique_ptr<Window>> windows_;
    std::uint64_t size_ = 0;
    std::uint64_t disproved_ = 0; // bytes hashed in vain in this file
    const std::string* path_ = nullptr;
    FileSystem* fs_ = nullptr;
    const FileHandle* handle_ = nullptr;
};

} // namespace

Error FindMovedSlices(const RecoverySet& set, std::vector<SetFileCheck>& files, FileSystem& fs,
                      ProgressMeter& meter) {
    std::vector<WantedSlice> wanted;
    for (std::size_t f = 0; f < files.size(); ++f) {
        const SetFile& file = set.files[f];
        for (std::uint32_t b : files[f].badBlocks) {
            // For blocks of 1000 and a file of 2300, block 2 starts at 2000 and gets the length
            // 300.
            const std::uint64_t start = std::uint64_t{b} * set.blockSize;
            wanted.push_back({file.slices[b].crc,
                              std::min(set.blockSize, file.description.length - start),
                              file.slices[b].md5, f, b, std::nullopt});
        }
    }
    // Search divides by the block size, so 0 must not reach it.
    if (wanted.empty() || set.blockSize == 0)
        return {};
    SliceSearch search(set, wanted);
    for (std::size_t f = 0; f < files.size(); ++f)
        if (files[f].status == FileState::Damaged)
            if (Error e = search.Search(fs, f, files[f], meter))
                return e;
    for (const WantedSlice& w : wanted) {
        if (!w.foundAt)
            continue;
        // The file that lacks the block, which need not be the one its bytes were found in.
        SetFileCheck& owner = files[w.file];
        std::erase(owner.badBlocks, w.block);
        owner.moved.push_back(*w.foundAt);
    }
    // The results were added in CRC order, so they are put in block order here.
    for (SetFileCheck& f : files)
        std::sort(f.moved.begin(), f.moved.end(),
                  [](const MovedSlice& a, const MovedSlice& b) { return a.block < b.block; });
    return {};
}

} // namespace zarvok::recovery
