/*
 * Reads and writes checksum files and works out which of their lines are pieces and which is the
 * whole file. ReadChecksumFile loads the bytes and ParseChecksumText looks for the marks in
 * comments, parses the lines and hands both to the constructor, which finds the naming the pieces
 * share. The Format functions and the heads write what this parser reads back, so a change to a
 * mark, the escaping or the line layout has to be made on both sides.
 */
#include "engine/checksums/ChecksumFile.h"

#include "engine/copy/SourceFile.h"
#include "engine/series/PieceNames.h"
#include "platform/PathNames.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace zarvok {

namespace {

constexpr std::size_t kDigestLength = 64;

// Format and EscapedName both ask this, so a line's leading backslash and its escaped name agree.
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
        // Steps to the character after the backslash; a backslash that ends the name is refused.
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

// The line sha256sum -c fails on while a split runs: it names a checksum file.
bool IsUnfinishedLine(const ChecksumEntry& entry) {
    // Both conditions are needed: a line with this digest but another kind of name stays an
    // ordinary entry.
    return entry.hexDigest == kUnfinishedDigest &&
           entry.name.ends_with(std::string_view(kChecksumFileSuffix));
}

// After an optional leading backslash, the digest takes bytes 0 to 63, byte 64 is a space, byte 65
// a space or '*', and the name starts at byte 66.
std::optional<ChecksumEntry> ParseLine(std::string_view line) {
    const bool escaped = !line.empty() && line.front() == '\\';
    if (escaped)
        line.remove_prefix(1);
    // The least size is 67, which leaves at least one byte for the name and keeps the two index
    // reads in range.
    if (line.size() < kDigestLength + 3 || line[kDigestLength] != ' ' ||
        (line[kDigestLength + 1] != ' ' && line[kDigestLength + 1] != '*'))
        return std::nullopt;
    ChecksumEntry entry;
    // Capitals are folded to lowercase so that digests can be compared as plain strings.
    for (const char c : line.substr(0, kDigestLength)) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))
            entry.hexDigest += c;
        else if (c >= 'A' && c <= 'F')
            entry.hexDigest += static_cast<char>(c - 'A' + 'a');
        else
            return std::nullopt;
    }
    const std::string_view name = line.substr(kDigestLength + 2);
    // A zero byte would end the name early once it is passed on as a C string, and so name a
    // different file.
    if (name.find('\0') != std::string_view::npos)
        return std::nullopt;
    // Without the leading backslash the name is taken byte for byte, backslashes included.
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

ChecksumFile::ChecksumFile(std::string path, std::vector<ChecksumEntry> entries, bool incomplete,
                           const std::string& firstPiece, bool goesOn)
    : path_(std::move(path)), entries_(std::move(entries)), incomplete_(incomplete),
      goesOn_(goesOn) {
    // The naming most lines belong to; the first line's where counts tie.
    std::vector<std::string> names;
    // Put in front, it is tried first and wins ties. It only helps to find the naming and does not
    // become an entry, so Pieces does not return it.
    if (!firstPiece.empty())
        names.push_back(firstPiece);
    for (const ChecksumEntry& entry : entries_)
        names.push_back(entry.name);
    std::size_t best = 0;
    // The first lines are pieces in any checksum file a split wrote.
    const std::size_t tries = std::min<std::size_t>(names.size(), 8);
    // Each try counts over all names, so the cap keeps the cost linear. With 4 names of which 3
    // are pieces, a first try that counts 3 ends the loop, as 3 + 1 reaches 4.
    for (std::size_t i = 0; i < tries; ++i) {
        const std::string& name = names[i];
        const std::optional<PieceNaming> naming = NamingOf(name, names);
        if (!naming)
            continue;
        const auto count = static_cast<std::size_t>(
            std::count_if(names.begin(), names.end(),
                          [&](const std::string& other) { return naming->NumberOf(other); }));
        if (count > best) {
            best = count;
            naming_ = *naming;
            hasPieces_ = true;
        }
        // Every line but one is a piece: no other naming can claim more.
        if (best + 1 >= names.size())
            break;
    }
    // Only a finished series can have a whole file, and only its last line is considered. An index
    // is kept, not a pointer, so it stays right when the object is copied or moved.
    if (hasPieces_ && !incomplete_ && !goesOn_ && !entries_.empty() && !IsPiece(entries_.back()))
        whole_ = entries_.size() - 1;
}

