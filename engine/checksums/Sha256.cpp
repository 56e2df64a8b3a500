/*
 * Computes SHA-256 digests through OpenSSL's EVP interface, with one context per object that is
 * set up by the constructor and reused after Reset. Update feeds that context, and HexDigest
 * finishes a duplicate of it, so a running digest can be read at any point. HexOf and
 * HashNamedFile are built on these for bytes in memory and for a named file.
 */
#include "engine/checksums/Sha256.h"

#include "engine/HashBlocks.h"
#include "engine/copy/SourceFile.h"

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace zarvok {

namespace {

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

DigestContext NewContext() {
    DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context)
        throw std::runtime_error("SHA-256: EVP_MD_CTX_new failed");
    return context;
}

} // namespace

Sha256::Sha256() : context_(NewContext()) {
    Reset();
}

void Sha256::Update(const void* data, std::size_t size) {
    if (EVP_DigestUpdate(context_.get(), data, size) != 1)
        throw std::runtime_error("SHA-256: EVP_DigestUpdate failed");
}

std::string Sha256::HexDigest() const {
    // Finishing a copy leaves this hash open to more data.
    DigestContext copy = NewContext();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // The duplicate carries over the state of everything fed so far; finishing context_ itself
    // would rule out further Update calls until a Reset.
    if (EVP_MD_CTX_copy_ex(copy.get(), context_.get()) != 1 ||
        EVP_DigestFinal_ex(copy.get(), digest, &size) != 1)
        throw std::runtime_error("SHA-256: EVP_DigestFinal_ex failed");
    return LowerHex(digest, size);
}

std::string Sha256::HexOf(std::string_view bytes) {
    Sha256 hash;
    hash.Update(bytes.data(), bytes.size());
    return hash.HexDigest();
}

void Sha256::Reset() {
    // Initialising the existing context again drops what was fed and saves a new allocation.
    if (EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256: EVP_DigestInit_ex failed");
}

Expected<std::string> HashNamedFile(FileSystem& files, const std::string& name) {
    Expected<FileHandle> file = OpenNamedFile(files, name);
    if (!file)
        return file.Error();
    Sha256 hash;
    std::vector<unsigned char> buffer(std::size_t{1} << 20);
    for (;;) {
        const std::int64_t n = files.Read(*file, buffer.data(), buffer.size());
        if (n < 0)
            return SystemError(name, errno);
        if (n == 0)
            break;
        // A read may return less than the buffer holds, so only the n bytes just read are hashed;
        // the rest is left from earlier reads.
        hash.Update(buffer.data(), static_cast<std::size_t>(n));
    }
    return hash.HexDigest();
}

} // namespace zarvok
