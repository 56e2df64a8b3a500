#include "engine/series/KnownSeries.h"

#include "engine/checksums/Sha256.h"
#include "engine/copy/SourceFile.h"
#include "engine/recovery/Hashes.h"
#include "engine/recovery/Recovery.h"
#include "engine/series/PieceNames.h"
#include "engine/series/SeriesRecovery.h"
#include "platform/PathNames.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <set>

namespace zarvok {

namespace {

// Checksum files a folder is searched for when none has the series' own name.
constexpr std::size_t kChecksumFilesTried = 32;

bool SameNaming(const PieceNaming& a, const PieceNaming& b) {
    return a.stem == b.stem && a.alphabet == b.alphabet;
}

std::string ListFolderNames(FileSystem& files, const std::string& folder,
                            std::vector<std::string>& names) {
    if (!files.ListFolder(folder, names))
        return folder;
    std::sort(names.begin(), names.end());
    return {};
}

// The series of naming in folder; none of its pieces there is no error here.
Series SeriesOf(FileSystem& files, const std::string& folder, const PieceNaming& naming,
                const std::vector<std::string>& names) {
    Expected<Series> found = SeriesOfNaming(files, folder, naming, names);
    if (found)
        return std::move(*found);
    Series empty;
    empty.stem = FolderPrefixOf(InFolder(folder, naming.stem));
    empty.stem += naming.stem;
    empty.naming = naming;
    return empty;
}

// The checksum file of the series: the one named after the file it rebuilds,
// else one of the folder's that lists its pieces.
void AttachChecksumFile(FileSystem& files, const std::vector<std::string>& names,
                        KnownSeries& known) {
    const std::string folder = known.Folder();
    std::vector<std::string> tried;
    if (const auto rebuilt = RebuiltFileNameOfStem(known.series.stem)) {
        const std::string own = *rebuilt + std::string(kChecksumFileSuffix);
        if (files.Status(own)) {
            Expected<ChecksumFile> read = ReadChecksumFile(files, own);
            if (read && read->HasPieces() && SameNaming(read->Naming(), known.Naming())) {
                known.checksums = std::move(*read);
                return;
            }
            if (!read) {
                known.checksumsUnusable = read.Error();
                return;
            }
            tried.push_back(FileNameOf(own));
        }
    }
    std::size_t count = 0;
    for (const std::string& name : names) {
        if (!IsChecksumFileName(name) || std::find(tried.begin(), tried.end(), name) != tried.end())
            continue;
        if (++count > kChecksumFilesTried)
            break;
        Expected<ChecksumFile> read = ReadChecksumFile(files, InFolder(folder, name));
        if (read && read->HasPieces() && SameNaming(read->Naming(), known.Naming())) {
            known.checksums = std::move(*read);
            return;
        }
    }
}

// With a checksum file: its pieces are the series, those past its last stale.
void ApplyChecksums(KnownSeries& known) {
    Series& series = known.series;
    if (!known.checksums) {
        known.lastNumber = series.numbers.empty() ? series.naming.first : series.numbers.back();
        if (series.numbers.empty())
            series.missing = {{series.naming.first, series.naming.first}};
        return;
    }
    // The checksum file's own naming (width, first number) is the authority.
    series.naming = known.checksums->Naming();
    const long long last = known.checksums->LastPieceNumber().value_or(series.naming.first);
    known.lastNumber = last;
    std::vector<std::string> pieces;
    std::vector<long long> numbers;
    std::set<long long> present;
    for (std::size_t i = 0; i < series.pieces.size(); ++i) {
        const auto number = series.naming.NumberOf(FileNameOf(series.pieces[i]));
        if (!number || *number > last) {
            known.stale.push_back(series.pieces[i]);
            continue;
        }
        pieces.push_back(series.pieces[i]);
        numbers.push_back(*number);
        present.insert(*number);
    }
    std::vector<NumberRun> missing;
    for (const ChecksumEntry* entry : known.checksums->Pieces()) {
        const long long number = *series.naming.NumberOf(entry->name);
        if (present.count(number) == 0)
            missing.push_back({number, number});
    }
    series.pieces = std::move(pieces);
    series.numbers = std::move(numbers);
    series.missing = Coalesced(std::move(missing));
}

Expected<KnownSeries> Complete(FileSystem& files, const std::string& folder,
                               const PieceNaming& naming, const std::vector<std::string>& names,
                               std::optional<ChecksumFile> named = std::nullopt) {
    KnownSeries known;
    known.series = SeriesOf(files, folder, named ? named->Naming() : naming, names);
    if (named)
        known.checksums = std::move(named);
    else
        AttachChecksumFile(files, names, known);
    ApplyChecksums(known);
    return known;
}

// The naming most of the set's files share.
std::optional<PieceNaming> NamingOfSet(const recovery::RecoverySet& set) {
    std::vector<std::string> names;
    for (const recovery::SetFile& file : set.files)
        if (IsNameInFolder(file.description.name))
            names.push_back(file.description.name);
    std::optional<PieceNaming> best;
    std::size_t bestCount = 0;
    for (const std::string& name : names) {
        const auto naming = NamingOf(name, names);
        if (!naming)
            continue;
        const auto count = static_cast<std::size_t>(std::count_if(
            names.begin(), names.end(), [&](const std::string& n) { return naming->NumberOf(n); }));
        if (count > bestCount)
            best = naming, bestCount = count;
        if (bestCount * 2 > names.size())
            break;
    }
    return best;
}

// Every number from the first to the last that has no piece, as runs.
void RecountMissing(KnownSeries& known) {
    Series& series = known.series;
    std::vector<std::pair<long long, std::string>> present;
    for (std::size_t i = 0; i < series.pieces.size(); ++i)
        present.emplace_back(series.numbers[i], series.pieces[i]);
    std::sort(present.begin(), present.end());
    series.pieces.clear();
    series.numbers.clear();
    std::vector<NumberRun> missing;
    long long previous = series.naming.first - 1;
    for (auto& [number, path] : present) {
        if (number - previous > 1)
            missing.push_back({previous + 1, number - 1});
        series.numbers.push_back(number);
        series.pieces.push_back(std::move(path));
        previous = number;
    }
    if (known.lastNumber > previous)
        missing.push_back({previous + 1, known.lastNumber});
    series.missing = Coalesced(std::move(missing));
}

bool IsMissing(const KnownSeries& known, long long number) {
    for (const NumberRun& run : known.series.missing)
        if (number >= run.first && number <= run.last)
            return true;
    return false;
}

// Pieces of the same names in the other folders the user named.
void GatherFrom(FileSystem& files, const std::vector<std::string>& folders, KnownSeries& known) {
    for (const std::string& folder : folders) {
        std::vector<std::string> names;
        if (!files.ListFolder(folder, names))
            continue;
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const auto number = known.Naming().NumberOf(name);
            if (!number || !IsMissing(known, *number))
                continue;
            const std::string path = InFolder(folder, name);
            const auto status = files.Status(path, FollowLinks::Yes);
            if (!status || status->kind != FileKind::Regular)
                continue;
            known.series.pieces.push_back(path);
            known.series.numbers.push_back(*number);
            known.ExtendTo(*number);
            RecountMissing(known);
        }
    }
}

// Each regular file of the folders that could be a missing piece under another
// name: no piece of any series there, no checksum or recovery file, not the
// whole file, not empty and no larger than a piece. Looked at, not opened, so
// links, FIFOs and devices are passed by. take returns false to stop.
void ForEachRenameCandidate(FileSystem& files, const std::vector<std::string>& folders,
                            const KnownSeries& known,
                            const std::function<bool(const std::string&, std::int64_t)>& take) {
    std::int64_t pieceSize = -1;
    for (const std::string& piece : known.series.pieces)
        if (const auto status = files.Status(piece, FollowLinks::Yes))
            pieceSize = std::max(pieceSize, status->size);
    const ChecksumEntry* whole = known.checksums ? known.checksums->Whole() : nullptr;
    for (const std::string& folder : folders) {
        std::vector<std::string> names;
        if (!files.ListFolder(folder, names))
            continue;
        std::sort(names.begin(), names.end());
        // Files some series claims are that series' pieces, not this one's.
        const std::vector<PieceNaming> claimed = SeriesInFolder(names);
        for (const std::string& name : names) {
            if (std::any_of(claimed.begin(), claimed.end(),
                            [&](const PieceNaming& naming) { return naming.NumberOf(name); }) ||
                known.Naming().NumberOf(name))
                continue;
            if (IsChecksumFileName(name) || IsRecoveryFileName(name) ||
                (whole && whole->name == name))
                continue;
            const std::string path = InFolder(folder, name);
            const auto status = files.Status(path);
            if (!status || status->kind != FileKind::Regular || status->size == 0 ||
                (pieceSize >= 0 && status->size > pieceSize))
                continue;
            if (!take(path, status->size))
                return;
        }
    }
}

std::optional<recovery::Md5Digest> Md5OfFile(FileSystem& files, const std::string& path) {
    Expected<FileHandle> file = OpenNamedFile(files, path);
    if (!file)
        return std::nullopt;
    recovery::Md5 md5;
    std::vector<unsigned char> buffer(std::size_t{1} << 20);
    for (;;) {
        const std::int64_t n = files.Read(*file, buffer.data(), buffer.size());
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        md5.Update(buffer.data(), static_cast<std::size_t>(n));
    }
    return md5.Final();
}

void AddRenamed(KnownSeries& known, long long number, const std::string& path) {
    known.renamed.push_back({known.series.PieceName(number), path});
    known.series.pieces.push_back(path);
    known.series.numbers.push_back(number);
    known.ExtendTo(number);
    RecountMissing(known);
}

// Pieces still missing, looked for by content among the folders' other files,
// each candidate hashed once: against the checksum file's lines, else against
// the recovery set's descriptions (length, then MD5).
void FindRenamed(FileSystem& files, std::vector<std::string> folders, KnownSeries& known) {
    if (known.series.missing.empty())
        return;
    folders.insert(folders.begin(), known.Folder());
    if (known.checksums) {
        std::map<std::string, long long> wanted; // digest -> number
        for (const ChecksumEntry* entry : known.checksums->Pieces()) {
            const long long number = *known.Naming().NumberOf(entry->name);
            if (IsMissing(known, number))
                wanted.emplace(entry->hexDigest, number);
        }
        ForEachRenameCandidate(files, folders, known, [&](const std::string& path, std::int64_t) {
            const Expected<std::string> digest = HashNamedFile(files, path);
            if (const auto match = digest ? wanted.find(*digest) : wanted.end();
                match != wanted.end()) {
                AddRenamed(known, match->second, path);
                wanted.erase(match);
            }
            return !wanted.empty();
        });
        return;
    }
    const FoundRecovery found = FindSeriesRecovery(files, known);
    if (!found.recovery)
        return;
    const SeriesRecovery& recovery = *found.recovery;
    std::map<std::pair<std::uint64_t, recovery::Md5Digest>, long long> wanted;
    std::set<std::uint64_t> lengths;
    for (std::size_t i = 0; i < recovery.set.files.size(); ++i) {
        const auto& number = recovery.numbers[i];
        if (!number || (known.HasNumber(*number) && !IsMissing(known, *number)))
            continue;
        const auto& description = recovery.set.files[i].description;
        wanted.emplace(std::pair{description.length, description.md5}, *number);
        lengths.insert(description.length);
    }
    if (wanted.empty())
        return;
    ForEachRenameCandidate(files, folders, known, [&](const std::string& path, std::int64_t size) {
        if (lengths.count(static_cast<std::uint64_t>(size)) == 0)
            return true;
        const auto md5 = Md5OfFile(files, path);
        if (const auto match =
                md5 ? wanted.find({static_cast<std::uint64_t>(size), *md5}) : wanted.end();
            match != wanted.end()) {
            AddRenamed(known, match->second, path);
            wanted.erase(match);
        }
        return !wanted.empty();
    });
}

Expected<KnownSeries> FromFolder(FileSystem& files, const std::string& folder) {
    std::vector<std::string> names;
    if (const std::string failed = ListFolderNames(files, folder, names); !failed.empty())
        return SystemError(folder, errno);
    const std::vector<PieceNaming> found = SeriesInFolder(names);
    if (found.empty())
        return FileError{FileFault::NoSeriesInFolder, 0, folder};
    if (found.size() > 1) {
        std::string list;
        for (const PieceNaming& naming : found)
            list += (list.empty() ? "" : ", ") + InFolder(folder, naming.NameOf(naming.first));
        return FileError{FileFault::SeveralSeries, 0, list};
    }
    return Complete(files, folder, found.front(), names);
}

} // namespace

