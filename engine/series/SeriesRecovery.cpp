/*
 * Finds the recovery set that fits a series, reads it, and fills in which of its files are intact,
 * damaged or lost. FindSeriesRecovery takes the candidates in order, loads each one, ties the
 * files it lists to piece numbers, checksum lines and paths, and keeps the first that Unfit has no
 * objection to. CheckSeriesRecovery or PresumeSeriesIntact then fills the check, which BadPieces,
 * BadOthers and BlocksShort read, so one of them must have run before those are asked. The vectors
 * numbers, sha256 and paths run parallel to set.files and share its indexes.
 */
#include "engine/series/SeriesRecovery.h"

#include "engine/Sizes.h"
#include "engine/checksums/Sha256.h"
#include "engine/copy/SourceFile.h"
#include "engine/series/PieceNames.h"
#include "platform/PathNames.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>

namespace zarvok {

namespace {

// Sets read before the search gives up: a folder of par2 files is bounded.
constexpr std::size_t kSetsTried = 16;
constexpr std::size_t k16k = 16384;

// The length test comes first because the subtraction is unsigned and would wrap for a text
// shorter than the tail.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// CandidateSets recognises a set it has already taken by comparing path text, so ./a.par2 and
// a.par2 must come out the same.
std::vector<std::string> WithoutDotSlash(std::vector<std::string> paths) {
    for (std::string& path : paths)
        if (path.rfind("./", 0) == 0)
            path.erase(0, 2);
    return paths;
}

// Whether a piece there agrees with the set's description: its length and the
// MD5 of its first 16 KiB. Nullopt when it cannot be read.
std::optional<bool> AgreesWithSet(FileSystem& files, const std::string& path,
                                  const recovery::packet::FileDescription& description) {
    Expected<FileHandle> file = OpenNamedFile(files, path);
    if (!file)
        return std::nullopt;
    // Seeking to the end gives the length; the read below names its own offset, so the moved
    // position does not matter.
    const std::int64_t size = files.Seek(*file, 0, SeekOrigin::End);
    if (size < 0)
        return std::nullopt;
    if (static_cast<std::uint64_t>(size) != description.length)
        return false;
    // A piece shorter than 16 KiB is hashed whole: 5000 bytes give a head of 5000.
    std::vector<std::uint8_t> head(std::min<std::size_t>(k16k, static_cast<std::size_t>(size)));
    // A short read counts as unreadable, not as disagreement, so a read error cannot help to make
    // a set look stale.
    if (files.ReadAt(*file, head.data(), head.size(), 0) != static_cast<std::int64_t>(head.size()))
        return std::nullopt;
    return recovery::Md5Of(head.data(), head.size()) == description.md5First16k;
}

// Which problem keeps the set from serving this series; nullopt when none does.
std::optional<RecoveryProblem::Kind> Unfit(FileSystem& files, const KnownSeries& known,
                                           const SeriesRecovery& recovery) {
    // Keyed by piece number, so the walk below goes in series order whatever order the set lists
    // its files in.
    std::map<long long, std::uint64_t> sizes;
    for (std::size_t i = 0; i < recovery.numbers.size(); ++i)
        if (recovery.numbers[i])
            sizes[*recovery.numbers[i]] = recovery.set.files[i].description.length;
    if (sizes.empty())
        return RecoveryProblem::Kind::ListsNoPiece;
    // Asked only when the series' end is known; otherwise a higher number may be a piece that is
    // lost.
    if (known.EndKnown() && sizes.rbegin()->first > known.lastNumber)
        return RecoveryProblem::Kind::PastTheEnd;
    // A split's pieces: all of one size but the last, which is not longer.
    const std::uint64_t pieceSize = sizes.begin()->second;
    // Sizes 100, 100, 40 pass, 100, 100, 120 fail on the last and 100, 90, 100 on the middle one.
    // A single piece is both first and last, and passes.
    for (auto at = sizes.begin(); at != sizes.end(); ++at) {
        const bool last = std::next(at) == sizes.end();
        if (last ? at->second > pieceSize : at->second != pieceSize)
            return RecoveryProblem::Kind::BreaksSizes;
    }
    // Pieces there that disagree with the set: proof it is an earlier split's
    // when the checksum file vouches for them, or when every one disagrees.
    std::size_t present = 0;
    // Only pieces that could be read are counted, so missing ones speak neither for nor against
    // the set.
    std::size_t disagreeing = 0;
    for (std::size_t i = 0; i < recovery.numbers.size(); ++i) {
        if (!recovery.numbers[i])
            continue;
        const std::string& path = recovery.paths[i];
        const std::optional<bool> agrees =
            AgreesWithSet(files, path, recovery.set.files[i].description);
        if (!agrees)
            continue;
        ++present;
        if (*agrees)
            continue;
        ++disagreeing;
        if (!known.checksums)
            continue;
        // The whole piece is hashed only once it disagrees with the set, which spares a fitting
        // set this cost. A piece that matches its checksum line but not the set shows that the set
        // describes other bytes.
        const ChecksumEntry* line = known.checksums->Find(FileNameOf(path));
        const Expected<std::string> digest = HashNamedFile(files, path);
        if (line && digest && *digest == line->hexDigest)
            return RecoveryProblem::Kind::Stale;
    }
    // One disagreeing piece alone may just be damaged, so at least two are needed. With three
    // present, three disagreeing make the set stale, while two leave it usable for repair.
    if (present >= 2 && disagreeing == present)
        return RecoveryProblem::Kind::Stale;
    return std::nullopt;
}

// The .par2 files of every set to try, in the order they are tried: in the
// series' folder, then in each other folder named.
std::vector<std::vector<std::string>> CandidateSets(FileSystem& files, const KnownSeries& known) {
    std::vector<std::vector<std::string>> sets;
    std::set<std::string> seen;
    // Takes any .par2 path of a set and adds the whole set once, known by its first file. A path
    // that leads to no recovery files adds nothing.
    const auto add = [&](const std::string& par2) {
        const std::vector<std::string> paths =
            WithoutDotSlash(recovery::RecoveryFilesBeside(par2, &files));
        if (!paths.empty() && seen.insert(paths.front()).second)
            sets.push_back(paths);
    };
    if (!known.recoveryNamed.empty())
        add(known.recoveryNamed);
    std::vector<std::string> folders{known.Folder()};
    folders.insert(folders.end(), known.fromFolders.begin(), known.fromFolders.end());
    const auto output = known.OutputName();
    // Ours is named after the checksum file: NAME.par2 beside NAME.sha256.
    const std::string checksums = known.checksums ? FileNameOf(known.checksums->Path()) : "";
    // The suffix is cut off before .par2 goes on: report.doc.sha256 gives report.doc.par2. A
    // checksum file with another ending gives an empty string, which the loop below passes over.
    const std::string besideChecksums =
        EndsWith(checksums, std::string(kChecksumFileSuffix))
            ? checksums.substr(0, checksums.size() - kChecksumFileSuffix.size()) + ".par2"
            : std::string();
    // The likely names are tried in every folder before any folder is listed, so a set named after
    // the output in a later folder comes before an unrelated one in the first.
    for (const std::string& folder : folders) {
        if (output)
            add(InFolder(folder, FileNameOf(*output) + ".par2"));
        if (output && !besideChecksums.empty())
            add(InFolder(folder, besideChecksums));
    }
    for (const std::string& folder : folders) {
        std::vector<std::string> names;
        if (!files.ListFolder(folder, names))
            continue;
        // Sorting makes the choice between several sets independent of the order the folder
        // returns its names in.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            if (IsRecoveryFileName(name) && sets.size() < kSetsTried)
                add(InFolder(folder, name));
    }
    return sets;
}

// A piece whose bytes match its checksum line is whole.
class Sha256Proof : public recovery::WholeFileProof {
public:
    explicit Sha256Proof(std::string expected) : expected_(std::move(expected)) {}
    void Update(const std::uint8_t* data, std::size_t size) override { hash_.Update(data, size); }
    // The digests are compared as text, so the expected one must be written the way HexDigest
    // writes it.
    bool Holds() const override { return hash_.HexDigest() == expected_; }

private:
    Sha256 hash_;
    std::string expected_;
};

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

// Before a check has run, check.files is empty and so is the result. Sorting by number, not by
// name, puts piece 1000 after piece 999 whatever the names look like.
std::vector<std::string> SeriesRecovery::BadPieces() const {
    std::vector<std::pair<long long, std::string>> bad;
    for (std::size_t i = 0; i < check.files.size() && i < set.files.size(); ++i)
        if (numbers[i] && check.files[i].status != recovery::FileState::Intact)
            bad.emplace_back(*numbers[i], set.files[i].description.name);
    std::sort(bad.begin(), bad.end());
    std::vector<std::string> names;
    for (auto& [number, name] : bad)
        names.push_back(std::move(name));
    return names;
}

std::vector<std::string> SeriesRecovery::BadOthers() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < check.files.size() && i < set.files.size(); ++i)
        if (!numbers[i] && check.files[i].status != recovery::FileState::Intact)
            names.push_back(set.files[i].description.name);
    return names;
}

