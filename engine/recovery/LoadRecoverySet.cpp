/*
 * Gathers PAR 2.0 packets from a list of files and builds one RecoverySet out of them.
 * LoadRecoverySet runs a single Scanner over the paths in order; it looks for packet starts,
 * checks each packet's MD5 and sorts what holds into a Found per set id. The set whose Main packet
 * was met first is then checked against its descriptions and checksums and copied out. Recovery
 * data stays on disk, with only its place noted. RecoveryFilesBeside works from names alone and
 * supplies paths that such a load can use.
 */
#include "engine/HashBlocks.h"
#include "engine/recovery/FileAccess.h"
#include "engine/recovery/Recovery.h"
#include "platform/PathNames.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>

namespace zarvok::recovery {

namespace {

// Bodies kept in memory: no packet of the core set is larger for 32768 slices.
constexpr std::uint64_t kMaxBody = 4u << 20;
// All bodies kept, over all files.
constexpr std::uint64_t kMaxKept = 256u << 20;
// Sets told apart at once; packets of further sets are ignored.
constexpr std::size_t kMaxSets = 16;
// Size of the scanner's window and of the chunks read past it. A range longer than this can't be
// had from View.
constexpr std::size_t kWindow = 1u << 20;
// Blocks larger than every file of the set are accepted up to this size.
constexpr std::uint64_t kMaxPadding = 64u << 20;
// Recovery packets hashed side by side: at most this many, of this many bytes.
constexpr std::size_t kRunPackets = 16;
constexpr std::uint64_t kRunBytes = 64u << 20;

// What was gathered for one set id. The first packet for each key stays and later copies are
// ignored, so a packet repeated in several volumes counts once. mainOrder means something only
// once main is set.
struct Found {
    std::optional<packet::Main> main;
    std::size_t mainOrder = 0;
    std::map<Md5Digest, packet::FileDescription> descriptions;
    std::map<Md5Digest, std::vector<packet::SliceChecksum>> checksums;
    std::map<std::uint32_t, std::pair<RecoverySlice, std::uint64_t>> recovery; // with data length
    std::string creator;
};

// Reads one file after another into the same sets. The order counter, the count of kept bytes and
// the report belong to the caller and carry over between files; the handle, window, size and work
// budget are set anew by Scan.
class Scanner {
public:
    Scanner(FileSystem& fs, std::map<Md5Digest, Found>& sets, std::size_t& order,
            std::uint64_t& kept, LoadReport& report)
        : fs_(fs), sets_(sets), order_(order), kept_(kept), report_(report) {}

    Error Scan(const std::string& path) {
        Error e;
        file_ = OpenRegular(fs_, path, e);
        if (e) {
            // A file that can't be opened is noted and passed over, so the other files can still
            // supply the set. A read that fails later ends the whole load.
            report_.filesSkipped.push_back(e);
            return {};
        }
        path_ = path;
        window_.clear();
        windowStart_ = 0;
        const std::int64_t size = SizeOf(fs_, file_);
        if (size < 0)
            return MakeError(ErrorCode::ReadFailed, path, errno);
        size_ = static_cast<std::uint64_t>(size);
        // Damage can hide packet starts behind false ones; the work of looking is
        // bounded so a hostile file cannot make it quadratic.
        work_ = 2 * size_ + (16u << 20);
        report_.filesRead.push_back(path);
        std::uint64_t pos = 0;
        while (pos + packet::kHeaderSize <= size_) {
            std::uint64_t at = 0;
            if (Error err = FindMagic(pos, at))
                return err;
            if (at == kNone)
                break;
            bool valid = false;
            std::uint64_t length = 0;
            std::uint64_t runEnd = 0;
            if (Error err = TryRecoveryRun(at, runEnd))
                return err;
            if (runEnd) {
                // At least one packet was verified, so the search goes on after the last good one.
                // A packet's end can't be 0, which leaves 0 free to mean that no run was taken.
                pos = runEnd;
                continue;
            }
            if (Error err = TryPacket(at, valid, length))
                return err;
            if (valid) {
                pos = at + length;
            } else {
                ++report_.damagedPackets;
                // Only one byte is skipped, not the claimed length: that length may be damaged
                // too, and a real packet may begin inside the false one.
                pos = at + 1;
            }
            // With the budget used up the rest of the file is given up and counted as one more
            // damaged packet. A file of 100 MiB has a budget of 216 MiB.
            if (work_ == 0) {
                ++report_.damagedPackets;
                break;
            }
        }
        return {};
    }

private:
    static constexpr std::uint64_t kNone = ~std::uint64_t{0};