void KnownSeries::ExtendTo(long long number) {
    if (checksums || number <= lastNumber)
        return;
    if (series.numbers.empty())
        series.missing = {{series.naming.first, number}};
    else
        series.missing.push_back({lastNumber + 1, number});
    series.missing = Coalesced(std::move(series.missing));
    lastNumber = number;
}

void KnownSeries::AddPiece(long long number, const std::string& path) {
    for (std::size_t i = 0; i < series.numbers.size(); ++i)
        if (series.numbers[i] == number) {
            series.pieces[i] = path;
            return;
        }
    series.pieces.push_back(path);
    series.numbers.push_back(number);
    RecountMissing(*this);
}

std::string KnownSeries::Folder() const {
    return DirectoryOf(series.stem + "x");
}

std::string KnownSeries::PathOf(long long number) const {
    for (std::size_t i = 0; i < series.numbers.size(); ++i)
        if (series.numbers[i] == number)
            return series.pieces[i];
    return series.PieceName(number);
}

bool KnownSeries::IsPiece(const std::string& fileName) const {
    const auto number = series.naming.NumberOf(fileName);
    return number && HasNumber(*number);
}

std::optional<std::string> KnownSeries::OutputName() const {
    if (const ChecksumEntry* whole = checksums ? checksums->Whole() : nullptr;
        whole && IsNameInFolder(whole->name))
        return InFolder(Folder(), whole->name);
    return RebuiltFileNameOfStem(series.stem);
}

