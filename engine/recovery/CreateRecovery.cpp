/*
 * Makes a PAR2 index file and recovery volumes for a list of files, or for ranges of one source
 * file. The first 16 KiB of each give its File ID, and the order of the IDs numbers the input
 * slices. Combine computes the recovery blocks while two inspectors gather the checksums, or
 * hashes in a run of its own first when memory forces several passes. The packets need those
 * checksums, so the volumes are opened from the first emit, and their recovery headers are written
 * last. Everything goes to temporaries, committed at the end, index first.
 */
#include "engine/recovery/Combine.h"
#include "engine/recovery/FileAccess.h"
#include "engine/recovery/Galois16.h"
#include "engine/recovery/ProgressMeter.h"
#include "engine/recovery/Recovery.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <numeric>
#include <set>

namespace zarvok::recovery {

namespace {

constexpr std::size_t kFirst16k = 16384;

std::string BaseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The format sorts File IDs as 16-byte unsigned integers, little-endian as all
// its integers: the last byte weighs most.
bool FileIdBefore(const Md5Digest& a, const Md5Digest& b) {
    // An ID whose last byte is 01 sorts before one whose last byte is 02, whatever their earlier
    // bytes.
    return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
}

// One file of the set: bytes [offset, offset + length) of one of the files read.
struct InputRange {
    std::size_t file = 0; // index into InputList::paths
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::string name; // in the set
};

// The set's files as ranges of the files read, in the request's order: a file
// whole per input, or ranges of the one source.
struct InputList {
    std::vector<std::string> paths;
    std::vector<InputRange> ranges;
};

// The size of a file to be read (regular files only).
Error MeasureFile(FileSystem& fs, const std::string& path, std::uint64_t& size) {
    Error e;
    const FileHandle file = OpenRegular(fs, path, e);
    if (e)
        return e;
    const std::int64_t bytes = SizeOf(fs, file);
    if (bytes < 0)
        return MakeError(ErrorCode::ReadFailed, path, errno);
    size = static_cast<std::uint64_t>(bytes);
    return {};
}

// Names in the set are plain file names, each used once; reportAs is what the
// error names (the path the caller gave, or the range's name).
Error TakeName(const std::string& name, const std::string& reportAs, std::set<std::string>& names) {
    // The insert comes last in the test, so a name is taken only if it is otherwise valid. An
    // empty name or one with a slash gives the same error as a repeated one.
    if (name.empty() || name.find('/') != std::string::npos || !names.insert(name).second)
        return MakeError(ErrorCode::DuplicateName, reportAs);
    return {};
}

// With inputs, each file adds one path and one range, so both have the same index; otherwise every
// range points at path 0, the source. Only base names are compared, so a/x and b/x cannot be in
// one set.
Error ListInputs(const CreateRequest& request, FileSystem& fs, InputList& list) {
    std::set<std::string> names;
    if (!request.inputs.empty()) {
        for (const std::string& path : request.inputs) {
            const std::string name = BaseName(path);
            if (Error e = TakeName(name, path, names))
                return e;
            std::uint64_t size = 0;
            if (Error e = MeasureFile(fs, path, size))
                return e;
            list.ranges.push_back({list.paths.size(), 0, size, name});
            list.paths.push_back(path);
        }
        return {};
    }
    std::uint64_t size = 0;
    if (Error e = MeasureFile(fs, request.source, size))
        return e;
    // Written as a subtraction so that offset + length cannot wrap round: with size 100 and offset
    // 90, a length of 11 is refused.
    for (const SourceRange& range : request.ranges)
        if (range.offset > size || range.length > size - range.offset)
            return MakeError(ErrorCode::FileChanged, request.source);
    list.paths.push_back(request.source);
    for (const SourceRange& range : request.ranges) {
        if (Error e = TakeName(range.name, range.name, names))
            return e;
        list.ranges.push_back({0, range.offset, range.length, range.name});
    }
    return {};
}

// The file of the list being read, one open at a time: thousands of pieces
// take one descriptor.
class ListedFile {
public:
    ListedFile(FileSystem& fs, const InputList& list) : fs_(fs), list_(list) {}