std::string ChecksumFile::Folder() const {
    return DirectoryOf(path_);
}

bool ChecksumFile::IsPiece(const ChecksumEntry& entry) const {
    return hasPieces_ && naming_.NumberOf(entry.name).has_value();
}

// The pointers lead into entries_, so they must not outlive this object or an assignment to it.
std::vector<const ChecksumEntry*> ChecksumFile::Pieces() const {
    std::vector<const ChecksumEntry*> pieces;
    for (const ChecksumEntry& entry : entries_)
        if (IsPiece(entry))
            pieces.push_back(&entry);
    return pieces;
}

// Compares names exactly; where a name is listed twice, the first line wins.
const ChecksumEntry* ChecksumFile::Find(const std::string& fileName) const {
    for (const ChecksumEntry& entry : entries_)
        if (entry.name == fileName)
            return &entry;
    return nullptr;
}

// Lines may come in any order, so the maximum is taken: 2, 10, 3 gives 10. The number can be
// dereferenced because Pieces returns only lines that have one.
std::optional<long long> ChecksumFile::LastPieceNumber() const {
    std::optional<long long> last;
    for (const ChecksumEntry* piece : Pieces())
        last = std::max(last.value_or(-1), *naming_.NumberOf(piece->name));
    return last;
}

// A name a\b gives a line that starts with a backslash and ends in a\\b; ParseLine undoes both.
std::string ChecksumFile::Format(const std::vector<ChecksumEntry>& entries, bool incomplete) {
    std::string text;
    for (const ChecksumEntry& entry : entries)
        text += (NeedsEscape(entry.name) ? "\\" : "") + entry.hexDigest + "  " +
                EscapedName(entry.name) + "\n";
    if (incomplete)
        text += std::string(kIncompleteMark) + "\n";
    return text;
}

// The mark stands directly before a complete formatted line, so what CommentAfter returns for it
// can go straight to ParseLine. The pieces must come in number order, as the heading names the
// first and last.
std::string ChecksumFile::FormatFinished(const std::vector<ChecksumEntry>& pieces,
                                         const ChecksumEntry& whole) {
    std::string head = "# made by Zarvok: " + std::to_string(pieces.size()) + " pieces";
    // Escaping keeps a newline in a name from ending the comment and starting a line of its own.
    if (!pieces.empty())
        head += ", " + EscapedName(pieces.front().name) + " to " + EscapedName(pieces.back().name);
    return head + "\n" + std::string(kWholeFileMark) + Format({whole}) + Format(pieces);
}

std::string ChecksumFile::GoesOnHead(const std::string& firstPiece) {
    return std::string(kGoesOnMark) + "\n" + std::string(kFirstPieceMark) +
           EscapedName(FileNameOf(firstPiece)) + "\n";
}

// ParseChecksumText drops the last line of this head again, which works only when path ends in
// kChecksumFileSuffix.
std::string ChecksumFile::UnfinishedHead(const std::string& path, const std::string& firstPiece) {
    return std::string(kIncompleteMark) + "\n" + std::string(kFirstPieceMark) +
           EscapedName(FileNameOf(firstPiece)) + "\n" +
           Format({{std::string(kUnfinishedDigest), FileNameOf(path)}});
}

// One pass over the original characters, so the backslashes it adds are not escaped again.
std::string EscapedName(const std::string& name) {
    if (!NeedsEscape(name))
        return name;
    std::string text;
    for (const char c : name) {
        if (c == '\\')
            text += "\\\\";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else
            text += c;
    }
    return text;
}