std::vector<PieceNaming> SeriesInFolder(const std::vector<std::string>& names) {
    // Candidate stems first, cheaply: the name less its digits, or less two
    // letters (coreutils' default); then the naming each stands for.
    std::map<std::pair<std::string, bool>, std::vector<const std::string*>> groups;
    for (const std::string& name : names) {
        if (IsChecksumFileName(name) || IsRecoveryFileName(name))
            continue;
        std::size_t digits = 0;
        while (digits < name.size() && name[name.size() - 1 - digits] >= '0' &&
               name[name.size() - 1 - digits] <= '9')
            ++digits;
        if (digits >= 2)
            groups[{name.substr(0, name.size() - digits), true}].push_back(&name);
        else if (name.size() > 2 && std::all_of(name.end() - 2, name.end(),
                                                [](char c) { return c >= 'a' && c <= 'z'; }))
            groups[{name.substr(0, name.size() - 2), false}].push_back(&name);
    }
    std::vector<PieceNaming> found;
    for (const auto& [key, members] : groups) {
        const std::optional<PieceNaming> naming = NamingOf(*members.front(), names);
        if (!naming || std::any_of(found.begin(), found.end(), [&](const PieceNaming& other) {
                return SameNaming(other, *naming);
            }))
            continue;
        const auto count = std::count_if(names.begin(), names.end(), [&](const std::string& name) {
            return naming->NumberOf(name).has_value();
        });
        const bool firstOfOurs = naming->alphabet == PieceNaming::Alphabet::Digits &&
                                 naming->width >= 3 &&
                                 naming->NumberOf(*members.front()) == naming->first;
        if (count >= 2 || firstOfOurs)
            found.push_back(*naming);
    }
    return found;
}

