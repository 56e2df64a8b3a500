#include "platform/InstanceLock.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zarvok {

namespace {

bool IsAbsoluteDir(const char* value) {
    return value != nullptr && value[0] == '/';
}

// A stable hash: every build of the program must derive the same file name.
std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const unsigned char byte : text) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string FileNameText(const std::string& name) {
    constexpr std::size_t kMaxText = 64;
    std::string text;
    for (const unsigned char byte : name.substr(0, kMaxText)) {
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '.' || byte == '_' ||
                           byte == '-';
        text += plain ? static_cast<char>(byte) : '_';
    }
    return text;
}

} // namespace

std::string InstanceLock::LockFilePath(const std::string& name) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(name)));
    const std::string file = FileNameText(name) + "-" + hash + ".lock";

    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); IsAbsoluteDir(runtime))
        return std::string(runtime) + "/" + file;
    // The temp dir is shared by all users: the user id keeps their locks apart.
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = IsAbsoluteDir(tmp) ? tmp : "/tmp";
    return dir + "/zarvok-" + std::to_string(::geteuid()) + "-" + file;
}

InstanceLock InstanceLock::Acquire(const std::string& name) {
    std::string path = LockFilePath(name);
    // O_NOFOLLOW: a symlink planted in a shared temp dir is refused, not followed.
    // O_NONBLOCK: a planted FIFO cannot stall the start.
    FileHandle file(
        ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
    if (!file)
        return InstanceLock(Result::Unavailable, std::move(path), errno, {});

    // Only a regular file of our own counts: a file another user planted there
    // could otherwise be locked by them to keep us from ever starting.
    struct stat st {};
    if (::fstat(file.Fd(), &st) != 0)
        return InstanceLock(Result::Unavailable, std::move(path), errno, {});
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return InstanceLock(Result::Unavailable, std::move(path), EPERM, {});

    if (::flock(file.Fd(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return InstanceLock(Result::AlreadyRunning, std::move(path), EBUSY, {});
        return InstanceLock(Result::Unavailable, std::move(path), errno, {});
    }
    return InstanceLock(Result::Acquired, std::move(path), 0, std::move(file));
}

} // namespace zarvok