    // The window holds [windowStart_, windowStart_ + window_.size()) of the file:
    // looking for a packet start and reading a header or a small body come from
    // it, so each byte is read about once however many false starts there are.
    Error Refill(std::uint64_t at) {
        // No more than the file holds: a small file makes a small window.
        window_.resize(static_cast<std::size_t>(
            std::min<std::uint64_t>(kWindow, at < size_ ? size_ - at : 0)));
        const std::int64_t got = ReadAt(fs_, file_, at, window_.data(), window_.size());
        if (got < 0) {
            // The buffer no longer matches windowStart_, so it is emptied to keep InWindow from
            // accepting stale bytes.
            window_.clear();
            return MakeError(ErrorCode::ReadFailed, path_, errno);
        }
        // A short read shrinks the window to what arrived; callers ask InWindow again to learn
        // whether their range is there.
        window_.resize(static_cast<std::size_t>(got));
        windowStart_ = at;
        return {};
    }

    bool InWindow(std::uint64_t at, std::uint64_t size) const {
        // The first test keeps the unsigned subtraction from wrapping. For a window of 500 bytes
        // at 1000, 100 bytes at 1400 fit and 101 do not. An empty range at 1500 counts as inside,
        // which TryPacket relies on when the body starts right at the window's end.
        return at >= windowStart_ && at - windowStart_ + size <= window_.size();
    }

    // [at, at + size) in the window, read when it is not there; nothing when
    // the file ends first. size at most kWindow.
    Error View(std::uint64_t at, std::uint64_t size, const std::uint8_t*& p) {
        p = nullptr;
        if (!InWindow(at, size))
            if (Error e = Refill(at))
                return e;
        // The pointer holds only until the next Refill, which may move the buffer and overwrites
        // it.
        if (InWindow(at, size))
            p = window_.data() + (at - windowStart_);
        return {};
    }

    Error FindMagic(std::uint64_t from, std::uint64_t& at) {
        // No magic is reported by leaving at on kNone, not by an error. A hit may lie too close to
        // the end of the file for a whole header; the callers that view the header find that out.
        at = kNone;
        while (from + packet::kHeaderSize <= size_) {
            if (!InWindow(from, packet::kMagic.size()))
                if (Error e = Refill(from))
                    return e;
            if (!InWindow(from, packet::kMagic.size()))
                return {};
            const auto* begin = window_.data() + (from - windowStart_);
            const auto* end = window_.data() + window_.size();
            const auto* hit = std::search(begin, end, packet::kMagic.begin(), packet::kMagic.end());
            if (hit != end) {
                at = from + static_cast<std::uint64_t>(hit - begin);
                return {};
            }
            const std::uint64_t windowEnd = windowStart_ + window_.size();
            if (window_.size() < kWindow || windowEnd >= size_)
                return {};
            Spend(static_cast<std::uint64_t>(end - begin));
            if (work_ == 0)
                return {};
            // A magic may straddle the window's end.
            from = windowEnd - (packet::kMagic.size() - 1);
        }
        return {};
    }

    // Stops at 0 instead of wrapping: with 100 left, spending 150 leaves 0, which is what Scan and
    // FindMagic test for.
    void Spend(std::uint64_t bytes) { work_ = bytes >= work_ ? 0 : work_ - bytes; }

    // The set a packet belongs to; none once too many sets are known.
    Found* SetOf(const Md5Digest& setId) {
        // Both callers come here after the packet's MD5 has matched, so damaged set ids don't use
        // up the places. The pointer survives later insertions, as a std::map does not move its
        // elements.
        auto it = sets_.find(setId);
        if (it == sets_.end()) {
            if (sets_.size() >= kMaxSets)
                return nullptr;
            it = sets_.emplace(setId, Found{}).first;
        }
        return &it->second;
    }

    void KeepRecovery(Found& set, std::uint64_t at, std::uint32_t exponent,
                      std::uint64_t bodySize) {
        // Powers in the field repeat after 65535 steps, so exponent 65535 would only give the
        // factors of exponent 0 again. For an exponent met before, emplace keeps the earlier
        // slice. bodySize must be at least 4, for the exponent ahead of the data; both callers
        // check that.
        if (exponent < 65535 && set.recovery.size() < kMaxRecoveryBlocks)
            set.recovery.emplace(
                exponent,
                std::make_pair(RecoverySlice{path_, at + packet::kRecoveryDataOffset, exponent},
                               bodySize - 4));
    }

