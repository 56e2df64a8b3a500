#include "engine/recovery/Hashes.h"

#include <openssl/evp.h>
#include <stdexcept>
#include <zlib.h>

namespace zarvok::recovery {

namespace {
const std::uint8_t kZeros[4096] = {};
}

struct Md5::Context {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(ctx); }
};

Md5::Md5() : context_(std::make_unique<Context>()) {
    if (!context_->ctx || EVP_DigestInit_ex(context_->ctx, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 is not available");
}
Md5::~Md5() = default;
Md5::Md5(Md5&&) noexcept = default;
Md5& Md5::operator=(Md5&&) noexcept = default;

void Md5::Update(const void* data, std::size_t size) {
    if (size)
        EVP_DigestUpdate(context_->ctx, data, size);
}

void Md5::UpdateZeros(std::size_t size) {
    while (size) {
        const std::size_t n = size < sizeof kZeros ? size : sizeof kZeros;
        Update(kZeros, n);
        size -= n;
    }
}

Md5Digest Md5::Final() {
    Md5Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_->ctx, digest.data(), &length);
    EVP_DigestInit_ex(context_->ctx, EVP_md5(), nullptr);
    return digest;
}

Md5Digest Md5::FinalWithZeros(std::size_t size) const {
    Md5 copy;
    if (EVP_MD_CTX_copy_ex(copy.context_->ctx, context_->ctx) != 1)
        throw std::runtime_error("MD5 is not available");
    copy.UpdateZeros(size);
    return copy.Final();
}

Md5Digest Md5Of(const void* data, std::size_t size) {
    Md5 md5;
    md5.Update(data, size);
    return md5.Final();
}

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size) {
    return static_cast<std::uint32_t>(
        crc32_z(crc, static_cast<const Bytef*>(data), static_cast<z_size_t>(size)));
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
