#pragma once

#include "platform/FileHandle.h"

#include <string>

namespace zarvok {

// A new file beside path, named "." + its name + a random suffix, opened for
// writing with mode 0666 so that the umask and any default ACL give it the mode
// any new file gets there (mkstemp would make it 0600). The name goes to
// temporary; a closed handle (errno set) on failure.
FileHandle CreateTemporaryBeside(const std::string& path, std::string& temporary);

} // namespace zarvok
