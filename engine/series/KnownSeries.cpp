#include "engine/series/KnownSeries.h"

#include "engine/checksums/Sha256.h"
#include "engine/copy/SourceFile.h"
#include "engine/recovery/Hashes.h"
#include "engine/recovery/Recovery.h"
#include "engine/series/PieceNames.h"
#include "engine/series/SeriesOwnFiles.h"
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

// The names of a sorted list that start with prefix.
std::pair<std::vector<std::string>::const_iterator, std::vector<std::string>::const_iterator>
WithPrefix(const std::vector<std::string>& sorted, const std::string& prefix) {
    const auto first = std::lower_bound(sorted.begin(), sorted.end(), prefix);
    const auto last = std::find_if(first, sorted.end(), [&](const std::string& name) {
        return name.compare(0, prefix.size(), prefix) != 0;
    });
    return {first, last};
}

// The names of folder, sorted; empty when it cannot be listed.
std::vector<std::string> SortedNames(FileSystem& files, const std::string& folder) {
    std::vector<std::string> names;
    if (!files.ListFolder(folder, names))
        names.clear();
    std::sort(names.begin(), names.end());
    return names;
}

// The checksum file of the series: the one named after the file it rebuilds,
// else one that lists its pieces; in the series' folder first, then in the
// other folders named. One that lists no piece but has a line for the file
// the series rebuilds (sha256sum f.bin > f.bin.sha256) is kept for that line.
void AttachChecksumFile(FileSystem& files, const std::vector<std::string>& names,
                        KnownSeries& known) {
    std::vector<std::string> folders{known.Folder()};
    folders.insert(folders.end(), known.fromFolders.begin(), known.fromFolders.end());
    const auto rebuilt = RebuiltFileNameOfStem(known.series.stem);
    const std::string rebuiltName = rebuilt ? FileNameOf(*rebuilt) : std::string();
    std::set<std::string> tried;
    // True when the search is over: the series' checksum file, or one of its
    // name that is there but cannot be used.
    const auto take = [&](const std::string& path, bool ownName) {
        if (!tried.insert(path).second)
            return false;
        Expected<ChecksumFile> read = ReadChecksumFile(files, path);
        if (!read) {
            if (ownName)
                known.checksumsUnusable = read.Error();
            return ownName;
        }
        if (read->HasPieces() && SameNaming(read->Naming(), known.Naming())) {
            known.checksums = std::move(*read);
            known.wholeLine.reset();
            return true;
        }
        if (!read->HasPieces() && !known.wholeLine && !rebuiltName.empty())
            if (const ChecksumEntry* line = read->Find(rebuiltName))
                known.wholeLine = KnownSeries::WholeLine{path, line->hexDigest};
        return false;
    };
    if (!rebuiltName.empty())
        for (const std::string& folder : folders) {
            const std::string own =
                InFolder(folder, rebuiltName + std::string(kChecksumFileSuffix));
            if (files.Status(own) && take(own, true))
                return;
        }
    for (std::size_t f = 0; f < folders.size(); ++f) {
        const std::vector<std::string> listed = f == 0 ? names : SortedNames(files, folders[f]);
        std::size_t count = 0;
        for (const std::string& name : listed) {
            if (!IsChecksumFileName(name))
                continue;
            if (++count > kChecksumFilesTried)
                break;
            if (take(InFolder(folders[f], name), false))
                return;
        }
    }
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

// With a checksum file: the pieces it lists are the series. Those past its
// last are stale where it says where the series ends; else they continue it,
// unchecked.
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
    const bool bounded = known.EndKnown();
    known.lastNumber = last;
    std::vector<std::string> pieces;
    std::vector<long long> numbers;
    std::set<long long> present;
    for (std::size_t i = 0; i < series.pieces.size(); ++i) {
        const auto number = series.naming.NumberOf(FileNameOf(series.pieces[i]));
        if (!number || (bounded && *number > last)) {
            known.stale.push_back(series.pieces[i]);
            continue;
        }
        pieces.push_back(series.pieces[i]);
        numbers.push_back(*number);
        present.insert(*number);
        known.lastNumber = std::max(known.lastNumber, *number);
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
    if (!bounded)
        RecountMissing(known);
}

Expected<KnownSeries> Complete(FileSystem& files, const std::string& folder,
                               const PieceNaming& naming, const std::vector<std::string>& names,
                               const std::vector<std::string>& from,
                               std::optional<ChecksumFile> named = std::nullopt) {
    KnownSeries known;
    known.fromFolders = from;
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

// The runs are in order and apart (Coalesced).
bool IsMissing(const KnownSeries& known, long long number) {
    const auto& runs = known.series.missing;
    const auto after =
        std::upper_bound(runs.begin(), runs.end(), number,
                         [](long long n, const NumberRun& run) { return n < run.first; });
    return after != runs.begin() && number <= std::prev(after)->last;
}

// Pieces added where they were found, then counted once: adding them one by
// one would sort the series for each.
void AddPieces(KnownSeries& known, const std::vector<std::pair<long long, std::string>>& found) {
    if (found.empty())
        return;
    long long highest = known.lastNumber;
    for (const auto& [number, path] : found) {
        known.series.pieces.push_back(path);
        known.series.numbers.push_back(number);
        highest = std::max(highest, number);
    }
    if (!known.EndKnown())
        known.lastNumber = highest;
    RecountMissing(known);
}

// Pieces of the series in the other folders the user named, for the numbers
// its own folder has no piece of; the first folder named that has one serves.
// Where the checksum file says where the series ends, only numbers up to there.
void GatherFrom(FileSystem& files, KnownSeries& known) {
    std::set<long long> present(known.series.numbers.begin(), known.series.numbers.end());
    std::vector<std::pair<long long, std::string>> gathered;
    for (const std::string& folder : known.fromFolders) {
        // By number; of two names of one number (x.001 and x.0001), the one the
        // naming gives, else the shorter, as in the series' own folder.
        std::map<long long, std::string> found;
        std::vector<std::string> names;
        if (!files.ListFolder(folder, names))
            continue;
        for (const std::string& name : names) {
            const auto number = known.Naming().NumberOf(name);
            if (!number || present.count(*number) != 0 ||
                (known.EndKnown() && !known.HasNumber(*number)))
                continue;
            const std::string path = InFolder(folder, name);
            const auto status = files.Status(path, FollowLinks::Yes);
            if (!status || status->kind != FileKind::Regular)
                continue;
            const auto [at, added] = found.emplace(*number, name);
            const std::string canonical = known.Naming().NameOf(*number);
            if (!added && at->second != canonical &&
                (name == canonical || name.size() < at->second.size()))
                at->second = name;
        }
        for (const auto& [number, name] : found) {
            present.insert(number);
            gathered.emplace_back(number, InFolder(folder, name));
        }
    }
    AddPieces(known, gathered);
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
        std::set<std::string_view> claimed;
        for (const PieceNaming& naming : SeriesInFolder(names)) {
            const auto [first, last] = WithPrefix(names, naming.stem);
            for (auto name = first; name != last; ++name)
                if (naming.NumberOf(*name))
                    claimed.insert(*name);
        }
        for (const std::string& name : names) {
            if (claimed.count(name) != 0 || known.Naming().NumberOf(name))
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

void AddRenamed(KnownSeries& known, const std::vector<std::pair<long long, std::string>>& found) {
    for (const auto& [number, path] : found)
        known.renamed.push_back({known.series.PieceName(number), path});
    AddPieces(known, found);
}

// Pieces still missing, looked for by content among the folders' other files,
// each candidate hashed once: against the checksum file's lines, else against
// the recovery set's descriptions (length, then MD5).
void FindRenamed(FileSystem& files, KnownSeries& known) {
    std::vector<std::string> folders = known.fromFolders;
    if (known.series.missing.empty())
        return;
    folders.insert(folders.begin(), known.Folder());
    std::vector<std::pair<long long, std::string>> found;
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
                found.emplace_back(match->second, path);
                wanted.erase(match);
            }
            return !wanted.empty();
        });
        AddRenamed(known, found);
        return;
    }
    const FoundRecovery inFolders = FindSeriesRecovery(files, known);
    if (!inFolders.recovery)
        return;
    const SeriesRecovery& recovery = *inFolders.recovery;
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
            found.emplace_back(match->second, path);
            wanted.erase(match);
        }
        return !wanted.empty();
    });
    AddRenamed(known, found);
}

