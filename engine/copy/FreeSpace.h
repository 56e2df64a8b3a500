#pragma once

#include "engine/FileSystem.h"

#include <cstdint>
#include <string>

namespace zarvok {

// Free bytes for a file to be written under fileName, asked of the file system
// that holds its folder. A folder that does not exist yet is answered by its
// nearest existing ancestor, so the creation of the file reports the missing
// folder. -1 (errno set) for a folder that cannot be reached (no search right, a
// loop of links, a name too long): no new disk would help. Any other failure to
// read counts as no room at all.
std::int64_t FreeBytesFor(FileSystem& files, const std::string& fileName);

} // namespace zarvok
