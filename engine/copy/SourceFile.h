#pragma once

#include "engine/FileError.h"
#include "engine/FileSystem.h"

#include <string>

namespace zarvok {

// Opens a file an operation reads from: it must open and hold file data (devices,
// FIFOs and /proc files are refused, as their size says nothing of what a read
// gives).
Expected<FileHandle> OpenSourceFile(FileSystem& files, const std::string& name, ShareMode mode);

// Opens, shared, a file a job reads because another file names it (a checksum
// file, its entries): only a regular file, not a symbolic link, and nothing that
// could keep a read waiting (a FIFO, a device).
Expected<FileHandle> OpenNamedFile(FileSystem& files, const std::string& name);

} // namespace zarvok
