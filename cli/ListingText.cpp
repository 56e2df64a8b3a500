/*
 * Builds a listing as lines of text and leaves printing to the caller. ListingLines walks the
 * pieces and the missing runs side by side to keep one number order, formats both through Row so
 * that their columns line up, and then adds the lines about the series as a whole. Piece sizes are
 * given in exact bytes, while the total in the head line goes through ReadableSize.
 */
#include "cli/ListingText.h"

#include "cli/PieceSize.h"
#include "engine/RecoveryTexts.h"
#include "platform/PathNames.h"
#include "platform/Translate.h"

#include <cstdio>

namespace zarvok::cli {

namespace {

// Number and size are right-aligned to 10 and 14 characters, so names start at column 29 as long
// as both fit. The name is added outside the buffer and so is never cut.
std::string Row(const std::string& number, const std::string& size, const std::string& name) {
    char line[96];
    std::snprintf(line, sizeof line, "%10s  %14s  ", number.c_str(), size.c_str());
    return line + name;
}

} // namespace

std::vector<std::string> ListingLines(const SeriesListing& listing) {
    std::vector<std::string> lines;
    lines.push_back(
        TrFormat("{0} to {1} in {2}: {3} pieces, {4} there, {5}",
                 {listing.NameOf(listing.firstNumber), listing.NameOf(listing.lastNumber),
                  listing.folder, std::to_string(listing.PieceCount()),
                  std::to_string(listing.pieces.size()), ReadableSize(listing.totalBytes)}));
    // Pieces and missing runs, merged in number order.
    std::size_t run = 0;
    // run lives outside the lambda and only moves forward, so a gap is printed once; this needs
    // the gaps sorted by number. With pieces 1, 2 and 5 and the gap 3-4, the call for 5 finds 3 <
    // 5 and prints the gap first.
    const auto missingUpTo = [&](long long number) {
        for (; run < listing.missing.size() && listing.missing[run].first < number; ++run) {
            const SeriesListing::Missing& gap = listing.missing[run];
            const bool one = gap.first == gap.last;
            lines.push_back(
                Row(one ? std::to_string(gap.first)
                        : std::to_string(gap.first) + "-" + std::to_string(gap.last),
                    Tr("missing"),
                    one ? listing.NameOf(gap.first)
                        : listing.NameOf(gap.first) + " - " + listing.NameOf(gap.last)));
        }
    };
    for (const SeriesListing::Piece& piece : listing.pieces) {
        missingUpTo(piece.number);
        std::string name = piece.path;
        if (piece.foundByContent)
            name.append(" ").append(TrFormat("(is {0}, found by its content)", {piece.name}));
        lines.push_back(Row(std::to_string(piece.number), std::to_string(piece.size), name));
    }
    // Prints the gaps after the last piece found; the + 1 lets in a gap that starts at lastNumber
    // itself.
    missingUpTo(listing.lastNumber + 1);

    if (listing.output)
        lines.push_back(TrFormat("rebuilds: {0}", {*listing.output}));
    if (listing.checksumFile) {
        std::string line = TrFormat("checksum file: {0}", {*listing.checksumFile});
        if (listing.incomplete)
            line.append(" ").append(Tr("(the split did not finish)"));
        if (listing.goesOn)
            line.append(" ").append(Tr("(the series goes on on another disk)"));
        lines.push_back(line);
    } else {
        lines.push_back(Tr("checksum file: none"));
    }
    if (listing.recovery) {
        const SeriesListing::RecoverySet& set = *listing.recovery;
        // The singular text speaks of both counts, so both must be 1. It has no {1} or {3}, which
        // lets one argument list serve either text.
        const bool one = set.blocks == 1 && set.piecesItCanRebuild == 1;
        lines.push_back(TrFormat(
            one ? N_("recovery files: {0}: 1 block of {2} bytes, enough to rebuild 1 piece")
                : N_("recovery files: {0}: {1} blocks of {2} bytes, enough to rebuild {3} pieces"),
            {JoinNames(set.files), std::to_string(set.blocks), std::to_string(set.blockSize),
             std::to_string(set.piecesItCanRebuild)}));
        if (!set.others.empty())
            lines.push_back(
                TrFormat("  other files they list, never written: {0}", {JoinNames(set.others)}));
    } else {
        lines.push_back(Tr("recovery files: none"));
    }
    // The checksum and recovery lines say none when there is nothing; the two below are left out
    // instead.
    if (!listing.recoveryNotUsed.empty())
        lines.push_back(texts::RecoveryNotUsed(listing.recoveryNotUsed));
    if (!listing.stale.empty())
        lines.push_back(TrFormat("stale, past the checksum file's last piece: {0}",
                                 {JoinNames(listing.stale)}));
    return lines;
}

} // namespace zarvok::cli
