#pragma once

#include "engine/recovery/ProgressMeter.h"
#include "engine/recovery/Recovery.h"

#include <vector>

namespace zarvok::recovery {

// Searches every damaged file of files (as set.files) at every offset for the
// slices that files list as bad, in any of them: a rolling CRC32 over windows
// of the slice lengths, then MD5 on a CRC hit. Each slice found moves from its
// file's badBlocks to its moved. Only damaged files are read, each once in
// order, with a few fixed buffers; the bytes read are added to meter's total.
Error FindMovedSlices(const RecoverySet& set, std::vector<SetFileCheck>& files, FileSystem& fs,
                      ProgressMeter& meter);

} // namespace zarvok::recovery
