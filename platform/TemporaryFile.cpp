/*
 * Writes files by way of locked temporaries that are renamed into place, and clears away
 * temporaries that killed runs left. A replacement makes its temporary in the target's own folder,
 * so the rename stays within one folder, and any step that fails leaves the target as it was. The
 * flock taken at creation is the link to the clean-up: while it is held, the clean-up cannot get
 * its own lock on the file and passes it by.
 */
#include "platform/TemporaryFile.h"

#include "platform/FilePrimitives.h"
#include "platform/PathNames.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarvok {

namespace {

bool WriteAll(const FileHandle& file, std::string_view contents) {
    return WriteInFull([&](const void* bytes, std::size_t n) { return FileWrite(file, bytes, n); },
                       contents.data(), contents.size());
}

// Makes a rename in folder last, where the file system lets a folder be synced.
void SyncFolder(const std::string& folder) {
    const FileHandle handle(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle)
        ::fsync(handle.Fd());
}

} // namespace

FileHandle CreateTemporaryBeside(const std::string& path, std::string& temporary) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937_64 random(seed());
    const std::string folder = FolderPrefixOf(path);
    const std::string name = path.substr(folder.size());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(6, ' ');
        // sizeof counts the closing NUL, so the - 1 keeps the index within the 62 letters and
        // digits.
        for (char& c : suffix)
            c = letters[random() % (sizeof letters - 1)];
        temporary = folder + "." + name + std::string(kTemporaryMark) + suffix;
        FileHandle file(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
        if (file) {
            // Where the file system takes no locks, the temporary only goes unguarded.
            ::flock(file.Fd(), LOCK_EX | LOCK_NB);
            return file;
        }
        // Only a name already taken is worth another try; any other error would meet the next name
        // too.
        if (errno != EEXIST)
            return file;
    }
    return FileHandle();
}

std::vector<std::string> RemoveStaleTemporaries(const std::string& folder,
                                                const std::vector<std::string>& namePrefixes) {
    std::vector<std::string> removed;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(prefix.empty() ? "." : prefix.c_str()),
                                            ::closedir);
    if (!dir)
        return removed;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        // ".a.par2.zarvok-tmp.Xy12Ab" has its last mark at 7, and 7 + 12 + 6 is its whole length
        // of 25. Searching from the end lets the file's own name contain the mark.
        const auto mark = name.rfind(kTemporaryMark);
        if (name.empty() || name[0] != '.' || mark == std::string_view::npos ||
            name.size() != mark + kTemporaryMark.size() + 6)
            continue;
        bool ours = false;
        // substr(1) skips the leading dot. An empty prefix would match every name, so it counts
        // for nothing.
        for (const std::string& namePrefix : namePrefixes)
            ours = ours || (!namePrefix.empty() && name.substr(1).starts_with(namePrefix));
        if (!ours)
            continue;
        const std::string path = prefix + std::string(name);
        // A regular file nobody holds: a live run keeps its temporary locked.
        const FileHandle file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
        struct stat st {};
        if (!file || ::fstat(file.Fd(), &st) != 0 || !S_ISREG(st.st_mode) ||
            ::flock(file.Fd(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (::unlink(path.c_str()) == 0)
            removed.push_back(path);
    }
    return removed;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view contents,
                           const Replacement& how) {
    std::string temporary;
    FileHandle file = CreateTemporaryBeside(path, temporary);
    if (!file)
        return false;
    // The order matters: the bytes are synced before the rename gives them the target's name, and
    // Close is checked because some file systems report a failed write only then.
    const bool written = WriteAll(file, contents) &&
                         (!how.mode || ::fchmod(file.Fd(), *how.mode) == 0) &&
                         (!how.durable || ::fsync(file.Fd()) == 0) && file.Close() &&
                         std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!written) {
        // Close and unlink may overwrite errno, and the caller needs the error of the step that
        // failed.
        const int error = errno;
        file.Close();
        ::unlink(temporary.c_str());
        errno = error;
        return false;
    }
    if (how.durable)
        SyncFolder(FolderPrefixOf(path));
    return true;
}

} // namespace zarvok
