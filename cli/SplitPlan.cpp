/*
 * Builds the lines that tell the user what a split will produce, and a warning when the recovery
 * data gets large. Both public functions return text instead of printing it, and take the piece
 * size and the source size in bytes. SplitPlanLines deals with an unknown and an empty source
 * first, then derives the piece count, on which the size line, the file names and the recovery
 * line all depend. RecoveryWarning repeats the same count and block arithmetic, so a change to one
 * has to be made in the other.
 */
#include "cli/SplitPlan.h"

#include "cli/PieceSize.h"
#include "engine/series/PieceNames.h"
#include "platform/Translate.h"

#include <cctype>
#include <string_view>

namespace zarvok::cli {

namespace {

std::string Number(std::int64_t value) {
    return std::to_string(value);
}

// The piece size as the user gave it: "4.7GB", "1423 KB", "dvd, 4590208 KB".
std::string SizeAsGiven(const CliArguments& arguments, std::int64_t pieceSize) {
    // A requested piece count wins over everything below: the computed size is shown whatever
    // sizeText holds.
    if (arguments.pieceCount > 0)
        return ReadableSize(pieceSize);
    if (!arguments.sizeGiven)
        return TrFormat("{0} KB, the default", {Number(pieceSize / kKb)});
    const std::string& text = arguments.sizeText;
    // A preset needs an equal size and a text that starts with a letter, so 4590208 typed as a
    // number is not labelled as one and gets " KB" below. Empty text fails the test, because
    // text[0] is then '\0'.
    for (const SizePresetName& preset : kSizePresetNames)
        if (preset.kb * kKb == pieceSize && std::isalpha(static_cast<unsigned char>(text[0])))
            return FillPlaceholders("{0}, {1} KB", {text, Number(preset.kb)});
    // A bare number ('$' and hex digits too) is KB, as in the window.
    if (!text.empty() &&
        (std::isdigit(static_cast<unsigned char>(text.back())) ||
         text.find('$') != std::string::npos) &&
        text.find_first_of("kKmMgGtT") == std::string::npos)
        return text + " KB";
    return text;
}

std::int64_t BlocksOf(const CliArguments& arguments, std::int64_t pieces) {
    return arguments.recovery.BlocksFor(pieces);
}

// The names the split will give, first and last, so a surprise shows before
// the first byte: "files: d$bin.001 ... d$bin.007, d.bin.sha256, d.bin.par2,
// d.bin.vol*.par2". pieces is unknown for standard input.
std::string FilesLine(const CliArguments& arguments, std::optional<std::int64_t> pieces) {
    const std::string base = PieceBaseName(arguments.target);
    std::string names = NumberedPieceName(base, 1);
    // Two pieces are joined by a comma, since " ... " would suggest names between them; a single
    // piece adds nothing.
    if (!pieces)
        names += ", " + NumberedPieceName(base, 2) + ", ...";
    else if (*pieces > 1)
        names += (*pieces > 2 ? " ... " : ", ") + NumberedPieceName(base, *pieces);
    const std::string checksumFile = ChecksumFileNameFor(NumberedPieceName(base, 1));
    if (!checksumFile.empty()) {
        if (arguments.checksums)
            names += ", " + checksumFile;
        if (arguments.recovery.IsSet()) {
            // Recovery names share the checksum file's base even when no checksum file is wanted:
            // "d.bin.sha256" less its 7-character ending gives "d.bin". This relies on the name
            // ending in ".sha256".
            const std::string recovery =
                checksumFile.substr(0, checksumFile.size() - std::string_view(".sha256").size());
            names += ", " + recovery + ".par2, " + recovery + ".vol*.par2";
        }
    }
    return TrFormat("files: {0}", {names});
}

} // namespace

std::vector<std::string> SplitPlanLines(const CliArguments& arguments, std::int64_t pieceSize,
                                        std::optional<std::int64_t> sourceSize) {
    std::vector<std::string> lines;
    const std::string size = SizeAsGiven(arguments, pieceSize);
    if (!sourceSize) {
        lines.push_back(TrFormat("pieces of {0} bytes ({1}) from standard input, as many as it "
                                 "fills",
                                 {Number(pieceSize), size}));
        lines.push_back(FilesLine(arguments, std::nullopt));
        return lines;
    }
    if (*sourceSize == 0) {
        // The split writes no file for an empty source: no piece, nothing beside it.
        lines.push_back(Tr("the source is empty: there is nothing to split, and no piece, "
                           "checksum file or recovery file is written"));
        return lines;
    }
    const std::int64_t pieces = PieceCountOf(*sourceSize, pieceSize);
    // The last piece holds what the full ones leave: 10 bytes in 3 pieces of 4 give 10 - 2 * 4 =
    // 2. With one piece it is the whole source.
    const std::int64_t last = *sourceSize - (pieces - 1) * pieceSize;
    std::string line = pieces == 1 ? TrFormat("1 piece of {0} bytes ({1})", {Number(last), size})
                                   : TrFormat("{0} pieces of {1} bytes ({2})",
                                              {Number(pieces), Number(pieceSize), size});
    if (pieces > 1 && last != pieceSize)
        line += TrFormat(", the last one {0} bytes", {Number(last)});
    line += TrFormat("; {0} bytes ({1}) in all", {Number(*sourceSize), ReadableSize(*sourceSize)});
    lines.push_back(line);
    lines.push_back(FilesLine(arguments, pieces));
    if (arguments.recovery.IsSet()) {
        const std::int64_t blocks = BlocksOf(arguments, pieces);
        // A block is as large as a full piece, even if the last piece is shorter; only a lone
        // piece shrinks it to its own size.
        const std::int64_t blockSize = pieces == 1 ? last : pieceSize;
        lines.push_back(
            TrFormat(blocks == 1 ? N_("recovery files: 1 block of {1} bytes ({2}); "
                                      "it can rebuild any one missing or damaged "
                                      "piece")
                                 : N_("recovery files: {0} blocks of {1} bytes ({2}); "
                                      "they can rebuild any {0} missing or damaged "
                                      "pieces"),
                     {Number(blocks), Number(blockSize), ReadableSize(blocks * blockSize)}));
    }
    return lines;
}

std::optional<std::string> RecoveryWarning(const CliArguments& arguments, std::int64_t pieceSize,
                                           std::optional<std::int64_t> sourceSize) {
    if (!arguments.recovery.IsSet() || !sourceSize || *sourceSize <= 0)
        return std::nullopt;
    const std::int64_t pieces = PieceCountOf(*sourceSize, pieceSize);
    const std::int64_t blockSize = pieces == 1 ? *sourceSize : pieceSize;
    const std::int64_t recovery = BlocksOf(arguments, pieces) * blockSize;
    // Exactly half gives no warning: for 1000 bytes in 10 pieces of 100, 5 blocks make 500 and
    // pass, 6 make 600 and warn. With a single piece, one block already equals the source and
    // warns.
    if (recovery * 2 <= *sourceSize)
        return std::nullopt;
    return TrFormat("warning: the recovery data ({0}) is more than half the data ({1}); a "
                    "smaller --recovery percentage or --recovery-blocks makes less",
                    {ReadableSize(recovery), ReadableSize(*sourceSize)});
}

} // namespace zarvok::cli
