#pragma once

#include "platform/FileHandle.h"

#include <string>
#include <utility>

namespace zarvok {

enum class InstanceGuardResult {
    Acquired,       // this object holds the lock until it is destroyed
    AlreadyRunning, // another holder (another copy of the program) has it
    Unavailable,    // no lock could be taken for another reason: run without the guard
};

// Single-instance guard: an exclusive flock on a per-user lock file, held for the
// life of the object. The kernel drops it when the process ends in any way, even
// by SIGKILL, and of two simultaneous starts exactly one acquires it.
//
// The file lives in $XDG_RUNTIME_DIR, or, where that is unset, empty or not an
// absolute path, in the temp dir ($TMPDIR, else /tmp) with the user id in its
// name. See LockFilePath for the name. The file is never removed: unlinking a
// lock file races with a start that has just opened it and lets two copies run.
class InstanceLock {
public:
    using Result = InstanceGuardResult;

    // Takes the lock for name (compared byte for byte, case and blanks included).
    static InstanceLock Acquire(const std::string& name);

    // Where the lock for name lives for this user and environment:
    // <dir>/[zarvok-<uid>-]<text>-<hash>.lock, where <text> is name with every byte
    // other than ASCII letters, digits, '.', '_' and '-' replaced by '_' (at most 64
    // of them) and <hash> the 16 hex digits of the 64-bit FNV-1a hash of name's
    // bytes, so names that differ only in replaced bytes do not share a file.
    // "Zarvok For Windows95/98/NT" gives Zarvok_For_Windows95_98_NT-<hash>.lock.
    static std::string LockFilePath(const std::string& name);

    InstanceLock(InstanceLock&&) noexcept = default;
    InstanceLock& operator=(InstanceLock&&) noexcept = default;

    Result Outcome() const { return result_; }
    // The lock file's path.
    const std::string& Path() const { return path_; }
    // The errno of the failure when Unavailable (EBUSY when AlreadyRunning), else 0.
    int Errno() const { return error_; }

private:
    InstanceLock(Result result, std::string path, int error, FileHandle file)
        : result_(result), path_(std::move(path)), error_(error), file_(std::move(file)) {}

    Result result_;
    std::string path_;
    int error_;
    FileHandle file_; // open while the lock is held; closing it releases the lock
};

} // namespace zarvok
