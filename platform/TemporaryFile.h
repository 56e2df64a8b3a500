#pragma once

#include "platform/FileHandle.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace zarvok {

// A new file beside path, named "." + its name + a random suffix, opened for
// writing with mode 0666 so that the umask and any default ACL give it the mode
// any new file gets there (mkstemp would make it 0600). The name goes to
// temporary; a closed handle (errno set) on failure.
FileHandle CreateTemporaryBeside(const std::string& path, std::string& temporary);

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
