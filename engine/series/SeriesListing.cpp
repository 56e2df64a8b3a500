/*
 * Gathers what is known of a series into one plain record for display. KnowSeries finds the pieces
 * and any checksum file, FindSeriesRecovery then looks for a recovery set for them, and the pieces
 * are copied out last with their sizes. The order matters, since a recovery set can move the end
 * of the series.
 */
#include "engine/series/SeriesListing.h"

#include "engine/series/KnownSeries.h"
#include "platform/PathNames.h"

#include <algorithm>
#include <set>

namespace zarvok {

Expected<SeriesListing> ListSeries(FileSystem& files, const std::vector<std::string>& named,
                                   const std::vector<std::string>& from) {
    Expected<KnownSeries> known = KnowSeries(files, named, from);
    // Only this step can fail the listing; recovery files that could not be used are reported in
    // recoveryNotUsed instead.
    if (!known)
        return known.Error();
    SeriesListing listing;
    listing.folder = known->Folder();
    listing.naming = known->Naming();
    listing.firstNumber = known->Naming().first;
    listing.output = known->OutputName();
    if (known->checksums)
        listing.checksumFile = known->checksums->Path();
    listing.incomplete = known->Incomplete();
    listing.goesOn = known->GoesOn();
    listing.stale = known->stale;

    FoundRecovery found = FindSeriesRecovery(files, *known);
    listing.recoveryNotUsed = std::move(found.skipped);
    if (found.recovery) {
        const SeriesRecovery& recovery = *found.recovery;
        SeriesListing::RecoverySet set;
        set.files = recovery.files;
        set.blocks = static_cast<std::uint32_t>(recovery.set.recovery.size());
        set.blockSize = recovery.set.blockSize;
        set.piecesItCanRebuild = recovery.PiecesItCanRebuild();
        // A set may also protect files outside the series, and these are listed by name apart from
        // the pieces.
        for (std::size_t i = 0; i < recovery.set.files.size(); ++i)
            if (!recovery.IsPiece(i))
                set.others.push_back(recovery.set.files[i].description.name);
        // Without a checksum file, the set says where the series ends.
        known->ExtendTo(recovery.LastPieceNumber());
        listing.recovery = std::move(set);
    }
    // Read after ExtendTo, so that PieceCount covers numbers known only from the recovery set.
    listing.lastNumber = known->lastNumber;

    std::set<std::string> byContent;
    for (const KnownSeries::Renamed& renamed : known->renamed)
        byContent.insert(renamed.file);
    const Series& series = known->series;
    for (std::size_t i = 0; i < series.pieces.size(); ++i) {
        // A piece whose status cannot be read stays in the listing with size 0 and adds nothing to
        // totalBytes.
        const auto status = files.Status(series.pieces[i], FollowLinks::Yes);
        SeriesListing::Piece piece{series.numbers[i], series.naming.NameOf(series.numbers[i]),
                                   series.pieces[i], status ? status->size : 0,
                                   byContent.count(series.pieces[i]) > 0};
        listing.totalBytes += piece.size;
        listing.pieces.push_back(std::move(piece));
    }
    // Puts the pieces in number order whatever order known->series holds them in.
    std::sort(listing.pieces.begin(), listing.pieces.end(),
              [](const auto& a, const auto& b) { return a.number < b.number; });
    for (const NumberRun& run : series.missing)
        listing.missing.push_back({run.first, run.last});
    return listing;
}

} // namespace zarvok
