#include "engine/copy/SourceFile.h"

#include <cerrno>

namespace zarvok {

Expected<FileHandle> OpenSourceFile(FileSystem& files, const std::string& name, ShareMode mode) {
    FileHandle file = files.OpenRead(name, mode);
    if (!file)
        return SystemError(name, errno);
    if (!files.HoldsFileData(file))
        return FileError{FileFault::NotRegular, 0, name};
    return file;
}

Expected<FileHandle> OpenNamedFile(FileSystem& files, const std::string& name) {
    // The name is looked at first, so a device is never opened at all.
    const auto status = files.Status(name);
    if (!status)
        return SystemError(name, errno);
    if (status->kind == FileKind::Link)
        return FileError{FileFault::IsLink, 0, name};
    if (status->kind != FileKind::Regular)
        return FileError{FileFault::NotRegular, 0, name};
    FileHandle file = files.OpenNoFollow(name);
    if (!file)
        return errno == ELOOP ? FileError{FileFault::IsLink, 0, name} : SystemError(name, errno);
    // It may have been swapped for something else since it was looked at.
    if (!files.HoldsFileData(file))
        return FileError{FileFault::NotRegular, 0, name};
    return file;
}

} // namespace zarvok