    // Keeps the handle while the same file is asked for, so consecutive ranges of one source open
    // it once.
    Error Select(std::size_t file) {
        if (handle_ && file == current_)
            return {};
        handle_.Close();
        Error e;
        handle_ = OpenRegular(fs_, list_.paths[file], e);
        current_ = file;
        return e;
    }
    const FileHandle& Handle() const { return handle_; }

private:
    FileSystem& fs_;
    const InputList& list_;
    FileHandle handle_;
    std::size_t current_ = 0;
};

// What is computed for each range: its description and slice checksums.
struct Input {
    // Points into InputList::ranges, which must not grow once this is set.
    const InputRange* range = nullptr;
    packet::FileDescription description;
    std::vector<packet::SliceChecksum> slices;
    Md5 md5;
    // A file of one slice: that slice's MD5, taken from the file's own.
    Md5Digest onlySliceMd5{};
};

// Each volume: its recovery packets first, then every packet of the index.
class VolumeWriter {
public:
    // names is kept by reference, so the list must outlive the writer.
    VolumeWriter(FileSystem& fs, const std::vector<VolumeName>& names, std::uint64_t blockSize)
        : fs_(fs), names_(names), blockSize_(blockSize) {}

    // Puts the critical packets behind the room left for the recovery packets: in a volume of two
    // blocks they start at 2 * (kRecoveryDataOffset + blockSize). Hashers are added volume by
    // volume from exponent 0, so their index is the exponent, which Write and Finish rely on.
    Error Open(const Md5Digest& setId, const packet::Bytes& critical) {
        for (const VolumeName& v : names_) {
            files_.push_back(std::make_unique<TemporaryBeside>(fs_, v.name));
            if (Error e = files_.back()->Open())
                return e;
            const std::uint64_t tail = v.count * (packet::kRecoveryDataOffset + blockSize_);
            if (!WriteAt(fs_, files_.back()->Handle(), tail, critical.data(), critical.size()))
                return MakeError(ErrorCode::WriteFailed, v.name, errno);
            for (std::uint32_t i = 0; i < v.count; ++i)
                hashers_.emplace_back(setId, v.firstExponent + i);
        }
        return {};
    }

    bool IsOpen() const { return !files_.empty(); }

    // Bytes [offset, offset + size) of every recovery block, exponent e at
    // data[e]: their packets' MD5s run side by side.
    Error Write(std::uint64_t offset, const std::uint8_t* const* data, std::size_t size) {
        // Every exponent gets the same number of bytes, and calls must come in order of offset
        // without gaps, as each MD5 is fed in sequence.
        std::vector<Md5*> streams;
        for (packet::RecoveryPacketHasher& hasher : hashers_)
            streams.push_back(&hasher.Stream());
        const std::vector<std::size_t> sizes(hashers_.size(), size);
        Md5::UpdateMany(streams.data(), data, sizes.data(), streams.size());
        for (std::size_t exponent = 0; exponent < hashers_.size(); ++exponent) {
            const auto [volume, position] = Locate(exponent);
            if (!WriteAt(fs_, files_[volume]->Handle(),
                         position + packet::kRecoveryDataOffset + offset, data[exponent], size))
                return MakeError(ErrorCode::WriteFailed, names_[volume].name, errno);
        }
        return {};
    }

    // A packet's header carries its MD5, which is known only after the last Write, so it goes last
    // into the space left in front of the data.
    Error Finish() {
        for (std::size_t exponent = 0; exponent < hashers_.size(); ++exponent) {
            const auto [volume, position] = Locate(exponent);
            const auto header = hashers_[exponent].Finish(blockSize_);
            if (!WriteAt(fs_, files_[volume]->Handle(), position, header.data(), header.size()))
                return MakeError(ErrorCode::WriteFailed, names_[volume].name, errno);
        }
        return {};
    }

