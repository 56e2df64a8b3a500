#pragma once

#include "engine/FileError.h"
#include "engine/FileSystem.h"

#include <string>

namespace zarvok {

// The regular file an output name stands for: the name itself, or where its
// symbolic links lead. Refused (NotRegular) when that is a folder, device, FIFO
// or socket: only a regular file is ever replaced.
Expected<std::string> ResolveOutputFile(FileSystem& files, const std::string& output);

// An output written whole before anyone sees it: a file without a name in the
// target's folder (O_TMPFILE), or a hidden temporary beside it where the file
// system has no such files. Place gives it the target's name in one step;
// anything not placed is gone when this ends, even after kill -9 where the file
// has no name.
class PendingOutput {
public:
    static Expected<PendingOutput> Create(FileSystem& files, const std::string& target);
    PendingOutput(PendingOutput&& other) noexcept;
    PendingOutput& operator=(PendingOutput&&) = delete;
    ~PendingOutput();

    const FileHandle& Handle() const { return file_; }
    // Closes the file (a close may report a failed write-back) and puts it in
    // place of the target.
    Expected<void> Place();

private:
    PendingOutput(FileSystem& files, std::string target, FileHandle file, std::string temporary);
    Expected<void> LinkBeside();

    FileSystem& files_;
    std::string target_;
    FileHandle file_;
    std::string temporary_; // the named file to remove unless placed
};

} // namespace zarvok
