/*
 * Stateless helpers through which tests make, write, read back and list files; failing to open or
 * write one throws instead of handing back partial data.
 */
#include "FileBytes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

namespace zarvok::test {

std::string RandomBytes(std::size_t size, std::uint64_t seed) {
    std::mt19937_64 generator(seed);
    std::string bytes(size, '\0');
    std::size_t i = 0;
    // Shifting takes each word low byte first, whatever the machine's byte order. Size 20 gives
    // two whole words here, then four bytes below from one generator call each.
    for (; i + 8 <= size; i += 8) {
        const std::uint64_t word = generator();
        for (int b = 0; b < 8; ++b)
            bytes[i + b] = static_cast<char>(word >> (8 * b));
    }
    for (; i < size; ++i)
        bytes[i] = static_cast<char>(generator());
    return bytes;
}

void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings a late write error, such as a full disk, to light; the destructor would
    // swallow it.
    if (!out.flush())
        throw std::runtime_error("cannot write " + name);
}

std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Exists(const std::string& name) {
    struct stat st {};
    // stat follows links, so a dangling link counts as absent, as does any other stat failure.
    return ::stat(name.c_str(), &st) == 0;
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().native());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace zarvok::test