// Whether the last piece fits a split whose other pieces are pieceSize long:
// by size (ours, 7-Zip, split -b) it is not longer; by count (split -n N) it
// takes the rest of the file over N as well, less than N bytes more.
bool LastFitsSplit(std::int64_t pieceSize, std::int64_t last, std::int64_t count) {
    return last <= pieceSize || (pieceSize > 0 && last - pieceSize < count);
}

// split -n N of a file shorter than N bytes: a byte in each piece while they
// last, then empty pieces.
bool FewerBytesThanPieces(const std::vector<std::int64_t>& sizes) {
    const auto ones =
        std::find_if(sizes.begin(), sizes.end(), [](std::int64_t size) { return size != 1; });
    return ones != sizes.begin() &&
           std::all_of(ones, sizes.end(), [](std::int64_t size) { return size == 0; });
}

// The name of the lowest-numbered piece among names (sorted): the series is
// named by a file that is there, not by a first piece that may be lost.
std::string FirstPieceThere(const PieceNaming& naming, const std::vector<std::string>& names) {
    std::optional<std::pair<long long, std::string>> first;
    const auto [from, to] = WithPrefix(names, naming.stem);
    for (auto name = from; name != to; ++name)
        if (const auto number = naming.NumberOf(*name);
            number && (!first || *number < first->first))
            first = {*number, *name};
    return first ? first->second : naming.NameOf(naming.first);
}