// With 12 blocks needed and 8 available the answer is 4. The subtraction is unsigned, so
// Repairable has to be asked first.
std::uint32_t SeriesRecovery::BlocksShort() const {
    return check.Repairable() ? 0 : check.blocksNeeded - check.blocksAvailable;
}

// Gives -1 when no file is a piece; FindSeriesRecovery keeps negative numbers out of the vector,
// so -1 cannot be mistaken for a piece.
long long SeriesRecovery::LastPieceNumber() const {
    long long last = -1;
    for (const auto& number : numbers)
        if (number)
            last = std::max(last, *number);
    return last;
}

// The largest listed piece stands for the series' size, since the last one may be shorter.
std::size_t SeriesRecovery::PiecesItCanRebuild() const {
    std::uint64_t pieceSize = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        if (numbers[i])
            pieceSize = std::max(pieceSize, set.files[i].description.length);
    if (set.blockSize == 0 || pieceSize == 0)
        return 0;
    // A partly filled block still costs a whole one: a piece of 1000 bytes in blocks of 300 takes
    // 4, so 10 recovery blocks rebuild 2 pieces.
    const std::uint64_t blocksAPiece = (pieceSize + set.blockSize - 1) / set.blockSize;
    return static_cast<std::size_t>(set.recovery.size() / blocksAPiece);
}

