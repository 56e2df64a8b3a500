/*
 * Recognises the checksum and recovery files that belong to a series, so that they can be told
 * from its pieces and from an output about to replace them. SeriesOwnFileAmong and PiecesAmong
 * judge by names alone, while SeriesOwnFileAt asks the file system whether two paths are the same
 * file.
 */
#include "engine/series/SeriesOwnFiles.h"

#include "engine/series/PieceNames.h"
#include "engine/series/SeriesRecovery.h"
#include "platform/PathNames.h"

#include <cctype>
#include <string_view>
#include <vector>

namespace zarvok {

namespace {

bool IsSeriesFileName(const std::string& name) {
    return IsChecksumFileName(name) || IsRecoveryFileName(name);
}

} // namespace

// "report.doc" of report.doc.sha256, report.doc.disk2.sha256, report.doc.par2
// and report.doc.vol3+2.par2: the file the series rebuilds.
std::string RebuiltNameOfSeriesFile(std::string name) {
    const std::string_view marks[] = {".disk", ".vol"};
    // The name must hold a '.', since resize throws on npos. The first cut takes the extension:
    // report.doc.vol3+2.par2 becomes report.doc.vol3+2, and the loop then drops ".vol3+2". The
    // digit test keeps a name such as report.volume whole.
    name.resize(name.rfind('.'));
    if (const auto dot = name.rfind('.'); dot != std::string::npos)
        for (const std::string_view mark : marks)
            if (std::string_view(name).substr(dot).starts_with(mark) &&
                dot + mark.size() < name.size() &&
                std::isdigit(static_cast<unsigned char>(name[dot + mark.size()])))
                name.resize(dot);
    return name;
}

std::optional<std::string> SeriesOwnFileAmong(const std::vector<std::string>& items) {
    for (const std::string& item : items) {
        if (!IsSeriesFileName(item))
            continue;
        // Both sides of the comparison are put together by InFolder from a folder and a file name,
        // so they are spelled by the same rule.
        const std::string rebuilt =
            InFolder(DirectoryOf(item), RebuiltNameOfSeriesFile(FileNameOf(item)));
        // Given report$doc.001 and report.doc.sha256, both lead to report.doc and the checksum
        // file is returned. Without a piece of the same series in the list, a checksum file is an
        // ordinary item.
        for (const std::string& other : items)
            if (const auto of = RebuiltFileName(other);
                of && !IsSeriesFileName(other) &&
                InFolder(DirectoryOf(*of), FileNameOf(*of)) == rebuilt)
                return item;
    }
    return std::nullopt;
}

std::vector<std::string> PiecesAmong(const std::vector<std::string>& named) {
    std::vector<std::string> pieces;
    for (const std::string& name : named)
        if (!IsSeriesFileName(name))
            pieces.push_back(name);
    // A list holding nothing but series files comes back whole, so a series can be named by its
    // checksum file alone.
    return pieces.empty() || named.size() < 2 ? named : pieces;
}

std::optional<std::string> SeriesOwnFileAt(FileSystem& files, const KnownSeries& known,
                                           const std::string& output) {
    // No identity means there is no file to compare with, and the search for recovery files is
    // skipped.
    const auto target = files.Identity(output);
    if (!target)
        return std::nullopt;
    std::vector<std::string> own;
    if (known.checksums)
        own.push_back(known.checksums->Path());
    if (!known.recoveryNamed.empty())
        own.push_back(known.recoveryNamed);
    // Read only when a file is there to be replaced: a new output needs none of this.
    const FoundRecovery found = FindSeriesRecovery(files, known);
    if (found.recovery)
        own.insert(own.end(), found.recovery->files.begin(), found.recovery->files.end());
    // Comparing identities instead of paths finds the file even when output spells its path
    // differently.
    for (const std::string& file : own)
        if (files.Identity(file) == target)
            return file;
    return std::nullopt;
}

} // namespace zarvok
