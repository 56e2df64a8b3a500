/*
 * Draws random names beside a path until one can be created as a new file, giving up after 100
 * taken names.
 */
#include "engine/TemporaryFile.h"

#include "engine/Manifest.h"

#include <cerrno>
#include <fcntl.h>
#include <random>

namespace zarvok {

FileHandle CreateTemporaryBeside(const std::string& path, std::string& temporary) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937_64 random(seed());
    const std::string folder = path.substr(0, path.size() - FileNameOf(path).size());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(6, ' ');
        for (char& c : suffix)
            c = letters[random() % (sizeof letters - 1)];
        temporary = folder + "." + FileNameOf(path) + "." + suffix;
        FileHandle file(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
        // Only a name already taken, which O_EXCL reports as EEXIST, earns another draw; success
        // and other errors return at once.
        if (file || errno != EEXIST)
            return file;
    }
    return FileHandle();
}

} // namespace zarvok
