/*
 * Turns the packets of a PAR 2.0 file into bytes and back. The encoders make a body, which Build
 * pads and puts behind a header with its MD5; the decoders take a body without its header, and
 * those with a fixed layout check its size before reading from it. Neither ParseHeader nor the
 * decoders compare the MD5, which is left to the caller. A recovery slice goes another way:
 * RecoveryPacketHasher takes its data piece by piece and gives the leading bytes once the data has
 * ended.
 */
#include "engine/recovery/Packets.h"

#include <algorithm>
#include <cstring>

namespace zarvok::recovery::packet {

namespace {

// The array type fixes the length at 16 characters and the closing NUL, so a literal of another
// length does not compile. The inner NULs are copied too, where a string function would stop.
TypeId Type(const char (&text)[17]) {
    TypeId id{};
    std::memcpy(id.data(), text, 16);
    return id;
}

// Rounds up to a multiple of 4: 5 gives 8 & ~3 = 8, and 8 gives 11 & ~3 = 8.
std::size_t Padded(std::size_t size) {
    return (size + 3) & ~std::size_t{3};
}

void Append(Bytes& out, const void* data, std::size_t size) {
    // An empty vector may give a null data pointer, which memcpy must not get even for zero bytes.
    if (size == 0)
        return;
    const std::size_t at = out.size();
    out.resize(at + size);
    std::memcpy(out.data() + at, data, size);
}

void AppendU64(Bytes& out, std::uint64_t v) {
    std::uint8_t b[8];
    PutU64(b, v);
    Append(out, b, 8);
}

void AppendU32(Bytes& out, std::uint32_t v) {
    std::uint8_t b[4];
    PutU32(b, v);
    Append(out, b, 4);
}

Md5Digest DigestAt(const std::uint8_t* p) {
    Md5Digest d;
    std::memcpy(d.data(), p, 16);
    return d;
}

// A string field: its bytes up to the first NUL of the padding.
std::string TextOf(const std::uint8_t* p, std::size_t size) {
    // Without a NUL the text runs to the end of the field, so a name that fills its field is read
    // whole.
    const auto* end = std::find(p, p + size, std::uint8_t{0});
    return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
}

} // namespace

const std::array<std::uint8_t, 8> kMagic = {'P', 'A', 'R', '2', '\0', 'P', 'K', 'T'};
const TypeId kMain = Type("PAR 2.0\0Main\0\0\0\0");
const TypeId kFileDescription = Type("PAR 2.0\0FileDesc");
const TypeId kSliceChecksums = Type("PAR 2.0\0IFSC\0\0\0\0");
const TypeId kRecoverySlice = Type("PAR 2.0\0RecvSlic");
const TypeId kCreator = Type("PAR 2.0\0Creator\0");

// Works byte by byte, so the byte order of the machine and the alignment of p do not matter:
// 0x01020304 is stored as 04 03 02 01.
void PutU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutU64(std::uint8_t* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Starts at the highest byte, so p[0] ends up in the low eight bits.
std::uint32_t GetU32(const std::uint8_t* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}
std::uint64_t GetU64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

std::optional<Header> ParseHeader(const std::uint8_t* p) {
    // Only the magic is tested; the length is passed on as read, so it has to be checked against
    // the bytes at hand before use.
    if (!std::equal(kMagic.begin(), kMagic.end(), p))
        return std::nullopt;
    Header h;
    h.length = GetU64(p + 8);
    h.hash = DigestAt(p + 16);
    h.setId = DigestAt(p + 32);
    std::memcpy(h.type.data(), p + 48, 16);
    return h;
}

void PutHeader(std::uint8_t* p, const Header& h) {
    std::memcpy(p, kMagic.data(), 8);
    PutU64(p + 8, h.length);
    std::memcpy(p + 16, h.hash.data(), 16);
    std::memcpy(p + 32, h.setId.data(), 16);
    std::memcpy(p + 48, h.type.data(), 16);
}

Bytes Build(const Md5Digest& setId, const TypeId& type, std::span<const std::uint8_t> body) {
    Bytes out(kHeaderSize + Padded(body.size()), 0);
    std::copy(body.begin(), body.end(), out.begin() + kHeaderSize);
    Header h;
    h.length = out.size();
    h.setId = setId;
    h.type = type;
    // The header is put twice. The first time places the set id and type, which the MD5 covers;
    // the second adds the hash, which lies before kHashedFrom and so does not change what was
    // hashed. A body of 5 bytes gives 64 + 8 = 72 bytes, of which the last 40 are hashed.
    PutHeader(out.data(), h);
    h.hash = Md5Of(out.data() + kHashedFrom, out.size() - kHashedFrom);
    PutHeader(out.data(), h);
    return out;
}

Bytes EncodeMain(const Main& main) {
    Bytes body;
    AppendU64(body, main.sliceSize);
    // The count marks where the recovery set ends; the ids after it are the other files. Both
    // lists are written in the order given.
    AppendU32(body, static_cast<std::uint32_t>(main.recoveryFileIds.size()));
    for (const auto& id : main.recoveryFileIds)
        Append(body, id.data(), 16);
    for (const auto& id : main.otherFileIds)
        Append(body, id.data(), 16);
    return body;
}

std::optional<Main> DecodeMain(std::span<const std::uint8_t> body) {
    // 12 bytes are the slice size and the count, and the rest must be whole ids: 44 bytes hold (44
    // - 12) / 16 = 2. With a count of 1, the first is a recovery file and the second is not.
    if (body.size() < 12 || (body.size() - 12) % 16 != 0)
        return std::nullopt;
    Main main;
    main.sliceSize = GetU64(body.data());
    const std::uint64_t count = GetU32(body.data() + 8);
    const std::uint64_t ids = (body.size() - 12) / 16;
    if (count > ids)
        return std::nullopt;
    for (std::uint64_t i = 0; i < ids; ++i) {
        auto& list = i < count ? main.recoveryFileIds : main.otherFileIds;
        list.push_back(DigestAt(body.data() + 12 + 16 * i));
    }
    return main;
}

Bytes EncodeFileDescription(const FileDescription& file) {
    Bytes body;
    Append(body, file.fileId.data(), 16);
    Append(body, file.md5.data(), 16);
    Append(body, file.md5First16k.data(), 16);
    AppendU64(body, file.length);
    Append(body, file.name.data(), file.name.size());
    // The fixed part is 56 bytes, so only the name needs padding: a name of 5 bytes gives 61,
    // padded to 64. Its length is not stored; the reader stops at the first NUL.
    body.resize(Padded(body.size()), 0);
    return body;
}

std::optional<FileDescription> DecodeFileDescription(std::span<const std::uint8_t> body) {
    // Three digests and the length; a body of just these 56 bytes gives an empty name.
    if (body.size() < 56)
        return std::nullopt;
    FileDescription file;
    file.fileId = DigestAt(body.data());
    file.md5 = DigestAt(body.data() + 16);
    file.md5First16k = DigestAt(body.data() + 32);
    file.length = GetU64(body.data() + 48);
    file.name = TextOf(body.data() + 56, body.size() - 56);
    return file;
}

Md5Digest FileIdOf(const Md5Digest& md5First16k, std::uint64_t length, const std::string& name) {
    Md5 md5;
    md5.Update(md5First16k.data(), 16);
    std::uint8_t b[8];
    PutU64(b, length);
    md5.Update(b, 8);
    // The name goes in without its padding, as DecodeFileDescription returns it.
    md5.Update(name.data(), name.size());
    return md5.Final();
}

Bytes EncodeSliceChecksums(const SliceChecksums& checksums) {
    Bytes body;
    // 16 + 20 n is a multiple of 4 for every n, so this body needs no padding.
    body.reserve(16 + 20 * checksums.slices.size());
    Append(body, checksums.fileId.data(), 16);
    for (const auto& s : checksums.slices) {
        Append(body, s.md5.data(), 16);
        AppendU32(body, s.crc);
    }
    return body;
}

std::optional<SliceChecksums> DecodeSliceChecksums(std::span<const std::uint8_t> body) {
    if (body.size() < 16 || (body.size() - 16) % 20 != 0)
        return std::nullopt;
    SliceChecksums c;
    c.fileId = DigestAt(body.data());
    // No count is stored, so it follows from the size: 56 bytes give (56 - 16) / 20 = 2 slices.
    const std::size_t count = (body.size() - 16) / 20;
    c.slices.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = body.data() + 16 + 20 * i;
        c.slices[i].md5 = DigestAt(p);
        c.slices[i].crc = GetU32(p + 16);
    }
    return c;
}

Bytes EncodeCreator(const std::string& text) {
    Bytes body(text.begin(), text.end());
    body.resize(Padded(body.size()), 0);
    return body;
}

std::string DecodeText(std::span<const std::uint8_t> body) {
    return TextOf(body.data(), body.size());
}

RecoveryPacketHasher::RecoveryPacketHasher(const Md5Digest& setId, std::uint32_t exponent)
    : setId_(setId), exponent_(exponent) {
    // The same bytes in the same order as in the packet from kHashedFrom on: set id, type,
    // exponent. The data must follow in order through Update or Stream.
    md5_.Update(setId.data(), 16);
    md5_.Update(kRecoverySlice.data(), 16);
    std::uint8_t b[4];
    PutU32(b, exponent);
    md5_.Update(b, 4);
}

// Call after the last of the data. dataLength must be the number of bytes hashed and a multiple of
// 4, as nothing is padded here.
std::array<std::uint8_t, kRecoveryDataOffset>
RecoveryPacketHasher::Finish(std::uint64_t dataLength) {
    std::array<std::uint8_t, kRecoveryDataOffset> out{};
    Header h;
    h.length = kRecoveryDataOffset + dataLength;
    h.hash = md5_.Final();
    h.setId = setId_;
    h.type = kRecoverySlice;
    PutHeader(out.data(), h);
    PutU32(out.data() + kHeaderSize, exponent_);
    return out;
}

} // namespace zarvok::recovery::packet