    std::vector<std::unique_ptr<TemporaryBeside>>& Files() { return files_; }

private:
    // Volumes are in order of first exponent, so the first whose end lies beyond the exponent
    // holds it. With volumes of 1, 2 and 4 blocks, exponent 5 is in the third, two packets in.
    std::pair<std::size_t, std::uint64_t> Locate(std::size_t exponent) const {
        for (std::size_t v = 0; v < names_.size(); ++v) {
            const VolumeName& n = names_[v];
            if (exponent < n.firstExponent + std::size_t{n.count})
                return {v,
                        (exponent - n.firstExponent) * (packet::kRecoveryDataOffset + blockSize_)};
        }
        return {0, 0};
    }

    FileSystem& fs_;
    const std::vector<VolumeName>& names_;
    std::uint64_t blockSize_;
    std::vector<std::unique_ptr<TemporaryBeside>> files_;
    std::vector<packet::RecoveryPacketHasher> hashers_;
};

int Digits(std::uint32_t n) {
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

// A number already wider than width is left as it is; the max keeps a negative difference from
// becoming a huge count of zeros.
std::string Padded(std::uint32_t n, int width) {
    std::string s = std::to_string(n);
    return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(s.size()))),
                       '0') +
           s;
}

} // namespace

std::uint64_t CountBlocks(const std::vector<std::uint64_t>& fileSizes, std::uint64_t blockSize) {
    if (blockSize == 0)
        return 0;
    std::uint64_t count = 0;
    // A partly filled last block counts as one and an empty file as none: sizes 0, 5 and 8 with
    // blocks of 4 give 0 + 2 + 2.
    for (std::uint64_t size : fileSizes)
        count += size / blockSize + (size % blockSize != 0);
    return count;
}

std::uint64_t ChooseBlockSize(const std::vector<std::uint64_t>& fileSizes) {
    const std::uint64_t largest =
        fileSizes.empty() ? 0 : *std::max_element(fileSizes.begin(), fileSizes.end());
    // Rounded up to a multiple of 4, which CreateRecoveryFiles demands: a largest file of 10 bytes
    // gives 12, and empty files alone give 4.
    const std::uint64_t blockSize = std::max<std::uint64_t>(4, (largest + 3) & ~std::uint64_t{3});
    // At this size each file is one block: no larger one has fewer.
    return CountBlocks(fileSizes, blockSize) <= kMaxInputBlocks ? blockSize : 0;
}

std::vector<VolumeName> VolumeNames(const std::string& base, std::uint32_t recoveryBlocks) {
    std::vector<VolumeName> names;
    std::uint32_t first = 0;
    // Volumes double in size and the last takes what is left: 10 blocks give counts 1, 2, 4 and 3
    // from exponents 0, 1, 3 and 7, so the names get .vol00+1, .vol01+2, .vol03+4 and .vol07+3
    // before .par2.
    for (std::uint32_t count = 1; first < recoveryBlocks; count *= 2) {
        const std::uint32_t n = std::min(count, recoveryBlocks - first);
        names.push_back({first, n, {}});
        first += n;
    }
    // As par2 pads them: exponents to the width of the count, counts to the largest.
    std::uint32_t largest = 0;
    for (const VolumeName& v : names)
        largest = std::max(largest, v.count);
    for (VolumeName& v : names)
        v.name = base + ".vol" + Padded(v.firstExponent, Digits(recoveryBlocks)) + "+" +
                 Padded(v.count, Digits(largest)) + ".par2";
    return names;
}