    // A volume is mostly recovery packets back to back, each a serial MD5: a
    // run of them at `at` is read and hashed side by side. Those before the
    // first that fails are taken, as one by one, and runEnd is where they end;
    // 0 leaves the packet at `at` to TryPacket.
    Error TryRecoveryRun(std::uint64_t at, std::uint64_t& runEnd) {
        runEnd = 0;
        // A packet whose header looks right but whose hash is still unproven. The raw header bytes
        // are kept because part of them goes into the hash.
        struct Candidate {
            std::uint64_t at;
            packet::Header header;
            std::array<std::uint8_t, packet::kHeaderSize> head;
        };
        std::vector<Candidate> run;
        std::uint64_t bodySize = 0;
        for (std::uint64_t p = at; run.size() < kRunPackets && p + packet::kHeaderSize <= size_;) {
            Candidate c{p, {}, {}};
            // The first header comes from the window: a false start costs no read.
            if (run.empty()) {
                const std::uint8_t* head = nullptr;
                if (Error e = View(p, packet::kHeaderSize, head))
                    return e;
                if (!head)
                    break;
                std::copy(head, head + packet::kHeaderSize, c.head.begin());
            } else {
                // Later headers lie a whole packet apart, so they are read on their own and the
                // window stays where the search left it.
                const std::int64_t got = ReadAt(fs_, file_, p, c.head.data(), c.head.size());
                if (got < 0)
                    return MakeError(ErrorCode::ReadFailed, path_, errno);
                if (got != static_cast<std::int64_t>(c.head.size()))
                    break;
            }
            const auto header = packet::ParseHeader(c.head.data());
            // The loop condition guarantees p + kHeaderSize <= size_, so size_ - p can't wrap, and
            // a length reaching past the file's end is refused before its body is read.
            if (!header || header->type != packet::kRecoverySlice ||
                header->length < packet::kRecoveryDataOffset || header->length % 4 != 0 ||
                header->length > size_ - p)
                break;
            const std::uint64_t body = header->length - packet::kHeaderSize;
            // Equal sizes let the bodies lie at a fixed stride in one buffer. The byte limit
            // bounds that buffer: slices of 4 MiB have bodies 4 bytes longer, so 15 fit and the
            // 16th is left for the next run.
            if ((!run.empty() && body != bodySize) || (run.size() + 1) * body > kRunBytes)
                break;
            bodySize = body;
            c.header = *header;
            run.push_back(c);
            p += header->length;
        }
        // One packet gains nothing from lanes. This is also where slices too large for two to
        // share the limit end up, and TryPacket reads those in chunks.
        if (run.size() < 2)
            return {};
        const std::size_t stride = static_cast<std::size_t>(bodySize);
        AlignedBuffer bodies(run.size() * stride);
        std::vector<Md5> md5(run.size());
        std::vector<Md5*> streams;
        std::vector<const std::uint8_t*> data;
        for (std::size_t k = 0; k < run.size(); ++k) {
            Spend(run[k].header.length);
            std::uint8_t* body = bodies.Data() + k * stride;
            const std::int64_t got =
                ReadAt(fs_, file_, run[k].at + packet::kHeaderSize, body, stride);
            if (got < 0)
                return MakeError(ErrorCode::ReadFailed, path_, errno);
            // The file gave less than its size promised. runEnd is still 0, so nothing is taken
            // and TryPacket decides about the first packet.
            if (static_cast<std::size_t>(got) != stride)
                return {};
            // The hash starts at kHashedFrom within the header, so this part goes in first and the
            // body continues the same stream.
            md5[k].Update(run[k].head.data() + packet::kHashedFrom,
                          packet::kHeaderSize - packet::kHashedFrom);
            streams.push_back(&md5[k]);
            data.push_back(body);
        }
        const std::vector<std::size_t> sizes(run.size(), stride);
        Md5::UpdateMany(streams.data(), data.data(), sizes.data(), run.size());
        for (std::size_t k = 0; k < run.size(); ++k) {
            const Candidate& c = run[k];
            // If the third of five fails, the first two are kept and runEnd is the third's start.
            // Scan then meets that one first in its next run, gets 0 back and leaves it to
            // TryPacket to judge.
            if (md5[k].Final() != c.header.hash)
                break;
            if (Found* set = SetOf(c.header.setId))
                KeepRecovery(*set, c.at, packet::GetU32(bodies.Data() + k * stride), bodySize);
            // The packet is stepped over even when SetOf has no place for its set, since its bytes
            // are known to be whole.
            runEnd = c.at + c.header.length;
        }
        return {};
    }

