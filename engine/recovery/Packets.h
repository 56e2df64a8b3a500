#pragma once

#include "engine/recovery/Hashes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The packets of a PAR 2.0 file: a 64-byte header (magic, length, MD5 of the
// rest, recovery set id, type) and a body, all integers little-endian, every
// length a multiple of 4.
namespace zarvok::recovery::packet {

using Bytes = std::vector<std::uint8_t>;
using TypeId = std::array<std::uint8_t, 16>;

inline constexpr std::size_t kHeaderSize = 64;
// Magic, length and hash: what the packet MD5 leaves out.
inline constexpr std::size_t kHashedFrom = 32;
extern const std::array<std::uint8_t, 8> kMagic;
extern const TypeId kMain;
extern const TypeId kFileDescription;
extern const TypeId kSliceChecksums;
extern const TypeId kRecoverySlice;
extern const TypeId kCreator;

struct Header {
    std::uint64_t length = 0; // the whole packet, header included
    Md5Digest hash{};
    Md5Digest setId{};
    TypeId type{};
};

// Reads a header at p (64 bytes); nothing when the magic is not there.
std::optional<Header> ParseHeader(const std::uint8_t* p);
void PutHeader(std::uint8_t* p, const Header& header);

// A whole packet: header with its MD5, then body (padded with zeros to 4).
Bytes Build(const Md5Digest& setId, const TypeId& type, std::span<const std::uint8_t> body);

struct Main {
    std::uint64_t sliceSize = 0;
    std::vector<Md5Digest> recoveryFileIds; // sorted
    std::vector<Md5Digest> otherFileIds;    // the non-recovery set, sorted
};
Bytes EncodeMain(const Main& main);
std::optional<Main> DecodeMain(std::span<const std::uint8_t> body);

struct FileDescription {
    Md5Digest fileId{};
    Md5Digest md5{};
    Md5Digest md5First16k{};
    std::uint64_t length = 0;
    std::string name;
};
Bytes EncodeFileDescription(const FileDescription& file);
std::optional<FileDescription> DecodeFileDescription(std::span<const std::uint8_t> body);
// MD5 of the MD5-16k, the length and the name: the File ID.
Md5Digest FileIdOf(const Md5Digest& md5First16k, std::uint64_t length, const std::string& name);

struct SliceChecksum {
    Md5Digest md5{};
    std::uint32_t crc = 0;
    friend bool operator==(const SliceChecksum&, const SliceChecksum&) = default;
};
struct SliceChecksums {
    Md5Digest fileId{};
    std::vector<SliceChecksum> slices;
};
Bytes EncodeSliceChecksums(const SliceChecksums& checksums);
std::optional<SliceChecksums> DecodeSliceChecksums(std::span<const std::uint8_t> body);

Bytes EncodeCreator(const std::string& text);
std::string DecodeText(std::span<const std::uint8_t> body);

// A recovery slice packet is written in parts: its header needs the MD5 of
// the set id, type, exponent and data, which come last.
inline constexpr std::size_t kRecoveryDataOffset = kHeaderSize + 4;
class RecoveryPacketHasher {
public:
    RecoveryPacketHasher(const Md5Digest& setId, std::uint32_t exponent);
    void Update(const std::uint8_t* data, std::size_t size) { md5_.Update(data, size); }
    // The MD5 the data goes to, for hashing several packets side by side.
    Md5& Stream() { return md5_; }
    // The 68 bytes before the data.
    std::array<std::uint8_t, kRecoveryDataOffset> Finish(std::uint64_t dataLength);

private:
    Md5Digest setId_;
    std::uint32_t exponent_;
    Md5 md5_;
};

void PutU32(std::uint8_t* p, std::uint32_t v);
void PutU64(std::uint8_t* p, std::uint64_t v);
std::uint32_t GetU32(const std::uint8_t* p);
std::uint64_t GetU64(const std::uint8_t* p);

} // namespace zarvok::recovery::packet
