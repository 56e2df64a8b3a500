#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

// MD5 (OpenSSL) and CRC32 (zlib), the two checksums of PAR 2.0.
namespace zarvok::recovery {

using Md5Digest = std::array<std::uint8_t, 16>;

class Md5 {
public:
    Md5();
    ~Md5();
    Md5(Md5&&) noexcept;
    Md5& operator=(Md5&&) noexcept;

    void Update(const void* data, std::size_t size);
    // Adds size zero bytes.
    void UpdateZeros(std::size_t size);
    // The digest; the object starts over afterwards.
    Md5Digest Final();
    // The digest of what was added so far followed by size zero bytes, leaving
    // this one as it was: a slice's padded MD5 from its file's own.
    Md5Digest FinalWithZeros(std::size_t size) const;

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

Md5Digest Md5Of(const void* data, std::size_t size);

// CRC32 as zip and Ethernet compute it.
std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size);
std::uint32_t Crc32Zeros(std::uint32_t crc, std::size_t size);

} // namespace zarvok::recovery