    // Checks the packet at `at` and stores what it holds. A packet that fails a check is no error:
    // valid just stays false and Scan moves on. Errors are kept for failed reads and for too much
    // kept data.
    Error TryPacket(std::uint64_t at, bool& valid, std::uint64_t& length) {
        const std::uint8_t* head = nullptr;
        if (Error e = View(at, packet::kHeaderSize, head))
            return e;
        if (!head)
            return {};
        const auto header = packet::ParseHeader(head);
        if (!header)
            return {};
        length = header->length;
        if (length < packet::kHeaderSize || length % 4 != 0 || length > size_ - at)
            return {};
        const std::uint64_t bodySize = length - packet::kHeaderSize;
        const bool isRecovery = header->type == packet::kRecoverySlice;
        const bool known =
            header->type == packet::kMain || header->type == packet::kFileDescription ||
            header->type == packet::kSliceChecksums || header->type == packet::kCreator;
        // Refused before the body is allocated, so a false length can't ask for a huge buffer.
        if (known && bodySize > kMaxBody)
            return {};
        if (isRecovery && bodySize < 4)
            return {};
        // Charged before hashing, whether or not the hash turns out right, because it is the
        // failed attempts that have to be bounded.
        Spend(length);

        Md5 md5;
        // The header is hashed before the body is fetched: the View below may refill the window,
        // and head would then point to old storage.
        md5.Update(head + packet::kHashedFrom, packet::kHeaderSize - packet::kHashedFrom);
        const std::uint64_t bodyAt = at + packet::kHeaderSize;
        std::vector<std::uint8_t> body;
        std::uint32_t exponent = 0;
        if (known) {
            const std::uint8_t* inWindow = nullptr;
            if (length <= kWindow)
                if (Error e = View(at, length, inWindow))
                    return e;
            if (inWindow) {
                body.assign(inWindow + packet::kHeaderSize, inWindow + length);
            } else {
                body.resize(static_cast<std::size_t>(bodySize));
                if (ReadAt(fs_, file_, bodyAt, body.data(), body.size()) !=
                    static_cast<std::int64_t>(body.size()))
                    return MakeError(ErrorCode::ReadFailed, path_, errno);
            }
            md5.Update(body.data(), body.size());
        } else {
            // What the window holds of the body, then the rest read past it,
            // leaving the window as it is for the next look.
            std::uint64_t done = 0;
            // Packets of unknown type take this way too. They are hashed without being kept, so a
            // whole one can be stepped over by its length and doesn't count as damage.
            if (InWindow(bodyAt, 0)) {
                const std::uint64_t have =
                    std::min<std::uint64_t>(bodySize, windowStart_ + window_.size() - bodyAt);
                const std::uint8_t* p = window_.data() + (bodyAt - windowStart_);
                if (isRecovery && have >= 4)
                    exponent = packet::GetU32(p);
                md5.Update(p, static_cast<std::size_t>(have));
                done = have;
            }
            std::vector<std::uint8_t>& chunk = chunk_;
            for (; done < bodySize;) {
                const std::size_t n =
                    static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, bodySize - done));
                if (chunk.size() < n)
                    chunk.resize(n);
                if (ReadAt(fs_, file_, bodyAt + done, chunk.data(), n) !=
                    static_cast<std::int64_t>(n))
                    return MakeError(ErrorCode::ReadFailed, path_, errno);
                // With 3 bytes in the window, bytes 0 to 2 come from there and byte 3 is chunk[0];
                // with none, all four come from the chunk. The body has at least 4 bytes, so the
                // first chunk completes the exponent.
                if (done < 4 && isRecovery) {
                    // The exponent may straddle the window's end.
                    std::uint8_t first[4];
                    for (std::uint64_t b = 0; b < 4; ++b)
                        first[b] = b < done ? window_[bodyAt - windowStart_ + b]
                                            : chunk[static_cast<std::size_t>(b - done)];
                    exponent = packet::GetU32(first);
                }
                md5.Update(chunk.data(), n);
                done += n;
            }
        }
        if (md5.Final() != header->hash)
            return {};
        valid = true;