Error CreateRecoveryFiles(const CreateRequest& request, CreateResult* result) {
    FileSystem& fs = RealOr(request.fileSystem);
    if (request.inputs.empty() && request.ranges.empty())
        return MakeError(ErrorCode::NoInputFiles);
    if (request.recoveryBlocks > kMaxRecoveryBlocks)
        return MakeError(ErrorCode::TooManyRecoveryBlocks);

    InputList list;
    if (Error e = ListInputs(request, fs, list))
        return e;
    std::vector<Input> inputs(list.ranges.size());
    std::vector<std::uint64_t> sizes;
    ListedFile file(fs, list);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        Input& in = inputs[i];
        const InputRange& range = list.ranges[i];
        const std::string& path = list.paths[range.file];
        in.range = &range;
        sizes.push_back(range.length);
        if (Error e = file.Select(range.file))
            return e;
        // The MD5 of the first 16 KiB makes the File ID, whose order numbers the slices.
        std::vector<std::uint8_t> head(
            static_cast<std::size_t>(std::min<std::uint64_t>(range.length, kFirst16k)));
        const std::int64_t got = ReadAt(fs, file.Handle(), range.offset, head.data(), head.size());
        if (got < 0)
            return MakeError(ErrorCode::ReadFailed, path, errno);
        // The size was measured in ListInputs, so a short read here means the file has changed
        // since.
        if (static_cast<std::size_t>(got) != head.size())
            return MakeError(ErrorCode::FileChanged, path);
        in.description.md5First16k = Md5Of(head.data(), head.size());
        in.description.length = range.length;
        in.description.name = range.name;
        in.description.fileId =
            packet::FileIdOf(in.description.md5First16k, range.length, range.name);
    }

    const std::uint64_t blockSize = request.blockSize ? request.blockSize : ChooseBlockSize(sizes);
    // ChooseBlockSize answers 0 when even one block per file is too many.
    if (blockSize == 0 && request.blockSize == 0)
        return MakeError(ErrorCode::TooManyBlocks);
    if (blockSize == 0 || blockSize % 4 != 0)
        return MakeError(ErrorCode::BadBlockSize);
    const std::uint64_t totalBlocks = CountBlocks(sizes, blockSize);
    if (totalBlocks > kMaxInputBlocks)
        return MakeError(ErrorCode::TooManyBlocks);

    // Slices are numbered in the order of the File IDs.
    std::vector<std::size_t> order(inputs.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return FileIdBefore(inputs[a].description.fileId, inputs[b].description.fileId);
    });

    CombineJob job;
    job.blockSize = blockSize;
    job.outputs = request.recoveryBlocks;
    job.files = list.paths;
    // For each input block, the index in inputs of the file it belongs to; the blocks of one file
    // are consecutive.
    std::vector<std::size_t> inputOwner;
    for (std::size_t i : order) {
        const InputRange& range = list.ranges[i];
        // An empty file gives no block. A file of 10 bytes with blocks of 4 gives lengths 4, 4 and
        // 2.
        for (std::uint64_t offset = 0; offset < range.length; offset += blockSize) {
            job.inputs.push_back(
                {range.file, range.offset + offset, std::min(blockSize, range.length - offset)});
            inputOwner.push_back(i);
        }
    }
    job.coefficients = [outputs = job.outputs](std::size_t input, std::uint16_t* column) {
        for (std::size_t e = 0; e < outputs; ++e)
            column[e] =
                gf::InputFactor(static_cast<std::uint32_t>(input), static_cast<std::uint32_t>(e));
    };
    // Two inspectors, each on a thread: the file MD5 and the slice checksums.
    // A file of one slice (a piece, as a split makes them) is hashed once: its
    // slice's MD5 is the file's with the padding added.
    auto oneSlice = [&](const Input& in) {
        return in.range->length > 0 && in.range->length <= blockSize;
    };
    // They run at the same time without a lock because they write different fields: the first md5
    // and onlySliceMd5, the second slices. Combine joins them after each batch, so neither
    // overlaps its own next call.
    std::vector<std::function<void(const InspectedBlocks&)>> inspect = {
        [&](const InspectedBlocks& blocks) {
            // Each file's blocks come in order, so the files of the batch go
            // side by side: round r takes the r-th block of each.
            std::vector<std::pair<std::size_t, std::size_t>> runs;
            // Splits the batch into runs [begin, end) of blocks with the same owner: owners 3, 3,
            // 7 give [0, 2) and [2, 3).
            for (std::size_t k = 0; k < blocks.count; ++k) {
                if (k == 0 || inputOwner[blocks.Input(k)] != inputOwner[blocks.Input(k - 1)])
                    runs.push_back({k, k});
                ++runs.back().second;
            }
            std::vector<Md5*> streams;
            std::vector<const std::uint8_t*> data;
            std::vector<std::size_t> sizes;
            // A file's blocks all feed its one MD5 and must go in one after another, so a stream
            // appears at most once in a round.
            for (std::size_t round = 0;; ++round) {
                streams.clear(), data.clear(), sizes.clear();
                for (const auto& [begin, end] : runs) {
                    if (begin + round >= end)
                        continue;
                    const std::size_t k = begin + round;
                    streams.push_back(&inputs[inputOwner[blocks.Input(k)]].md5);
                    data.push_back(blocks.Block(k));
                    // Only the bytes read from the file, as the file's MD5 leaves out the padding.
                    sizes.push_back(blocks.valid[k]);
                }
                if (streams.empty())
                    break;
                Md5::UpdateMany(streams.data(), data.data(), sizes.data(), streams.size());
            }
            for (std::size_t k = 0; k < blocks.count; ++k) {
                Input& in = inputs[inputOwner[blocks.Input(k)]];
                // The file's only block has just been hashed, so the MD5 with padding can be taken
                // here; md5 itself is finished later, in buildPackets.
                if (oneSlice(in))
                    in.onlySliceMd5 = in.md5.FinalWithZeros(
                        static_cast<std::size_t>(blockSize - blocks.valid[k]));
            }
        },
        [&](const InspectedBlocks& blocks) {
            // The slices of files of several, hashed side by side; then each one's CRC.
            std::vector<Md5> sliceMd5(blocks.count);
            std::vector<Md5*> streams;
            std::vector<const std::uint8_t*> data;
            for (std::size_t k = 0; k < blocks.count; ++k) {
                if (oneSlice(inputs[inputOwner[blocks.Input(k)]]))
                    continue;
                streams.push_back(&sliceMd5[k]);
                data.push_back(blocks.Block(k));
            }
            const std::vector<std::size_t> sizes(streams.size(), blockSize);
            Md5::UpdateMany(streams.data(), data.data(), sizes.data(), streams.size());
            for (std::size_t k = 0; k < blocks.count; ++k) {
                Input& in = inputs[inputOwner[blocks.Input(k)]];
                // The MD5 of a one-slice file is left zero here and set in buildPackets, because
                // the other inspector may still be computing it. The CRC covers the padding too.
                in.slices.push_back({oneSlice(in) ? Md5Digest{} : sliceMd5[k].Final(),
                                     Crc32(0, blocks.Block(k), blockSize)});
            }
        }};

    const std::uint64_t chunk = CombineChunk(job.outputs, blockSize, request.memoryBudget);
    const bool onePass = chunk == blockSize;
    const std::int64_t readBytes = CombineReadBytes(job);
    const std::int64_t passes = static_cast<std::int64_t>((blockSize + chunk - 1) / chunk);
    ProgressMeter meter(request.progress, readBytes * (passes + (onePass ? 0 : 1)));

    // Without one pass, the checksums take a reading of their own first.
    if (!onePass) {
        // With outputs at 0 CombineChunk gives the whole block, so this run is one pass and the
        // inspectors are called. The copy is taken before emit is set, so this run writes nothing.
        CombineJob hashing = job;
        hashing.outputs = 0;
        hashing.inspect = inspect;
        if (Error e = Combine(hashing, fs, meter, request.memoryBudget))
            return e;
    } else {
        job.inspect = inspect;
    }

    packet::Main main;
    main.sliceSize = blockSize;
    packet::Bytes critical;
    Md5Digest setId{};
    // Finishes every file's MD5, so it must run once, after the last block has been inspected. The
    // set ID is the MD5 of the Main packet's body, which lists the File IDs in slice order; every
    // packet carries it, so that body is encoded first.
    auto buildPackets = [&] {
        for (std::size_t i : order)
            main.recoveryFileIds.push_back(inputs[i].description.fileId);
        const packet::Bytes mainBody = packet::EncodeMain(main);
        setId = Md5Of(mainBody.data(), mainBody.size());
        auto add = [&](const packet::Bytes& p) {
            critical.insert(critical.end(), p.begin(), p.end());
        };
        add(packet::Build(setId, packet::kMain, mainBody));
        for (std::size_t i : order) {
            if (oneSlice(inputs[i]))
                inputs[i].slices.front().md5 = inputs[i].onlySliceMd5;
            inputs[i].description.md5 = inputs[i].md5.Final();
            add(packet::Build(setId, packet::kFileDescription,
                              packet::EncodeFileDescription(inputs[i].description)));
        }
        for (std::size_t i : order)
            add(packet::Build(
                setId, packet::kSliceChecksums,
                packet::EncodeSliceChecksums({inputs[i].description.fileId, inputs[i].slices})));
        add(packet::Build(setId, packet::kCreator, packet::EncodeCreator(request.creator)));
    };

    bool writing = false;
    // After one yes from beforeWriting, writing stays true and later calls pass without asking
    // again. A no ends the job as Cancelled.
    const auto mayWrite = [&] {
        if (!writing && request.beforeWriting && !request.beforeWriting())
            return false;
        return writing = true;
    };
    const std::vector<VolumeName> volumeNames = VolumeNames(request.base, request.recoveryBlocks);
    VolumeWriter volumes(fs, volumeNames, blockSize);
    // Combine calls this once a pass's threads are joined, so on the first call the inspectors are
    // done, whether they ran in this one pass or in the earlier hashing run.
    job.emit = [&](std::uint64_t offset, const std::uint8_t* const* outputs,
                   std::size_t size) -> Error {
        if (!volumes.IsOpen()) {
            if (!mayWrite())
                return MakeError(ErrorCode::Cancelled);
            buildPackets();
            if (Error e = volumes.Open(setId, critical))
                return e;
        }
        return volumes.Write(offset, outputs, size);
    };
    if (Error e = Combine(job, fs, meter, request.memoryBudget))
        return e;
    if (critical.empty())
        buildPackets();
    if (!mayWrite())
        return MakeError(ErrorCode::Cancelled);
    if (Error e = volumes.Finish())
        return e;

    // The index holds just the critical packets, the same bytes that end each volume.
    TemporaryBeside index(fs, request.base + ".par2");
    if (Error e = index.Open())
        return e;
    if (!WriteAt(fs, index.Handle(), 0, critical.data(), critical.size()))
        return MakeError(ErrorCode::WriteFailed, index.Target(), errno);

    CreateResult out;
    out.blockSize = blockSize;
    out.inputBlocks = static_cast<std::uint32_t>(totalBlocks);
    // In the order of the request, not of the File IDs, as only order was sorted; an empty file
    // gets an empty list.
    for (const Input& in : inputs) {
        out.sliceCrcs.emplace_back();
        for (const packet::SliceChecksum& slice : in.slices)
            out.sliceCrcs.back().push_back(slice.crc);
    }
    // Every write has succeeded by now, so a failed one is reported before any file is committed.
    if (Error e = index.Commit())
        return e;
    out.written.push_back(index.Target());
    for (auto& volume : volumes.Files()) {
        if (Error e = volume->Commit())
            return e;
        out.written.push_back(volume->Target());
    }
    meter.Finish();
    // Filled only when every file is committed; result may be null.
    if (result)
        *result = std::move(out);
    return {};
}

} // namespace zarvok::recovery
