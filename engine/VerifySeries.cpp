/*
 * Judges the pieces of a numbered series by the strongest evidence at hand: hashes from a checksum
 * file, else a recovery set, else mere presence and the size rule. VerifySeries gathers what is
 * known of the series, then one of these paths fills a SeriesCheck. With checksums, two threads
 * hash the listed files before the unlisted numbers are merged in. Otherwise the pieces are listed
 * first and the recovery results are laid over those lines by name. An unusable checksum file ends
 * the check with an error, without falling back to recovery data.
 */
#include "engine/VerifySeries.h"

#include "engine/EventPump.h"
#include "engine/checksums/ChecksumFile.h"
#include "engine/checksums/Sha256.h"
#include "engine/series/KnownSeries.h"
#include "engine/series/PieceNames.h"
#include "platform/PathNames.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

namespace zarvok {

namespace {

// Fills in the result for one line of the checksum file. A name that leads out of the folder is
// refused before its path is opened. The digests are compared as text, so both must use the same
// letter case. A missing file is a result of its own; other failures keep their error.
void Check(FileSystem& files, const std::string& path, const std::string& digest,
           FileCheck& check) {
    if (!IsNameInFolder(check.name)) {
        check.result = FileCheck::Result::NotInFolder;
        check.error = FileError{FileFault::OutsideFolder, 0, check.name};
        return;
    }
    const Expected<std::string> hex = HashNamedFile(files, path);
    if (hex) {
        check.result = *hex == digest ? FileCheck::Result::Matches : FileCheck::Result::Differs;
        return;
    }
    if (hex.Error().IsMissing()) {
        check.result = FileCheck::Result::Missing;
        return;
    }
    check.result = FileCheck::Result::Unreadable;
    check.error = hex.Error();
}

// The numbers of the series the checksum file has no line for, before its
// whole file's line, in number order: there and not checked, or missing (a
// long run of missing ones, a stray far number, is one line).
void AddUnlisted(const KnownSeries& known, SeriesCheck& report) {
    constexpr long long kLongRun = 1000;
    const PieceNaming& naming = known.Naming();
    std::set<long long> listed;
    for (const ChecksumEntry* entry : known.checksums->Pieces())
        listed.insert(*naming.NumberOf(entry->name));
    std::vector<std::pair<long long, FileCheck>> unlisted;
    for (const long long n : known.series.numbers)
        if (listed.count(n) == 0) {
            unlisted.push_back(
                {n, {naming.NameOf(n), FileCheck::Result::NotChecked, std::nullopt, false}});
            report.unchecked.push_back(known.series.PieceName(n));
        }
    for (const NumberRun& run : known.series.missing) {
        // The difference is one less than the count: 5 to 1005 becomes one line, while 5 to 1004
        // is still gone through number by number.
        if (run.last - run.first >= kLongRun) {
            unlisted.push_back({run.first,
                                {naming.NameOf(run.first) + " - " + naming.NameOf(run.last),
                                 FileCheck::Result::Missing, std::nullopt, false}});
            continue;
        }
        for (long long n = run.first; n <= run.last; ++n)
            if (listed.count(n) == 0)
                unlisted.push_back(
                    {n, {naming.NameOf(n), FileCheck::Result::Missing, std::nullopt, false}});
    }
    // Present and missing numbers were gathered in two separate passes, so they are merged into
    // number order here.
    std::sort(unlisted.begin(), unlisted.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Without a whole-file line this is the end of the list. Each insertion may move the elements,
    // so the position is renewed from what insert returns and stepped past the new line: 3 and
    // then 5 land as 3, 5, whole file.
    auto at = std::find_if(report.files.begin(), report.files.end(),
                           [](const FileCheck& file) { return file.wholeFile; });
    for (auto& [number, check] : unlisted)
        at = std::next(report.files.insert(at, std::move(check)));
}

void CheckAgainstChecksums(FileSystem& files, const KnownSeries& known, SeriesCheck& report) {
    const ChecksumFile& checksums = *known.checksums;
    const auto& entries = checksums.Entries();
    // One line per entry, in the same order, so that one index serves the entries, the paths and
    // the report lines. The whole file is recognised by its address, so the entries must be
    // iterated by reference.
    for (const ChecksumEntry& entry : entries)
        report.files.push_back(
            {entry.name, FileCheck::Result::Missing, std::nullopt, &entry == checksums.Whole()});
    // Two at a time: hashing runs at the speed of a core, reading from the cache far faster.
    // Pieces where they were found; every other line in the checksum file's folder.
    std::vector<std::string> paths;
    for (const ChecksumEntry& entry : entries) {
        const auto number =
            checksums.IsPiece(entry) ? known.Naming().NumberOf(entry.name) : std::nullopt;
        paths.push_back(number ? known.PathOf(*number) : InFolder(checksums.Folder(), entry.name));
    }
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // Each index is handed out once, so the two threads never write the same line. With three
        // entries they may take 0 and 1, whichever is done first takes 2, and the draws of 3 and 4
        // end both loops.
        for (std::size_t i = next++; i < entries.size(); i = next++)
            Check(files, paths[i], entries[i].hexDigest, report.files[i]);
    };
    std::thread helper(work);
    work();
    // The list must not grow while the threads write into it, so the unlisted numbers are added
    // only after the join.
    helper.join();
    AddUnlisted(known, report);
}

// Every number of the series: there (not checked) or missing; a long run of
// missing ones (a stray far number) is one line.
void ListPieces(const KnownSeries& known, SeriesCheck& report) {
    constexpr long long kLongRun = 1000;
    const Series& series = known.series;
    std::size_t next = 0;
    // Relies on the numbers being in ascending order; next points at the first one not yet passed.
    // With first 1, numbers 1, 2, 5 and last number 6, the gap at 3 ends at 4, so 3 and 4 are
    // missing, 5 is there and 6 is missing.
    for (long long n = series.naming.first; n <= known.lastNumber;) {
        if (next < series.numbers.size() && series.numbers[next] == n) {
            report.files.push_back(
                {series.naming.NameOf(n), FileCheck::Result::NotChecked, std::nullopt, false});
            ++next;
            ++n;
            continue;
        }
        const long long end =
            next < series.numbers.size() ? series.numbers[next] - 1 : known.lastNumber;
        if (end - n >= kLongRun) {
            report.files.push_back({series.naming.NameOf(n) + " - " + series.naming.NameOf(end),
                                    FileCheck::Result::Missing, std::nullopt, false});
            n = end + 1;
            continue;
        }
        report.files.push_back(
            {series.naming.NameOf(n), FileCheck::Result::Missing, std::nullopt, false});
        ++n;
    }
}

} // namespace

// The whole file's own line does not count. NotChecked passes the loop because pieces a checksum
// file leaves out have already failed through unchecked. Without checksums or recovery data, true
// therefore says nothing about the contents.
bool SeriesCheck::AllPiecesMatch() const {
    if (incomplete || goesOn || badSize || !unchecked.empty())
        return false;
    for (const FileCheck& file : files)
        if (!file.wholeFile && file.result != FileCheck::Result::Matches &&
            file.result != FileCheck::Result::NotChecked)
            return false;
    return true;
}

Expected<SeriesCheck> VerifySeries(FileSystem& files, const std::vector<std::string>& named,
                                   JobObserver& observer, const std::vector<std::string>& from) {
    Expected<KnownSeries> known = KnowSeries(files, named, from);
    if (!known)
        return known.Error();
    if (known->checksumsUnusable)
        return *known->checksumsUnusable;
    SeriesCheck report;
    report.incomplete = known->Incomplete();
    report.goesOn = known->GoesOn();
    report.stale = known->stale;
    for (const KnownSeries::Renamed& renamed : known->renamed)
        report.renamed.push_back({renamed.file, renamed.piece});
    if (known->checksums) {
        report.by = SeriesCheck::By::ChecksumFile;
        report.checksumFile = known->checksums->Path();
        CheckAgainstChecksums(files, *known, report);
        return report;
    }
    FoundRecovery found = FindSeriesRecovery(files, *known);
    report.recoveryNotUsed = found.skipped;
    if (found.recovery) {
        // The recovery data may know of pieces past the last one found. With 5 found and 7
        // covered, 7 and 6 are added as missing. The last number is raised only after the loop,
        // which it bounds, and before ListPieces, which walks up to it.
        for (long long n = found.recovery->LastPieceNumber(); n > known->lastNumber; --n)
            known->series.missing.push_back({n, n});
        known->lastNumber = std::max(known->lastNumber, found.recovery->LastPieceNumber());
    }
    ListPieces(*known, report);
    if (!found.recovery) {
        report.badSize = SizeRuleBreaker(files, *known);
        return report;
    }
    EventPump pump(observer);
    SeriesRecovery& recovery = *found.recovery;
    const recovery::Error error = CheckSeriesRecovery(files, recovery, observer, pump);
    if (error) {
        // The lines keep what ListPieces gave them, and the series is judged by its sizes as if
        // there were no recovery data.
        report.recoveryNotUsed.push_back(
            {RecoveryProblem::Kind::Unreadable, recovery.files.front(), error});
        report.badSize = SizeRuleBreaker(files, *known);
        return report;
    }
    report.by = SeriesCheck::By::RecoverySet;
    report.recoveryFile = recovery.files.front();
    for (FileCheck& file : report.files) {
        const auto index = recovery.IndexOf(file.name);
        // A line the recovery set does not cover keeps its result from ListPieces.
        if (!index)
            continue;
        switch (recovery.check.files[*index].status) {
        case recovery::FileState::Intact:
            file.result = FileCheck::Result::Matches;
            break;
        case recovery::FileState::Damaged:
            file.result = FileCheck::Result::Differs;
            break;
        case recovery::FileState::Missing:
            file.result = FileCheck::Result::Missing;
            break;
        case recovery::FileState::NotRegular:
            file.result = FileCheck::Result::Unreadable;
            file.error = FileError{FileFault::NotRegular, 0, file.name};
            break;
        }
    }
    return report;
}

} // namespace zarvok
