#include "cli/PieceSize.h"

#include "cli/CliArguments.h"
#include "platform/Errors.h"
#include "platform/StrToInt.h"

#include <cctype>
#include <cstdio>
#include <limits>

namespace zarvok::cli {

namespace {

std::string Lower(std::string_view text) {
    std::string lower;
    for (const char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The bytes of the unit a size ends in, and how many characters it takes, as
// coreutils reads them: K and KiB are 1024, KB 1000, and so on up to T, any case;
// 0 when the text ends in none.
std::int64_t UnitAtEnd(std::string_view text, std::size_t& length) {
    const std::string lower = Lower(text);
    static const std::string_view letters = "kmgt";
    for (const std::string_view tail : {"ib", "b", ""}) {
        if (lower.size() < tail.size() + 1 || !lower.ends_with(tail))
            continue;
        const auto at = letters.find(lower[lower.size() - tail.size() - 1]);
        if (at == std::string_view::npos)
            continue;
        length = tail.size() + 1;
        const std::int64_t base = tail == "b" ? 1000 : 1024;
        std::int64_t unit = 1;
        for (std::size_t i = 0; i <= at; ++i)
            unit *= base;
        return unit;
    }
    return 0;
}

// A decimal number such as 1.5, 700 or .25 times unit, in bytes rounded down;
// nullopt for any other text or a value past 64 bits. A sign is taken, so that
// a negative size is refused as one, not as no number.
std::optional<std::int64_t> DecimalTimes(std::string_view text, std::int64_t unit) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (whole.empty() && fraction.empty())
        return std::nullopt;
    unsigned __int128 bytes = 0;
    for (const char c : whole) {
        if (c < '0' || c > '9')
            return std::nullopt;
        bytes = bytes * 10 + static_cast<unsigned>(c - '0');
        if (bytes > static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
    }
    bytes *= static_cast<unsigned __int128>(unit);
    // Digits past the 15th change the result by less than a thousandth of a byte.
    unsigned __int128 numerator = 0, denominator = 1;
    for (std::size_t i = 0; i < fraction.size(); ++i) {
        const char c = fraction[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        if (i < 15) {
            numerator = numerator * 10 + static_cast<unsigned>(c - '0');
            denominator *= 10;
        }
    }
    bytes += numerator * static_cast<unsigned __int128>(unit) / denominator;
    if (bytes > static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    const auto value = static_cast<std::int64_t>(bytes);
    return negative ? -value : value;
}

std::string PresetList() {
    std::string names;
    for (const SizePresetName& preset : kSizePresetNames)
        names += std::string(names.empty() ? "" : ", ") + preset.name;
    return names;
}

std::optional<std::int64_t> SizeOf(const std::string& text) {
    for (const SizePresetName& preset : kSizePresetNames) {
        if (Lower(text) == preset.name)
            return preset.kb * kKb;
    }
    std::size_t unitLength = 0;
    const std::int64_t unit = UnitAtEnd(text, unitLength);
    const std::string number = unit ? text.substr(0, text.size() - unitLength) : text;
    // A whole number reads as the window reads its size field, '$' and hex too.
    try {
        const std::int64_t value = StrToInt(number);
        const std::int64_t scale = unit ? unit : kKb;
        if (value > std::numeric_limits<std::int64_t>::max() / scale ||
            value < std::numeric_limits<std::int64_t>::min() / scale)
            return std::nullopt;
        return value * scale;
    } catch (const ConversionError&) {
    }
    return DecimalTimes(number, unit ? unit : kKb);
}

} // namespace

std::int64_t ParsePieceSize(const std::string& text) {
    const auto bytes = SizeOf(text);
    if (!bytes)
        throw UsageError(TrFormat("--size: '{0}' is not a size: give KB (1423), a number with a "
                                  "unit (1.5G, 700MiB, 4.7GB) or a preset ({1})",
                                  {text, PresetList()}));
    if (*bytes < kSmallestPiece)
        throw UsageError(TrFormat("--size: '{0}' is below the smallest piece, 1 KB", {text}));
    return *bytes;
}

std::optional<std::int64_t> PieceSizeForCount(std::int64_t sourceSize, std::int64_t count,
                                              std::string& reason) {
    if (count == 1)
        return std::max(sourceSize, kSmallestPiece);
    const std::int64_t size = (sourceSize + count - 1) / count;
    if (size < kSmallestPiece) {
        const std::int64_t most = sourceSize / kKb;
        reason = TrFormat(
            most == 1
                ? N_("{0} pieces of {1} bytes would be smaller than 1 KB; 1 piece at most")
                : N_("{0} pieces of {1} bytes would be smaller than 1 KB; {2} pieces at most"),
            {std::to_string(count), std::to_string(sourceSize), std::to_string(most)});
        return std::nullopt;
    }
    // Equal pieces, the last one no longer: with many small pieces some counts
    // cannot be had (a size one byte less makes one piece more).
    if ((count - 1) * size >= sourceSize) {
        reason = TrFormat("{0} bytes cannot be cut into exactly {1} pieces of one size with a "
                          "shorter last one",
                          {std::to_string(sourceSize), std::to_string(count)});
        return std::nullopt;
    }
    return size;
}

std::int64_t PieceCountOf(std::int64_t sourceSize, std::int64_t pieceSize) {
    return sourceSize <= 0 ? 1 : (sourceSize + pieceSize - 1) / pieceSize;
}

std::string ReadableSize(std::int64_t bytes) {
    static const char* const units[] = {"KiB", "MiB", "GiB", "TiB", "PiB"};
    if (bytes < kKb)
        return std::to_string(bytes) + " B";
    double value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    while (value >= 1024 && unit + 1 < std::size(units)) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    // Rounded down, so a part never shows as the whole.
    if (value < 100)
        std::snprintf(text, sizeof text, "%.1f %s",
                      static_cast<double>(static_cast<std::int64_t>(value * 10)) / 10, units[unit]);
    else
        std::snprintf(text, sizeof text, "%lld %s", static_cast<long long>(value), units[unit]);
    return text;
}

} // namespace zarvok::cli
