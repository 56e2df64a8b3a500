/*
 * Wraps the Linux file calls behind FileHandle and small value types. The functions that open a
 * file by name go through OpenNoWait and then Locked, each handing the handle on and letting a
 * failed one pass untouched. Failure shows as an empty handle, a negative count, false or nullopt,
 * and callers read errno for the reason, so cleanup on the way out has to preserve it.
 * CreateUnnamedFile and LinkUnnamedFile form a pair: the first makes a file without a name, the
 * second gives it one.
 */
#include "platform/FilePrimitives.h"

#include "platform/LocaleText.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <linux/magic.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace zarvok {

namespace {

// Takes the share lock without waiting; a lock that cannot be had is a failed open.
FileHandle Locked(FileHandle file, int lock) {
    if (!file)
        return file;
    // The lock is advisory: it holds off only programs that also use flock, and it goes when the
    // descriptor is closed.
    if (::flock(file.Fd(), lock | LOCK_NB) != 0) {
        // Saved before Close, which may overwrite errno.
        const int error = errno == EWOULDBLOCK ? EBUSY : errno;
        file.Close();
        errno = error;
    }
    return file;
}

// Opens without waiting: a plain open of a FIFO blocks until the other end is
// opened, which would hang the window on a name that happens to be one.
FileHandle OpenNoWait(const std::string& name, int flags, mode_t mode = 0) {
    FileHandle file(::open(name.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode));
    if (!file)
        return file;
    const int status = ::fcntl(file.Fd(), F_GETFL);
    // O_NONBLOCK was wanted for the open alone; left set, later reads and writes on a pipe or
    // device could fail with EAGAIN instead of waiting.
    if (status == -1 || ::fcntl(file.Fd(), F_SETFL, status & ~O_NONBLOCK) == -1) {
        const int error = errno;
        file.Close();
        errno = error;
    }
    return file;
}

// Refuses directories: they open for reading on POSIX but are no files to copy.
FileHandle RegularOrFail(FileHandle file) {
    struct stat st {};
    if (file && ::fstat(file.Fd(), &st) == 0 && S_ISDIR(st.st_mode)) {
        file.Close();
        errno = EISDIR;
    }
    return file;
}

} // namespace

FileHandle FileOpenRead(const std::string& name, ShareMode mode) {
    // Directories are refused before the lock is tried, so the caller sees EISDIR and not EBUSY.
    FileHandle file = RegularOrFail(OpenNoWait(name, O_RDONLY));
    return Locked(std::move(file), mode == ShareMode::Shared ? LOCK_SH : LOCK_EX);
}

// Neither creates nor empties: a missing name fails and existing bytes stay until overwritten.
FileHandle FileOpenWrite(const std::string& name) {
    return Locked(OpenNoWait(name, O_WRONLY), LOCK_EX);
}

FileHandle FileOpenReadWrite(const std::string& name) {
    return Locked(OpenNoWait(name, O_RDWR), LOCK_EX);
}