        Found* found = SetOf(header->setId);
        if (!found)
            return {};
        Found& set = *found;
        if (known) {
            if (kept_ + body.size() > kMaxKept)
                return MakeError(ErrorCode::TooLarge, path_);
            bool keptIt = false;
            if (header->type == packet::kMain) {
                if (!set.main) {
                    set.main = packet::DecodeMain(body);
                    // The counter runs across files and sets, so it ranks the Main packets by when
                    // they were met, which the map ordered by set id can't tell.
                    set.mainOrder = order_++;
                    keptIt = true;
                }
            } else if (header->type == packet::kFileDescription) {
                if (auto d = packet::DecodeFileDescription(body))
                    keptIt = set.descriptions.emplace(d->fileId, std::move(*d)).second;
            } else if (header->type == packet::kSliceChecksums) {
                if (auto c = packet::DecodeSliceChecksums(body))
                    keptIt = set.checksums.emplace(c->fileId, std::move(c->slices)).second;
            } else if (set.creator.empty()) {
                set.creator = packet::DecodeText(body);
            }
            // Only bodies that were stored are charged to the limit, so the copies repeated in
            // each volume don't use it up.
            if (keptIt)
                kept_ += body.size();
        } else if (isRecovery) {
            KeepRecovery(set, at, exponent, bodySize);
        }
        return {};
    }

    FileSystem& fs_;
    std::map<Md5Digest, Found>& sets_;
    std::size_t& order_;
    std::uint64_t& kept_;
    LoadReport& report_;
    FileHandle file_;
    std::string path_;
    std::uint64_t size_ = 0;
    std::uint64_t work_ = 0;
    std::vector<std::uint8_t> window_;
    std::uint64_t windowStart_ = 0;
    std::vector<std::uint8_t> chunk_;
};

// True for a name that, joined to a folder, stays directly in it.
bool PlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

// "sub/x.bin": every part of it a plain name, either separator.
bool NameBelow(const std::string& name) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find_first_of("/\\", start);
        // For the last part end is npos and substr stops at the end of the string. An empty part
        // fails, which rules out "/x", "a//b" and "a/"; "a/../b" fails on its second part.
        if (!PlainName(name.substr(start, end - start)))
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

} // namespace

// set is cleared first and filled along the way, so after an error it may be half filled, with
// set.report telling what was read up to then. Only a return without an error makes its files and
// blocks usable.
Error LoadRecoverySet(const std::vector<std::string>& paths, RecoverySet& set,
                      FileSystem* fileSystem) {
    FileSystem& fs = RealOr(fileSystem);
    set = RecoverySet{};
    std::map<Md5Digest, Found> sets;
    std::size_t order = 0;
    std::uint64_t kept = 0;
    Scanner scanner(fs, sets, order, kept, set.report);
    for (const std::string& path : paths)
        if (Error e = scanner.Scan(path))
            return e;

    const Found* chosen = nullptr;
    for (const auto& [id, found] : sets) {
        if (found.main && (!chosen || found.mainOrder < chosen->mainOrder)) {
            chosen = &found;
            set.setId = id;
        }
    }
    if (!chosen)
        return MakeError(ErrorCode::NoRecoverySet, paths.empty() ? std::string() : paths.front());
    const packet::Main& main = *chosen->main;
    // A chosen set came out of some file, so paths is not empty from here on and front() is valid.
    if (main.sliceSize == 0 || main.sliceSize % 4 != 0)
        return MakeError(ErrorCode::BadBlockSize, paths.front());
    set.blockSize = main.sliceSize;
    set.creator = chosen->creator;

    std::set<std::string> names;
    std::uint64_t total = 0;
    // The order of the ids in the Main packet numbers the blocks: files of 10 and 5 blocks start
    // at blocks 0 and 10. Another order would pair slices with the wrong input constants.
    for (const Md5Digest& id : main.recoveryFileIds) {
        const auto d = chosen->descriptions.find(id);
        if (d == chosen->descriptions.end())
            return MakeError(ErrorCode::IncompleteSet, LowerHex(id.data(), id.size()));
        const packet::FileDescription& desc = d->second;
        const bool plain = PlainName(desc.name);
        // A name used twice is refused as well, since two files of the set would claim the same
        // path.
        if ((!plain && !NameBelow(desc.name)) || !names.insert(desc.name).second)
            return MakeError(ErrorCode::BadFileName, desc.name);
        // Rounds up without an addition that could overflow: with blocks of 1000, a length of 2500
        // gives 3, 2000 gives 2 and an empty file 0.
        const std::uint64_t blocks =
            desc.length / set.blockSize + (desc.length % set.blockSize != 0);
        // blocks is tested alone first, so the sum can't wrap for an absurd length.
        if (blocks > kMaxInputBlocks || total + blocks > kMaxInputBlocks)
            return MakeError(ErrorCode::TooManyBlocks, desc.name);
        const auto c = chosen->checksums.find(id);
        // An empty file needs its checksum packet too, with no slices in it.
        if (c == chosen->checksums.end() || c->second.size() != blocks)
            return MakeError(ErrorCode::IncompleteSet, desc.name);
        set.files.push_back({desc, c->second, static_cast<std::uint32_t>(total), !plain});
        total += blocks;
    }
    set.totalBlocks = static_cast<std::uint32_t>(total);
    // Checking pads each file's last slice with zeros up to the block size: a
    // block far larger than any file is a lie that would take hours to pad.
    std::uint64_t largest = 0;
    for (const SetFile& f : set.files)
        largest = std::max(largest, f.description.length);
    // The largest length is rounded up to a multiple of 4, as block sizes are: 10 becomes 12. The
    // block size may reach that or kMaxPadding, whichever is larger.
    if (set.blockSize > std::max<std::uint64_t>(((largest + 3) & ~std::uint64_t{3}), kMaxPadding))
        return MakeError(ErrorCode::BadBlockSize, paths.front());
    // Slices whose data isn't exactly one block long are left out without an error. The map hands
    // the others over by rising exponent.
    for (const auto& [exponent, slice] : chosen->recovery)
        if (slice.second == set.blockSize)
            set.recovery.push_back(slice.first);
    return {};
}

