#include "platform/FileHandle.h"

#include <cerrno>
#include <unistd.h>

namespace zarvok {

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool FileHandle::Close() {
    if (fd_ < 0)
        return true;
    const int fd = fd_;
    fd_ = -1;
    // On Linux the descriptor is gone even when close fails with EINTR: never retry.
    return ::close(fd) == 0 || errno == EINTR;
}

} // namespace zarvok
