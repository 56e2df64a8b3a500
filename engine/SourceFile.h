#pragma once

#include "engine/FileSystem.h"

#include <string>

namespace zarvok {

// Opens a file an operation reads from: it must open and hold file data (devices,
// FIFOs and /proc files are refused, as their size says nothing of what a read
// gives). On failure the handle is closed and reason names the cause.
FileHandle OpenSourceFile(FileSystem& files, const std::string& name, ShareMode mode,
                          std::string& reason);

} // namespace zarvok