namespace {

Expected<KnownSeries> KnowNamed(FileSystem& files, const std::vector<std::string>& named) {
    if (named.empty())
        return FileError{FileFault::NoSeriesInFolder, 0, "."};
    const std::string& first = named.front();
    if (named.size() == 1) {
        if (const auto status = files.Status(first, FollowLinks::Yes);
            status && status->kind == FileKind::Folder)
            return FromFolder(files, first);
    }
    if (!IsChecksumFileName(first) && !IsRecoveryFileName(first) &&
        !MayBePieceName(FileNameOf(first)))
        return FileError{FileFault::NotAPieceName, 0, first};
    const std::string folder = DirectoryOf(first);
    std::vector<std::string> names;
    if (!files.ListFolder(folder, names))
        return SystemError(folder, errno);
    std::sort(names.begin(), names.end());

    if (named.size() == 1 && IsChecksumFileName(first)) {
        Expected<ChecksumFile> checksums = ReadChecksumFile(files, first);
        if (!checksums)
            return checksums.Error();
        if (!checksums->HasPieces())
            return FileError{FileFault::NotChecksumFile, 0, first};
        const PieceNaming naming = checksums->Naming();
        return Complete(files, folder, naming, names, std::move(*checksums));
    }
    if (named.size() == 1 && IsRecoveryFileName(first)) {
        const std::vector<std::string> paths = recovery::RecoveryFilesBeside(first, &files);
        if (paths.empty())
            return SystemError(first, ENOENT);
        recovery::RecoverySet set;
        if (recovery::LoadRecoverySet(paths, set, &files))
            return FileError{FileFault::NotAPieceName, 0, first};
        const std::optional<PieceNaming> naming = NamingOfSet(set);
        if (!naming)
            return FileError{FileFault::NotAPieceName, 0, first};
        Expected<KnownSeries> known = Complete(files, folder, *naming, names);
        if (known) {
            known->recoveryNamed = first;
            for (const recovery::SetFile& file : set.files)
                if (const auto number = naming->NumberOf(file.description.name))
                    known->ExtendTo(*number);
        }
        return known;
    }

    const std::optional<PieceNaming> naming = NamingOf(FileNameOf(first), names);
    if (!naming)
        return FileError{FileFault::NotAPieceName, 0, first};
    for (const std::string& other : named)
        if (DirectoryOf(other) != folder || !naming->NumberOf(FileNameOf(other)))
            return FileError{FileFault::NotOneSeries, 0, other};
    Expected<KnownSeries> known = Complete(files, folder, *naming, names);
    if (known)
        for (const std::string& piece : named)
            known->ExtendTo(*known->Naming().NumberOf(FileNameOf(piece)));
    return known;
}

} // namespace

