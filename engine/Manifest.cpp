/*
 * Turns lists of SHA-256 digests and file names into sha256sum-style text and back, and derives a
 * checksum file's name from a piece's name or a source name from a checksum file's. Reading goes
 * from ReadManifest, which loads the file under a size limit, through ParseManifest to ParseLine
 * and, for marked lines, Unescape. One bad line makes the whole text unusable, so callers get
 * every entry or none. FormatManifest writes the escapes that Unescape undoes, and the two must
 * change together.
 */
#include "engine/Manifest.h"

#include "engine/Series.h"
#include "platform/Errors.h"
#include "platform/TemporaryFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace zarvok {

namespace {

constexpr const char* kSuffix = ".sha256";
constexpr std::size_t kDigestLength = 64;

bool NeedsEscape(const std::string& name) {
    return name.find_first_of("\\\n\r") != std::string::npos;
}

// The name of an escaped line; nullopt for an escape sha256sum does not write.
std::optional<std::string> Unescape(std::string_view name) {
    std::string plain;
    plain.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '\\') {
            plain += name[i];
            continue;
        }
        // Steps onto the character after the backslash, so the loop's own increment then passes
        // the pair. A backslash that ends the name has no partner and fails the line.
        if (++i == name.size())
            return std::nullopt;
        switch (name[i]) {
        case '\\':
            plain += '\\';
            break;
        case 'n':
            plain += '\n';
            break;
        case 'r':
            plain += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return plain;
}

std::optional<ManifestEntry> ParseLine(std::string_view line) {
    // A backslash before the digest marks the name as escaped. Without it, backslashes in the name
    // are literal and are kept as they stand.
    const bool escaped = !line.empty() && line.front() == '\\';
    if (escaped)
        line.remove_prefix(1);
    // The shortest valid line has 67 characters: 64 digits, a space, a second space or '*', and
    // one character of name. This also keeps the name from being empty, which the back() call
    // below relies on.
    if (line.size() < kDigestLength + 3 || line[kDigestLength] != ' ' ||
        (line[kDigestLength + 1] != ' ' && line[kDigestLength + 1] != '*'))
        return std::nullopt;
    ManifestEntry entry;
    // Capital digits are folded to lower case, so "AB" is stored as "ab" and digests can be
    // compared as plain text.
    for (const char c : line.substr(0, kDigestLength)) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))
            entry.hexDigest += c;
        else if (c >= 'A' && c <= 'F')
            entry.hexDigest += static_cast<char>(c - 'A' + 'a');
        else
            return std::nullopt;
    }
    const std::string_view name = line.substr(kDigestLength + 2);
    // sha256sum -c drops a '\r' that ends a line: such a line names another file.
    if (name.back() == '\r' || name.find('\0') != std::string_view::npos)
        return std::nullopt;
    if (!escaped) {
        entry.name = name;
        return entry;
    }
    std::optional<std::string> plain = Unescape(name);
    if (!plain)
        return std::nullopt;
    entry.name = std::move(*plain);
    return entry;
}

} // namespace

std::string FormatManifest(const std::vector<ManifestEntry>& entries) {
    std::string text;
    for (const ManifestEntry& entry : entries) {
        // A name holding a backslash, newline or carriage return would break the
        // one-entry-per-line form or read back differently. For the name a\b the line starts with
        // a backslash and ends in a\\b.
        if (!NeedsEscape(entry.name)) {
            text += entry.hexDigest + "  " + entry.name + "\n";
            continue;
        }
        text += "\\" + entry.hexDigest + "  ";
        for (const char c : entry.name) {
            if (c == '\\')
                text += "\\\\";
            else if (c == '\n')
                text += "\\n";
            else if (c == '\r')
                text += "\\r";
            else
                text += c;
        }
        text += "\n";
    }
    return text;
}

// The last line may lack its newline, but a blank line anywhere fails in ParseLine and with it the
// whole text. Text without entries gives nullopt too, so a returned list is never empty.
std::optional<std::vector<ManifestEntry>> ParseManifest(const std::string& text) {
    std::vector<ManifestEntry> entries;
    std::string_view rest(text);
    while (!rest.empty()) {
        const auto newline = rest.find('\n');
        const std::string_view line = rest.substr(0, newline);
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
        std::optional<ManifestEntry> entry = ParseLine(line);
        if (!entry)
            return std::nullopt;
        entries.push_back(std::move(*entry));
    }
    if (entries.empty())
        return std::nullopt;
    return entries;
}

std::string FileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Given the base "d/a$b.", the folder "d/" is set aside, one trailing dot goes, and '$' becomes
// '.', giving "d/a.b.sha256". Setting the folder aside first keeps a '$' in its name unchanged.
// The result is empty when there is no base or no name is left.
std::string ManifestNameFor(const std::string& pieceName) {
    const std::optional<std::string> base = PieceSeriesBase(pieceName);
    if (!base)
        return std::string();
    const std::string folder = base->substr(0, base->size() - FileNameOf(*base).size());
    std::string source = FileNameOf(*base);
    if (!source.empty() && source.back() == '.')
        source.pop_back();
    if (source.empty())
        return std::string();
    std::replace(source.begin(), source.end(), '$', '.');
    return folder + source + kSuffix;
}

// The suffix alone is not accepted, but "d/.sha256" is, and SourceNameIn then returns an empty
// name for it.
bool IsManifestName(const std::string& path) {
    const std::string_view suffix(kSuffix);
    return path.size() > suffix.size() &&
           path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string SourceNameIn(const std::string& manifestPath) {
    const std::string_view suffix(kSuffix);
    if (!IsManifestName(manifestPath))
        return std::string();
    return FileNameOf(manifestPath.substr(0, manifestPath.size() - suffix.size()));
}

// Sets reason on each failure and leaves it untouched on success.
std::optional<std::vector<ManifestEntry>> ReadManifest(FileSystem& files, const std::string& path,
                                                       std::string& reason) {
    FileHandle file = files.OpenRead(path, ShareMode::Shared);
    if (!file) {
        reason = ErrorText(errno);
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const std::int64_t n = files.Read(file, buffer, sizeof buffer);
        if (n < 0) {
            reason = ErrorText(errno);
            return std::nullopt;
        }
        if (n == 0)
            break;
        // Tested before appending, so the text in memory never grows past the limit; a file of
        // exactly that size still passes.
        if (text.size() + static_cast<std::size_t>(n) > kManifestSizeLimit) {
            reason = kNotAManifest;
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    std::optional<std::vector<ManifestEntry>> entries = ParseManifest(text);
    if (!entries)
        reason = kNotAManifest;
    return entries;
}

bool WriteManifestAtomically(const std::string& path, const std::string& text,
                             std::string& reason) {
    if (ReplaceFileAtomically(path, text))
        return true;
    // Reads errno right after the failed replacement, before another call can overwrite it.
    reason = ErrorText(errno);
    return false;
}

} // namespace zarvok
