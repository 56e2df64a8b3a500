/*
 * Finds the PAR 2.0 files that belong to a piece, loads them and checks the files they protect.
 * FindSeriesRecovery picks the paths and Load turns them into a SeriesRecovery.
 * CheckSeriesRecovery then fills its check member, which BadFiles and BlocksShort read, so it has
 * to run before them. RecoveryProgress ties the long reads to the observer, for progress and
 * cancelling.
 */
#include "engine/SeriesRecovery.h"

#include "engine/EngineTexts.h"
#include "engine/PieceNames.h"
#include "engine/RecoveryTexts.h"
#include "engine/Sizes.h"
#include "platform/PathNames.h"

#include <algorithm>
#include <set>

namespace zarvok {

namespace {

bool EndsWith(const std::string& text, const std::string& tail) {
    // The length test comes first: for a shorter text the subtraction would wrap round and compare
    // would throw.
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Pieces by number, other names after them by name.
bool PieceOrder(const std::string& a, const std::string& b) {
    // Within one stem the numbers are compared, not the text, so x.999 comes before x.1000, which
    // plain string order would reverse.
    const auto stemA = SeriesStem(a);
    const auto stemB = SeriesStem(b);
    if (stemA && stemB && *stemA == *stemB)
        return *PieceNumber(std::string_view(a).substr(stemA->size())) <
               *PieceNumber(std::string_view(b).substr(stemB->size()));
    if (stemA.has_value() != stemB.has_value())
        return stemA.has_value();
    return a < b;
}

// Loads the set of paths; an error text when they hold none that is usable.
FoundRecovery Load(FileSystem& files, std::vector<std::string> paths) {
    // paths must hold at least one entry: the first gives the folder and stands in where the error
    // names no file. FindSeriesRecovery tests for that before it calls.
    FoundRecovery found;
    SeriesRecovery recovery;
    // Names as the user gave them: the folder listing's "./" goes.
    for (std::string& path : paths)
        if (path.rfind("./", 0) == 0)
            path.erase(0, 2);
    recovery.files = paths;
    recovery.folder = DirectoryOf(paths.front());
    if (const recovery::Error error = recovery::LoadRecoverySet(paths, recovery.set, &files)) {
        found.unusable =
            texts::CannotUseRecoveryText() +
            texts::DescribeRecovery(error.file.empty()
                                        ? recovery::Error{error.code, error.sysError, paths.front()}
                                        : error);
        return found;
    }
    found.recovery = std::move(recovery);
    return found;
}

} // namespace

bool IsRecoveryFileName(const std::string& path) {
    return EndsWith(path, ".par2");
}

std::optional<std::size_t> SeriesRecovery::IndexOf(const std::string& fileName) const {
    for (std::size_t i = 0; i < set.files.size(); ++i)
        if (set.files[i].description.name == fileName)
            return i;
    return std::nullopt;
}

std::vector<std::string> SeriesRecovery::FileNames() const {
    std::vector<std::string> names;
    for (const recovery::SetFile& file : set.files)
        names.push_back(file.description.name);
    std::sort(names.begin(), names.end(), PieceOrder);
    return names;
}

std::vector<std::string> SeriesRecovery::BadFiles() const {
    std::vector<std::string> names;
    // The two lists match by index, and the loop stops at the end of the shorter.
    for (std::size_t i = 0; i < check.files.size() && i < set.files.size(); ++i)
        if (check.files[i].status != recovery::FileStatus::Intact)
            names.push_back(set.files[i].description.name);
    std::sort(names.begin(), names.end(), PieceOrder);
    return names;
}

std::uint32_t SeriesRecovery::BlocksShort() const {
    // The subtraction is made only for a set that cannot be repaired: 12 blocks needed and 9
    // available give 3.
    return check.Repairable() ? 0 : check.blocksNeeded - check.blocksAvailable;
}

FoundRecovery FindSeriesRecovery(FileSystem& files, const std::string& pieceOrPar2) {
    if (IsRecoveryFileName(pieceOrPar2)) {
        const std::vector<std::string> paths = recovery::RecoveryFilesBeside(pieceOrPar2, &files);
        if (paths.empty())
            return {std::nullopt,
                    texts::NoRecoveryFilesText() + texts::NameAndReason(pieceOrPar2, ENOENT)};
        return Load(files, paths);
    }
    const std::string checksumFile = ChecksumFileNameFor(pieceOrPar2);
    if (checksumFile.empty())
        return {};
    const std::string base = checksumFile.substr(0, checksumFile.size() - 7); // less ".sha256"
    // A set under the series' own name settles the search: what Load returns goes back even if the
    // set is unusable or does not list the piece. The search further down passes over such sets.
    if (const auto paths = recovery::RecoveryFilesBeside(base + ".par2", &files); !paths.empty())
        return Load(files, paths);

    // Another client's files under another name: the first set that lists the piece.
    const std::string folder = DirectoryOf(pieceOrPar2);
    std::vector<std::string> names;
    if (!files.ListFolder(folder.empty() ? "." : folder, names))
        return {};
    // Sorting makes the first match independent of the order in which the folder is listed.
    std::sort(names.begin(), names.end());
    std::set<std::string> tried;
    for (const std::string& name : names) {
        if (!IsRecoveryFileName(name))
            continue;
        const std::vector<std::string> paths =
            recovery::RecoveryFilesBeside(InFolder(folder, name), &files);
        // Several files of one set can lead to the same first path; tried keeps that set from
        // being loaded again for each of them.
        if (paths.empty() || !tried.insert(paths.front()).second)
            continue;
        FoundRecovery found = Load(files, paths);
        if (found.recovery && found.recovery->Lists(FileNameOf(pieceOrPar2)))
            return found;
    }
    return {};
}

// Both callbacks hold references, so observer and pump must outlive the returned object. Each
// report also pumps events, and its amounts are rounded down to whole blocks.
recovery::Progress RecoveryProgress(JobObserver& observer, EventPump& pump) {
    return {[&observer, &pump](std::int64_t done, std::int64_t total) {
                observer.Progress(done / kBlock, total / kBlock);
                pump.Pump();
            },
            [&observer] { return observer.CancelRequested(); }};
}

std::optional<std::string> CheckSeriesRecovery(FileSystem& files, SeriesRecovery& recovery,
                                               JobObserver& observer, EventPump& pump) {
    const recovery::Error error = recovery::CheckFiles(
        recovery.set, recovery.folder, recovery.check, RecoveryProgress(observer, pump), &files);
    // A cancel has to be caught before the general test, which would give it an error text.
    // Callers must tell the empty string from nullopt, which means the check ran to its end.
    if (error.code == recovery::ErrorCode::Cancelled)
        return std::string();
    if (error)
        return texts::CannotUseRecoveryText() + texts::DescribeRecovery(error);
    return std::nullopt;
}

} // namespace zarvok