// Sets after the first fitting one are not loaded, so skipped names only those tried before it.
// When none fits, recovery stays empty.
FoundRecovery FindSeriesRecovery(FileSystem& files, const KnownSeries& known) {
    FoundRecovery found;
    for (const std::vector<std::string>& paths : CandidateSets(files, known)) {
        SeriesRecovery recovery;
        recovery.files = paths;
        recovery.folder = DirectoryOf(paths.front());
        if (const recovery::Error error = recovery::LoadRecoverySet(paths, recovery.set, &files)) {
            // An error that names no file is given the set's first one, so that a message can say
            // which set failed.
            found.skipped.push_back(
                {RecoveryProblem::Kind::Unreadable, paths.front(),
                 error.file.empty() ? recovery::Error{error.code, error.sysError, paths.front()}
                                    : error});
            continue;
        }
        for (const recovery::SetFile& file : recovery.set.files) {
            const std::string& name = file.description.name;
            const auto number = known.Naming().NumberOf(name);
            // A name counts as a piece only if it is a plain name in the folder with a number of
            // zero or more; otherwise it is kept as another file of the set, without a checksum.
            recovery.numbers.push_back(
                number && IsNameInFolder(name) && *number >= 0 ? number : std::nullopt);
            const ChecksumEntry* line =
                recovery.numbers.back() && known.checksums ? known.checksums->Find(name) : nullptr;
            recovery.sha256.push_back(line ? line->hexDigest : std::string());
            // A piece the series knows is read where it was found, perhaps in another folder. A
            // piece it does not have gets the path beside the .par2 files.
            recovery.paths.push_back(recovery.numbers.back() &&
                                             known.HasNumber(*recovery.numbers.back())
                                         ? known.PathOf(*recovery.numbers.back())
                                         : InFolder(recovery.folder, name));
        }
        // Unfit reads numbers and paths, so it can run only after the loop above has filled them
        // for every file.
        if (const auto problem = Unfit(files, known, recovery)) {
            found.skipped.push_back({*problem, paths.front(), {}});
            continue;
        }
        found.recovery = std::move(recovery);
        break;
    }
    return found;
}