bool IsNameInFolder(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

namespace {

// The lines of text; with toFirstBad, those before the first line that is none
// (a split stopped while it appended one), else nullopt for any such line.
std::optional<std::vector<ChecksumEntry>> ParseLines(const std::string& text, bool toFirstBad) {
    std::vector<ChecksumEntry> entries;
    std::string_view rest(text);
    while (!rest.empty()) {
        const auto newline = rest.find('\n');
        std::string_view line = rest.substr(0, newline);
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
        // A last line without its newline may be cut inside the name and still parse, as "x.01"
        // from "x.012", so it is dropped untested.
        if (toFirstBad && newline == std::string_view::npos)
            break;
        // Done before the blank test, so that a line holding only a carriage return counts as
        // blank.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        std::optional<ChecksumEntry> entry = ParseLine(line);
        if (!entry) {
            if (toFirstBad)
                break;
            return std::nullopt;
        }
        entries.push_back(std::move(*entry));
    }
    return entries;
}

// The text after a comment line's mark; nullopt when no line starts with it.
std::optional<std::string_view> CommentAfter(std::string_view text, std::string_view mark) {
    // The first line with the mark wins. The result is a view into text, which must outlive it,
    // and is empty when nothing follows the mark.
    for (std::size_t at = 0; at < text.size();) {
        const auto newline = text.find('\n', at);
        const std::string_view line = text.substr(
            at, newline == std::string_view::npos ? std::string_view::npos : newline - at);
        if (line.starts_with(mark)) {
            std::string_view after = line.substr(mark.size());
            if (!after.empty() && after.back() == '\r')
                after.remove_suffix(1);
            return after;
        }
        if (newline == std::string_view::npos)
            break;
        at = newline + 1;
    }
    return std::nullopt;
}

} // namespace

Expected<std::vector<ChecksumEntry>> ParseChecksumLines(const std::string& text,
                                                        const std::string& path) {
    // Strict whatever the comments say: the marks are not looked at here, and a text of comments
    // alone is refused.
    std::optional<std::vector<ChecksumEntry>> entries = ParseLines(text, /*toFirstBad=*/false);
    if (!entries || entries->empty())
        return FileError{FileFault::NotChecksumFile, 0, path};
    return std::move(*entries);
}

Expected<ChecksumFile> ReadChecksumFile(FileSystem& files, const std::string& path) {
    Expected<FileHandle> file = OpenNamedFile(files, path);
    if (!file)
        return file.Error();
    std::string text;
    char buffer[65536];
    for (;;) {
        const std::int64_t n = files.Read(*file, buffer, sizeof buffer);
        if (n < 0)
            return SystemError(path, errno);
        if (n == 0)
            break;
        // Tested before appending, so the text held never exceeds the limit; a file of exactly the
        // limit is accepted.
        if (static_cast<std::int64_t>(text.size()) + n > kChecksumFileSizeLimit)
            return FileError{FileFault::TooBig, 0, path};
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return ParseChecksumText(text, path);
}

Expected<ChecksumFile> ParseChecksumText(const std::string& text, const std::string& path) {
    // Has to be known before the lines are parsed, since it decides whether a bad line ends the
    // list or refuses the file.
    bool incomplete = CommentAfter(text, kIncompleteMark).has_value();
    std::optional<std::vector<ChecksumEntry>> entries = ParseLines(text, incomplete);
    const FileError notChecksums{FileFault::NotChecksumFile, 0, path};
    if (!entries)
        return notChecksums;
    // The line sha256sum -c fails on marks an unfinished split, even alone.
    const auto unfinished = std::remove_if(entries->begin(), entries->end(), IsUnfinishedLine);
    // Compared before the erase, which invalidates the iterator. A file without the mark thus
    // still counts as incomplete, though its lines were parsed strictly.
    incomplete = incomplete || unfinished != entries->end();
    entries->erase(unfinished, entries->end());
    // The whole file's line given as a comment counts as the last line.
    if (const auto whole = CommentAfter(text, kWholeFileMark); whole && !incomplete)
        if (std::optional<ChecksumEntry> entry = ParseLine(*whole))
            entries->push_back(std::move(*entry));
    const bool goesOn = CommentAfter(text, kGoesOnMark).has_value();
    // Stays empty when the name has a bad escape, which counts as no name given.
    std::string firstPiece;
    if (const auto named = CommentAfter(text, kFirstPieceMark); named && (incomplete || goesOn))
        firstPiece = Unescape(*named).value_or(std::string());
    // A split stopped inside its first piece has no lines left but does name that piece, so it is
    // accepted.
    if (entries->empty() && firstPiece.empty())
        return notChecksums;
    return ChecksumFile(path, std::move(*entries), incomplete, firstPiece, goesOn);
}

Expected<void> WriteChecksumFile(FileSystem& files, const std::string& path,
                                 const std::vector<ChecksumEntry>& entries, bool incomplete) {
    // Every entry is written as an ordinary line, the whole file's too; placed last, it is
    // recognised again on reading.
    if (files.ReplaceAtomically(path, ChecksumFile::Format(entries, incomplete)))
        return {};
    return SystemError(path, errno);
}

} // namespace zarvok