FileHandle FileCreate(const std::string& name) {
    // Opened without O_TRUNC, because that would empty the file before the lock is held and
    // destroy what another program is still writing.
    FileHandle file = Locked(OpenNoWait(name, O_RDWR | O_CREAT, 0666), LOCK_EX);
    // Truncating a file that is already empty is not free: ext4 then writes the file
    // back on close (its replace-by-truncate heuristic), which slows every new piece.
    struct stat st {};
    const bool empty =
        file && ::fstat(file.Fd(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
    if (file && !empty && ::ftruncate(file.Fd(), 0) != 0) {
        const int error = errno;
        file.Close();
        errno = error;
    }
    return file;
}

// Repeats only when a signal interrupted the call. Fewer bytes than asked may come back, and 0
// means the end of the file.
std::int64_t FileRead(const FileHandle& file, void* buffer, std::size_t count) {
    ssize_t n;
    do
        n = ::read(file.Fd(), buffer, count);
    while (n < 0 && errno == EINTR);
    return n;
}

// May write less than count; the caller has to go on with the rest.
std::int64_t FileWrite(const FileHandle& file, const void* buffer, std::size_t count) {
    ssize_t n;
    do
        n = ::write(file.Fd(), buffer, count);
    while (n < 0 && errno == EINTR);
    return n;
}

// Offset 0 from the end returns the file's size, and leaves the position there.
std::int64_t FileSeek(const FileHandle& file, std::int64_t offset, SeekOrigin origin) {
    return ::lseek(file.Fd(), offset, origin == SeekOrigin::Start ? SEEK_SET : SEEK_END);
}

bool FileFlush(const FileHandle& file) {
    return ::fsync(file.Fd()) == 0;
}

// Device and inode together name a file, so two paths to it compare equal. Symbolic links are
// followed.
std::optional<FileIdentity> IdentityOf(const std::string& name) {
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0)
        return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

std::optional<FileIdentity> IdentityOf(const FileHandle& file) {
    struct stat st {};
    if (::fstat(file.Fd(), &st) != 0)
        return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

std::optional<FileDate> FileGetDate(const FileHandle& file) {
    struct stat st {};
    if (::fstat(file.Fd(), &st) != 0)
        return std::nullopt;
    return st.st_mtim;
}

bool FileSetDate(const FileHandle& file, const FileDate& date) {
    // The first entry is the access time, which UTIME_OMIT leaves alone; only the modification
    // time is set.
    const timespec times[2] = {{0, UTIME_OMIT}, date};
    return ::futimens(file.Fd(), times) == 0;
}

// Files in /proc and /sys can call themselves regular though the kernel makes up their contents on
// reading. When the file system cannot be asked, a regular file is taken to hold data.
bool HoldsFileData(const FileHandle& file) {
    struct stat st {};
    if (::fstat(file.Fd(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    struct statfs fs {};
    if (::fstatfs(file.Fd(), &fs) != 0)
        return true;
    return fs.f_type != PROC_SUPER_MAGIC && fs.f_type != SYSFS_MAGIC;
}

std::int64_t FreeBytes(const std::string& path) {
    struct statvfs fs {};
    if (::statvfs(path.empty() ? "." : path.c_str(), &fs) != 0)
        return -1;
    // f_bavail leaves out blocks reserved for root and is counted in f_frsize units: 1000 blocks
    // of 4096 give 4096000 bytes.
    return static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
}

bool IsOnRemovableDevice(const std::string& path) {
    struct stat st {};
    if (::stat(path.empty() ? "." : path.c_str(), &st) != 0)
        return false;
    // A partition's own folder has no "removable"; its disk, one level up, has.
    const std::string base = "/sys/dev/block/" + std::to_string(major(st.st_dev)) + ":" +
                             std::to_string(minor(st.st_dev));
    // For a partition such as 8:1 the first path is absent, and the second goes through the link
    // to the disk's folder. Where neither can be read, as on a network mount, the answer is false.
    for (const char* candidate : {"/removable", "/../removable"}) {
        std::ifstream in(base + candidate);
        char flag = 0;
        if (in >> flag)
            return flag == '1';
    }
    return false;
}

std::optional<FileStatus> StatusOf(const std::string& name, FollowLinks follow) {
    struct stat st {};
    // Only lstat can report a link itself, so FileKind::Link does not occur when links are
    // followed.
    const int result =
        follow == FollowLinks::Yes ? ::stat(name.c_str(), &st) : ::lstat(name.c_str(), &st);
    if (result != 0)
        return std::nullopt;
    FileStatus status;
    status.kind = S_ISREG(st.st_mode)   ? FileKind::Regular
                  : S_ISDIR(st.st_mode) ? FileKind::Folder
                  : S_ISLNK(st.st_mode) ? FileKind::Link
                                        : FileKind::Other;
    status.size = st.st_size;
    status.identity = {st.st_dev, st.st_ino};
    status.permissions = st.st_mode & 07777;
    return status;
}

bool FileSetPermissions(const FileHandle& file, std::uint32_t permissions) {
    return ::fchmod(file.Fd(), static_cast<mode_t>(permissions & 07777)) == 0;
}

std::optional<std::string> LinkContents(const std::string& name) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(name.c_str(), target.data(), target.size());
        if (n < 0)
            return std::nullopt;
        // readlink cuts a long target without saying so. A full buffer may hold a cut one, so even
        // exactly 256 characters are read again with 512.
        if (static_cast<std::size_t>(n) < target.size()) {
            target.resize(static_cast<std::size_t>(n));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// Fails with ELOOP when the name itself is a symbolic link; links among its parent folders are
// still followed.
FileHandle FileOpenNoFollow(const std::string& name) {
    return Locked(OpenNoWait(name, O_RDONLY | O_NOFOLLOW), LOCK_SH);
}

// Leaves the file position alone, so it can be mixed with FileRead and FileSeek.
std::int64_t FileReadAt(const FileHandle& file, void* buffer, std::size_t count,
                        std::int64_t offset) {
    ssize_t n;
    do
        n = ::pread(file.Fd(), buffer, count, offset);
    while (n < 0 && errno == EINTR);
    return n;
}

// Appends to names without clearing it, and on failure the names read so far stay in it.
bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                                  &::closedir);
    if (!dir)
        return false;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno, cleared before each
        // call, tells them apart.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr)
            return errno == 0;
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
}

// The file vanishes when its handle closes unless LinkUnnamedFile has named it. A file system
// without O_TMPFILE support makes this fail.
FileHandle CreateUnnamedFile(const std::string& folder) {
    return FileHandle(
        ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
}

bool LinkUnnamedFile(const FileHandle& file, const std::string& name) {
    // linkat with AT_EMPTY_PATH needs a capability; the /proc link does not.
    const std::string self = "/proc/self/fd/" + std::to_string(file.Fd());
    // An existing name is not replaced: linkat fails with EEXIST. The name must lie on the same
    // file system as the file.
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

std::string ErrorText(int error) {
    return SystemErrorText(error);
}

} // namespace zarvok
