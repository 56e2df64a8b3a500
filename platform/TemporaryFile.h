#pragma once

#include "platform/FileHandle.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace zarvok {

// What every temporary's name holds before its random suffix: a run killed
// before its rename leaves ".report.doc.par2.zarvok-tmp.Xy12Ab", which says
// whose it is.
inline constexpr std::string_view kTemporaryMark = ".zarvok-tmp.";

// A new file beside path, named "." + its name + kTemporaryMark + a random
// suffix, opened for writing with mode 0666 so that the umask and any default
// ACL give it the mode any new file gets there (mkstemp would make it 0600).
// It is locked (flock) while open, so RemoveStaleTemporaries leaves it alone.
// The name goes to temporary; a closed handle (errno set) on failure.
FileHandle CreateTemporaryBeside(const std::string& path, std::string& temporary);

// Removes the temporaries in folder ("" for the current one) that a killed run
// left for files whose names begin with one of namePrefixes; one that a live
// run holds open stays. The names removed come back.
std::vector<std::string> RemoveStaleTemporaries(const std::string& folder,
                                                const std::vector<std::string>& namePrefixes);

// How ReplaceFileAtomically leaves the file: mode, when set, exactly that mode
// (else what a new file gets there); durable, the bytes and the rename on the
// disk before it returns.
struct Replacement {
    std::optional<mode_t> mode;
    bool durable = false;
};

// Puts contents in place of path in one step: written to a temporary beside it
// and renamed over it, so a reader sees the old file or the whole new one, and a
// symbolic link at path is replaced itself, never written through. False (errno
// set, no temporary left) on failure.
bool ReplaceFileAtomically(const std::string& path, std::string_view contents,
                           const Replacement& how = {});

} // namespace zarvok
