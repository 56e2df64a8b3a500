/*
 * Wraps errno values and singles out those meaning nothing is there, ENOTDIR included: a parent in
 * the path is no folder.
 */
#include "engine/FileError.h"

#include <cerrno>

namespace zarvok {

bool FileError::IsMissing() const {
    return fault == FileFault::SystemError && (error == ENOENT || error == ENOTDIR);
}

FileError SystemError(const std::string& file, int error) {
    return {FileFault::SystemError, error, file};
}

} // namespace zarvok
