#pragma once

#include "engine/FileSystem.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zarvok {

// The reason a file is refused as a checksum file.
inline const char* const kNotAManifest = "不是 SHA-256 校验文件";
// A checksum file is a few lines per piece; anything larger is something else.
inline constexpr std::size_t kManifestSizeLimit = std::size_t{16} << 20;

// One line of a checksum file: the digest of a file and its name, relative to
// the checksum file's folder.
struct ManifestEntry {
    std::string hexDigest;
    std::string name;
    friend bool operator==(const ManifestEntry&, const ManifestEntry&) = default;
};

// The lines GNU sha256sum writes in text mode, "HASH  NAME\n", so that
// `sha256sum -c` checks them. A name holding '\\', '\n' or '\r' is escaped as
// sha256sum does: the line starts with '\\' and those bytes become "\\\\",
// "\\n" and "\\r".
std::string FormatManifest(const std::vector<ManifestEntry>& entries);

// The entries of a checksum file as sha256sum writes it: text ("HASH  NAME") or
// binary ("HASH *NAME") lines, escaped or not, the last newline optional.
// Digests come back lowercase. Nullopt when there is no line or any line is
// anything else.
std::optional<std::vector<ManifestEntry>> ParseManifest(const std::string& text);

// What follows the last '/' of path; all of it when there is none.
std::string FileNameOf(const std::string& path);

// The checksum file of the series pieceName belongs to, beside the pieces and
// named after the source: "dir/report$doc.001" and "dir/report$doc.1000" give
// "dir/report.doc.sha256". Empty when pieceName is no piece name or names no
// source.
std::string ManifestNameFor(const std::string& pieceName);

// Whether path names a checksum file (it ends in ".sha256").
bool IsManifestName(const std::string& path);
// The name the whole source has in the checksum file path: "dir/report.doc.sha256"
// gives "report.doc".
std::string SourceNameIn(const std::string& manifestPath);

// Reads and parses the checksum file path; nullopt with the reason when it
// cannot be read, is larger than kManifestSizeLimit or is no checksum file.
std::optional<std::vector<ManifestEntry>> ReadManifest(FileSystem& files, const std::string& path,
                                                       std::string& reason);

// Makes path hold text, or leaves it as it was: the text goes to a new file in
// the same folder that then replaces path. False with the reason on failure,
// with the new file removed.
bool WriteManifestAtomically(const std::string& path, const std::string& text, std::string& reason);

} // namespace zarvok