// Lists the index file and the volumes that share par2Path's base name, in its folder.
// "dir/a.vol003+04.par2" is cut to the base "a", so any file of the group finds the rest. The
// result is empty when the folder can't be listed, and par2Path itself is in it only if the
// listing shows it under a matching name.
std::vector<std::string> RecoveryFilesBeside(const std::string& par2Path, FileSystem* fileSystem) {
    FileSystem& fs = RealOr(fileSystem);
    const auto slash = par2Path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string()
                               : slash == 0               ? std::string("/")
                                                          : par2Path.substr(0, slash);
    std::string base = slash == std::string::npos ? par2Path : par2Path.substr(slash + 1);
    auto endsWith = [](const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    // "vol" digits ('+' or '-') digits
    auto volumePart = [](const std::string& s) {
        if (s.rfind("vol", 0) != 0)
            return false;
        const auto sign = s.find_first_of("+-", 3);
        auto digits = [](const std::string& d) {
            return !d.empty() &&
                   std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
        };
        // "vol003+04" splits into "003" and "04". Both must be digits only, so a second sign or an
        // empty number fails.
        return sign != std::string::npos && digits(s.substr(3, sign - 3)) &&
               digits(s.substr(sign + 1));
    };
    if (endsWith(base, ".par2"))
        base.resize(base.size() - 5);
    const auto dot = base.rfind('.');
    if (dot != std::string::npos && volumePart(base.substr(dot + 1)))
        base.resize(dot);

    std::vector<std::string> volumes;
    std::string index;
    std::vector<std::string> names;
    if (!fs.ListFolder(folder.empty() ? "." : folder, names))
        return {};
    for (const std::string& name : names) {
        const bool isIndex = name == base + ".par2";
        // The 6 are the dot after the base and ".par2". Being longer than that leaves at least one
        // character for the volume part and keeps the substr count from wrapping:
        // "a.vol003+04.par2" has 16 characters, which leaves 9 for "vol003+04".
        if (!isIndex && !(name.size() > base.size() + 6 && name.rfind(base + ".", 0) == 0 &&
                          endsWith(name, ".par2") &&
                          volumePart(name.substr(base.size() + 1, name.size() - base.size() - 6))))
            continue;
        const std::string path = InFolder(folder, name);
        // Links are followed, so a link to a regular file counts, while a folder with a fitting
        // name is dropped.
        const auto status = fs.Status(path, FollowLinks::Yes);
        if (!status || status->kind != FileKind::Regular)
            continue;
        if (isIndex)
            index = path;
        else
            volumes.push_back(path);
    }
    // The order is by text, not by number: "vol10" comes before "vol9" unless the digits are
    // padded.
    std::sort(volumes.begin(), volumes.end());
    // The index goes first, so a load in this order meets its Main packet before those of the
    // volumes and picks its set.
    if (!index.empty())
        volumes.insert(volumes.begin(), index);
    return volumes;
}

} // namespace zarvok::recovery
