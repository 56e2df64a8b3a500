#pragma once

#include "engine/FileError.h"
#include "engine/FileSystem.h"

#include <cstddef>
#include <memory>
#include <openssl/evp.h>
#include <optional>
#include <string>
#include <string_view>

namespace zarvok {

// SHA-256 fed piece by piece, through OpenSSL's libcrypto. A failure of
// libcrypto is an internal error and throws std::runtime_error.
class Sha256 {
public:
    Sha256();

    void Update(const void* data, std::size_t size);
    // The digest of everything fed since the start or the last Reset, as 64
    // lowercase hex digits. Feeding may go on afterwards.
    std::string HexDigest() const;
    void Reset();

    // The hex digest of bytes, in one call.
    static std::string HexOf(std::string_view bytes);

private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context_;
};

// The hex digest of the whole of a file another file names, read shared in
// chunks of 1 MiB; only a regular file that is no link is read (OpenNamedFile).
Expected<std::string> HashNamedFile(FileSystem& files, const std::string& name);

} // namespace zarvok
