/*
 * Computes MD5 for one stream or for several side by side, and CRC32 through ISA-L. An Md5 keeps
 * the running state, the total length and the bytes that do not fill a block yet; Final pads,
 * writes out the state and resets the object. UpdateMany brings each stream to a block boundary by
 * itself, then hands the whole blocks to a lane function picked once from what the CPU supports.
 */
#include "engine/recovery/Hashes.h"

#include "engine/HashBlocks.h"
#include "engine/recovery/Md5Lanes.h"
#include "engine/recovery/Md5Steps.h"

#include <algorithm>
#include <cstring>
#include <isa-l/crc.h>
#include <vector>

namespace zarvok::recovery {

namespace {
const std::uint8_t kZeros[4096] = {};
}

namespace {

struct ScalarOps {
    using V = std::uint32_t;
    static V Add(V a, V b) { return a + b; }
    static V Set(std::uint32_t k) { return k; }
    // F and G equal (x & y) | (~x & z) and (x & z) | (y & ~z), with one operation fewer each.
    static V F(V x, V y, V z) { return z ^ (x & (y ^ z)); }
    static V G(V x, V y, V z) { return y ^ (z & (x ^ y)); }
    static V H(V x, V y, V z) { return x ^ y ^ z; }
    static V I(V x, V y, V z) { return y ^ (x | ~z); }
    template <int R> static V Rotl(V x) { return (x << R) | (x >> (32 - R)); }
};

std::uint32_t LittleEndian32(const std::uint8_t* p) {
    // Joining single bytes means p needs no alignment and the host's byte order does not matter.
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

constexpr std::uint32_t kInitial[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

// One stream's whole blocks waiting for a lane.
struct LaneJob {
    Md5* stream;
    const std::uint8_t* data;
    std::size_t blocks;
};

} // namespace

std::vector<Md5Lanes> SupportedMd5Lanes() {
    // The list starts with the default one-lane entry, so it is never empty and BestMd5Lanes can
    // take back() unchecked.
    std::vector<Md5Lanes> all{{}};
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2"))
        all.push_back({md5::LanesAvx2, md5::kAvx2Lanes, "avx2"});
    if (__builtin_cpu_supports("avx512f"))
        all.push_back({md5::LanesAvx512, md5::kAvx512Lanes, "avx512"});
#endif
    return all;
}

const Md5Lanes& BestMd5Lanes() {
    static const Md5Lanes best = SupportedMd5Lanes().back();
    return best;
}

Md5::Md5() {
    std::memcpy(state_, kInitial, sizeof state_);
}

void Md5::Compress(const std::uint8_t* blocks, std::size_t count) {
    for (std::size_t b = 0; b < count; ++b, blocks += 64) {
        std::uint32_t m[16];
        for (int j = 0; j < 16; ++j)
            m[j] = LittleEndian32(blocks + 4 * j);
        md5::Compress<ScalarOps>(state_, m);
    }
}

void Md5::Update(const void* data, std::size_t size) {
    FeedBlocks(buffer_, length_, static_cast<const std::uint8_t*>(data), size,
               [this](const std::uint8_t* blocks, std::size_t count) { Compress(blocks, count); });
}

void Md5::UpdateZeros(std::size_t size) {
    while (size) {
        const std::size_t n = size < sizeof kZeros ? size : sizeof kZeros;
        Update(kZeros, n);
        size -= n;
    }
}

Md5Digest Md5::Final() {
    // Padding takes 1 to 64 bytes and the message length 8 more, so 72 at most.
    std::uint8_t tail[72];
    Update(tail, FinalPadding(length_, /*bigEndian=*/false, tail));
    Md5Digest digest{};
    for (int w = 0; w < 4; ++w)
        for (int k = 0; k < 4; ++k)
            digest[4 * w + k] = static_cast<std::uint8_t>(state_[w] >> (8 * k));
    *this = Md5();
    return digest;
}

Md5Digest Md5::FinalWithZeros(std::size_t size) const {
    Md5 copy = *this;
    copy.UpdateZeros(size);
    return copy.Final();
}

void Md5::UpdateMany(Md5* const* streams, const std::uint8_t* const* data, const std::size_t* sizes,
                     std::size_t count, const Md5Lanes& lanes) {
    std::vector<LaneJob> jobs;
    for (std::size_t k = 0; k < count; ++k) {
        Md5& s = *streams[k];
        // What fills the stream's buffer, and the tail, go the one-stream way.
        const std::size_t buffered = static_cast<std::size_t>(s.length_ % 64);
        // With 10 bytes buffered and 200 coming, head is 54; 2 whole blocks are then put off as a
        // job and 18 bytes remain as the tail.
        const std::size_t head = buffered ? std::min(sizes[k], 64 - buffered) : 0;
        s.Update(data[k], head);
        const std::size_t blocks = (sizes[k] - head) / 64;
        if (blocks)
            jobs.push_back({&s, data[k] + head, blocks});
        // The length counts the whole blocks before they are hashed, so the tail, under 64 bytes,
        // only lands in the buffer and the state waits for the job. A stream must therefore appear
        // once in streams: a second entry could hash its bytes ahead of the first one's blocks.
        s.length_ += blocks * 64;
        s.Update(data[k] + head + blocks * 64, sizes[k] - head - blocks * 64);
    }
    // The one-lane entry has no run function to call, and a single job has nothing to share lanes
    // with.
    if (lanes.count == 1 || jobs.size() < 2) {
        for (const LaneJob& job : jobs)
            job.stream->Compress(job.data, job.blocks);
        return;
    }
    // Lanes are filled with streams; each round runs as many blocks as the
    // shortest has left, and a finished stream gives its lane to the next.
    // Lanes with no stream repeat the first one's work and are thrown away.
    std::vector<LaneJob*> active;
    std::size_t next = 0;
    std::vector<std::uint32_t> state(4 * lanes.count);
    std::vector<const std::uint8_t*> pointers(lanes.count);
    while (true) {
        while (active.size() < lanes.count && next < jobs.size())
            active.push_back(&jobs[next++]);
        if (active.empty())
            break;
        // Jobs of 5, 3 and 4 blocks on two lanes run 3 blocks, then 2 with the third job in the
        // freed lane, then its last 2. No job has zero blocks, so each round makes progress.
        std::size_t run = active.front()->blocks;
        for (std::size_t l = 0; l < lanes.count; ++l) {
            const LaneJob& job = *active[l < active.size() ? l : 0];
            run = std::min(run, job.blocks);
            pointers[l] = job.data;
            // The state is laid out by word, not by stream: word w of all lanes lies together,
            // starting at w * lanes.count.
            for (int w = 0; w < 4; ++w)
                state[w * lanes.count + l] = job.stream->state_[w];
        }
        lanes.run(state.data(), pointers.data(), run);
        for (std::size_t l = 0; l < active.size(); ++l) {
            LaneJob& job = *active[l];
            for (int w = 0; w < 4; ++w)
                job.stream->state_[w] = state[w * lanes.count + l];
            job.data += run * 64;
            job.blocks -= run;
        }
        std::erase_if(active, [](const LaneJob* job) { return job->blocks == 0; });
    }
}

Md5Digest Md5Of(const void* data, std::size_t size) {
    Md5 md5;
    md5.Update(data, size);
    return md5.Final();
}

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size) {
    // An empty range leaves the checksum as it is and data untouched, so data may be null then.
    if (size == 0)
        return crc;
    // ISA-L inverts the value on the way in and out, so a checksum starts from 0 and a result can
    // be passed back as crc to go on.
    return static_cast<std::uint32_t>(
        crc32_gzip_refl(crc, static_cast<const unsigned char*>(data), size));
}

std::uint32_t Crc32Zeros(std::uint32_t crc, std::size_t size) {
    while (size) {
        const std::size_t n = size < sizeof kZeros ? size : sizeof kZeros;
        crc = Crc32(crc, kZeros, n);
        size -= n;
    }
    return crc;
}

} // namespace zarvok::recovery
