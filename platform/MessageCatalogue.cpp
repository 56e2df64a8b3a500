/*
 * Reads a compiled gettext catalogue into a hash map from original text to translation. Load
 * checks each offset and length against the file's size before using it, and one bad entry rejects
 * the whole file. Find then needs only a map lookup.
 */
#include "platform/MessageCatalogue.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace zarvok {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;

std::uint32_t Swap(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24);
}

} // namespace

std::optional<MessageCatalogue> MessageCatalogue::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 28)
        return std::nullopt;
    // The offset test must come before the subtraction: the sizes are unsigned, so offset 30 in a
    // 28-byte file would wrap to a huge remainder and pass.
    auto word = [&](std::size_t offset, bool swapped) -> std::optional<std::uint32_t> {
        if (offset > data.size() || data.size() - offset < 4)
            return std::nullopt;
        std::uint32_t value;
        std::memcpy(&value, data.data() + offset, 4);
        return swapped ? Swap(value) : value;
    };
    // The 28-byte minimum guarantees this word, so it is dereferenced unchecked. It is read
    // unswapped because its byte order decides whether the others need swapping.
    const std::uint32_t magic = *word(0, false);
    if (magic != kMagic && magic != kSwappedMagic)
        return std::nullopt;
    const bool swapped = magic == kSwappedMagic;
    const auto count = word(8, swapped);
    const auto originals = word(12, swapped);
    const auto translations = word(16, swapped);
    if (!count || !originals || !translations)
        return std::nullopt;
    // A string's bytes, as the table entry at offset gives them.
    auto text = [&](std::size_t entry) -> std::optional<std::string> {
        const auto length = word(entry, swapped);
        const auto start = word(entry + 4, swapped);
        if (!length || !start || *start > data.size() || data.size() - *start < *length)
            return std::nullopt;
        return data.substr(*start, *length);
    };
    MessageCatalogue catalogue;
    for (std::uint32_t i = 0; i < *count; ++i) {
        // Entries take 8 bytes, length then offset: entry 2 of a table at 28 starts at 44.
        const auto original = text(std::size_t(*originals) + 8 * std::size_t(i));
        auto translation = text(std::size_t(*translations) + 8 * std::size_t(i));
        if (!original || !translation)
            return std::nullopt;
        // Plural entries hold several NUL-separated forms; the texts here have none.
        if (original->empty() || original->find('\0') != std::string::npos || translation->empty())
            continue;
        // emplace keeps the first translation when an original occurs twice.
        catalogue.translations_.emplace(*original, std::move(*translation));
    }
    return catalogue;
}

const char* MessageCatalogue::Find(const std::string& msgid) const {
    // The returned pointer refers to the map's own string, so it must not outlive the catalogue.
    const auto found = translations_.find(msgid);
    return found == translations_.end() ? nullptr : found->second.c_str();
}

} // namespace zarvok