Expected<KnownSeries> FromFolder(FileSystem& files, const std::string& folder,
                                 const std::vector<std::string>& from) {
    std::vector<std::string> names;
    if (const std::string failed = ListFolderNames(files, folder, names); !failed.empty())
        return SystemError(folder, errno);
    const std::vector<PieceNaming> found = SeriesInFolder(names);
    if (found.empty())
        return FileError{FileFault::NoSeriesInFolder, 0, folder};
    if (found.size() > 1) {
        std::string list;
        for (const PieceNaming& naming : found)
            list += (list.empty() ? "" : ", ") + InFolder(folder, FirstPieceThere(naming, names));
        return FileError{FileFault::SeveralSeries, 0, list};
    }
    return Complete(files, folder, found.front(), names, from);
}

} // namespace

void KnownSeries::ExtendTo(long long number) {
    if (EndKnown() || number <= lastNumber)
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
    const auto at = std::lower_bound(series.numbers.begin(), series.numbers.end(), number);
    if (at != series.numbers.end() && *at == number)
        return series.pieces[static_cast<std::size_t>(at - series.numbers.begin())];
    return series.PieceName(number);
}

std::vector<NumberRun> KnownSeries::Unchecked() const {
    std::vector<NumberRun> unchecked;
    if (!checksums)
        return unchecked;
    std::set<long long> listed;
    for (const ChecksumEntry* entry : checksums->Pieces())
        listed.insert(*series.naming.NumberOf(entry->name));
    for (const long long number : series.numbers)
        if (listed.count(number) == 0)
            unchecked.push_back({number, number});
    return Coalesced(std::move(unchecked));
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

std::vector<PieceNaming> SeriesInFolder(const std::vector<std::string>& unsorted) {
    std::vector<std::string> copy;
    if (!std::is_sorted(unsorted.begin(), unsorted.end())) {
        copy = unsorted;
        std::sort(copy.begin(), copy.end());
    }
    const std::vector<std::string>& names = copy.empty() ? unsorted : copy;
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
    // Each naming is looked for among the names that share its shortest
    // possible stem, a run of the sorted list: the folder is not read through
    // once for every candidate.
    std::vector<PieceNaming> found;
    std::set<std::pair<std::string, PieceNaming::Alphabet>> seen;
    for (const auto& [key, members] : groups) {
        const std::string& name = *members.front();
        const auto [nearFirst, nearLast] = WithPrefix(names, ShortestStemOf(name));
        const std::vector<std::string> near(nearFirst, nearLast);
        const std::optional<PieceNaming> naming = NamingOf(name, near);
        if (!naming || !seen.insert({naming->stem, naming->alphabet}).second)
            continue;
        const auto [first, last] = WithPrefix(names, naming->stem);
        const auto count = std::count_if(first, last, [&](const std::string& other) {
            return naming->NumberOf(other).has_value();
        });
        const bool firstOfOurs = naming->alphabet == PieceNaming::Alphabet::Digits &&
                                 naming->width >= 3 && naming->NumberOf(name) == naming->first;
        if (count >= 2 || firstOfOurs)
            found.push_back(*naming);
    }
    return found;
}

namespace {

Expected<KnownSeries> KnowNamed(FileSystem& files, const std::vector<std::string>& named,
                                const std::vector<std::string>& from) {
    if (named.empty())
        return FileError{FileFault::NoSeriesInFolder, 0, "."};
    const std::string& first = named.front();
    if (named.size() == 1) {
        if (const auto status = files.Status(first, FollowLinks::Yes);
            status && status->kind == FileKind::Folder)
            return FromFolder(files, first, from);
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
        return Complete(files, folder, naming, names, from, std::move(*checksums));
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
        Expected<KnownSeries> known = Complete(files, folder, *naming, names, from);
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
    Expected<KnownSeries> known = Complete(files, folder, *naming, names, from);
    if (known)
        for (const std::string& piece : named)
            known->ExtendTo(*known->Naming().NumberOf(FileNameOf(piece)));
    return known;
}

} // namespace

Expected<KnownSeries> KnowSeries(FileSystem& files, const std::vector<std::string>& named,
                                 const std::vector<std::string>& fromFolders) {
    Expected<KnownSeries> known = KnowNamed(files, PiecesAmong(named), fromFolders);
    if (!known)
        return known;
    GatherFrom(files, *known);
    FindRenamed(files, *known);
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
        if (std::binary_search(known.series.numbers.begin(), known.series.numbers.end(), *number) &&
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
    if (FewerBytesThanPieces(sizes))
        return std::nullopt;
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
    if (!LastFitsSplit(pieceSize, sizes.back(), static_cast<std::int64_t>(known.PieceCount())))
        return pieces.back();
    return std::nullopt;
}

} // namespace zarvok