Expected<KnownSeries> KnowSeries(FileSystem& files, const std::vector<std::string>& named,
                                 const std::vector<std::string>& fromFolders) {
    Expected<KnownSeries> known = KnowNamed(files, named);
    if (!known)
        return known;
    GatherFrom(files, fromFolders, *known);
    FindRenamed(files, fromFolders, *known);
    return known;
}

std::optional<SeriesNames> ListedSeries(FileSystem& files, const std::vector<std::string>& items) {
    const auto key = [](const std::string& path) {
        return InFolder(DirectoryOf(path), FileNameOf(path));
    };
    std::set<std::string> listed;
    for (const std::string& item : items)
        listed.insert(key(item));
    if (items.size() < 2 || listed.size() != items.size())
        return std::nullopt;
    for (const std::string& item : items)
        if (IsChecksumFileName(item) || IsRecoveryFileName(item))
            return std::nullopt;
    // The items by folder, in the order the folders first come.
    std::vector<std::pair<std::string, std::vector<std::string>>> byFolder;
    for (const std::string& item : items) {
        const std::string folder = DirectoryOf(item);
        auto at = std::find_if(byFolder.begin(), byFolder.end(),
                               [&](const auto& group) { return group.first == folder; });
        if (at == byFolder.end())
            at = byFolder.insert(byFolder.end(), {folder, {}});
        at->second.push_back(item);
    }
    // Known from the folder that holds the checksum file, when one does.
    std::optional<SeriesNames> chosen;
    std::optional<KnownSeries> chosenKnown;
    for (const auto& [folder, named] : byFolder) {
        SeriesNames names{named, {}};
        for (const auto& other : byFolder)
            if (other.first != folder)
                names.from.push_back(other.first);
        Expected<KnownSeries> known = KnowSeries(files, names.named, names.from);
        if (!known)
            return std::nullopt;
        const bool proven = known->checksums.has_value();
        if (!chosen || proven) {
            chosen = std::move(names);
            chosenKnown = std::move(*known);
        }
        if (proven)
            break;
    }
    const KnownSeries& known = *chosenKnown;
    if (!known.stale.empty())
        return std::nullopt;
    for (const std::string& item : items) {
        const auto number = known.Naming().NumberOf(FileNameOf(item));
        if (!number || !known.HasNumber(*number))
            return std::nullopt;
        // Listed from a folder other than the one the piece was found in.
        if (std::count(known.series.numbers.begin(), known.series.numbers.end(), *number) &&
            key(known.PathOf(*number)) != key(item))
            return std::nullopt;
    }
    // Pieces found by their content need not be listed: the join names them.
    std::set<std::string> foundByContent;
    for (const KnownSeries::Renamed& renamed : known.renamed)
        foundByContent.insert(key(renamed.file));
    for (const std::string& piece : known.series.pieces)
        if (listed.count(key(piece)) == 0 && foundByContent.count(key(piece)) == 0)
            return std::nullopt;
    return chosen;
}

std::optional<std::string> SizeRuleBreaker(FileSystem& files, const KnownSeries& known) {
    if (known.checksums || known.series.pieces.size() < 2)
        return std::nullopt;
    const auto& pieces = known.series.pieces;
    std::vector<std::int64_t> sizes;
    for (const std::string& piece : pieces) {
        const auto status = files.Status(piece, FollowLinks::Yes);
        sizes.push_back(status ? status->size : -1);
    }
    // The size most pieces but the last share is the piece size; of two as
    // common, the larger (a piece cut short is smaller).
    std::map<std::int64_t, std::size_t> counts;
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i)
        ++counts[sizes[i]];
    const std::int64_t pieceSize =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second || (a.second == b.second && a.first < b.first);
        })->first;
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i)
        if (sizes[i] != pieceSize)
            return pieces[i];
    if (sizes.back() > pieceSize)
        return pieces.back();
    return std::nullopt;
}

} // namespace zarvok