// Both callbacks hold references, so observer and pump must outlive the returned value. The amount
// done is capped at the total, so the reported progress cannot pass its end.
recovery::Progress RecoveryProgress(JobObserver& observer, EventPump& pump) {
    return {[&observer, &pump](std::int64_t done, std::int64_t total) {
                observer.Progress(std::min(done, total) / kBlock, total / kBlock);
                pump.Pump();
            },
            [&observer] { return observer.CancelRequested(); }};
}

recovery::Error CheckSeriesRecovery(FileSystem& files, SeriesRecovery& recovery,
                                    JobObserver& observer, EventPump& pump) {
    // A null proof means there is no checksum line to hold the file against, so its slices have to
    // decide.
    const recovery::ProofOf proofOf =
        [&recovery](std::size_t file) -> std::unique_ptr<recovery::WholeFileProof> {
        if (file >= recovery.sha256.size() || recovery.sha256[file].empty())
            return nullptr;
        return std::make_unique<Sha256Proof>(recovery.sha256[file]);
    };
    return recovery::CheckFiles(recovery.set, recovery.folder, recovery.check,
                                RecoveryProgress(observer, pump), &files, &recovery.paths, proofOf);
}

// Works on a local check that is moved into recovery only at the end, so each early return leaves
// the previous check as it was.
bool PresumeSeriesIntact(FileSystem& files, SeriesRecovery& recovery) {
    recovery::SetCheck check;
    for (std::size_t f = 0; f < recovery.set.files.size(); ++f) {
        if (!recovery.IsPiece(f) || f >= recovery.sha256.size() || recovery.sha256[f].empty())
            return false;
        const recovery::SetFile& file = recovery.set.files[f];
        recovery::SetFileCheck fc;
        fc.path = recovery.paths[f];
        // Cleared so that the ENOENT test below cannot read a value left by an earlier call.
        errno = 0;
        const auto status = files.Status(fc.path, FollowLinks::Yes);
        if (status) {
            if (status->kind != FileKind::Regular ||
                static_cast<std::uint64_t>(status->size) != file.description.length)
                return false;
            fc.status = recovery::FileState::Intact;
            // This is a presumption from length alone; a damaged piece of the right length passes
            // here and shows only when a rebuilt piece fails its checksum line.
            fc.proven = true;
        } else {
            // Only a file that is surely absent counts as lost. Another error, such as a denied
            // folder, may hide a piece that is there.
            if (errno != ENOENT)
                return false;
            fc.status = recovery::FileState::Missing;
            // A lost piece needs every one of its blocks: two lost pieces of 3 slices each bring
            // blocksNeeded to 6.
            for (std::uint32_t s = 0; s < file.slices.size(); ++s)
                fc.badBlocks.push_back(s);
            check.blocksNeeded += static_cast<std::uint32_t>(file.slices.size());
        }
        check.files.push_back(std::move(fc));
    }
    check.blocksAvailable = static_cast<std::uint32_t>(recovery.set.recovery.size());
    recovery.check = std::move(check);
    return true;
}

} // namespace zarvok
