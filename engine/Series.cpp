#include "engine/Series.h"

#include "engine/PieceNames.h"
#include "platform/Errors.h"
#include "platform/NameOrder.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace zarvok {

namespace {

// The number a piece's digits stand for when NumberedPieceName writes it so:
// three digits below 1000, no leading zero from then on; nullopt otherwise.
std::optional<long long> PieceNumber(std::string_view digits) {
    if (digits.size() < 3 || (digits.size() > 3 && digits.front() == '0'))
        return std::nullopt;
    long long number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || number < 1)
        return std::nullopt;
    return number;
}

} // namespace

std::optional<std::string> PieceSeriesBase(const std::string& pieceName) {
    const NameOrderKey key(pieceName);
    if (key.Name().size() - key.Stem().size() < 3)
        return std::nullopt;
    return std::string(key.Stem());
}

std::optional<Series> FindSeries(const std::string& pieceName, std::string& reason) {
    const std::optional<std::string> base = PieceSeriesBase(pieceName);
    if (!base) {
        reason = kNotAPieceName;
        return std::nullopt;
    }
    const auto slash = base->find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : base->substr(0, slash + 1);
    const std::string_view stem = slash == std::string::npos
                                      ? std::string_view(*base)
                                      : std::string_view(*base).substr(slash + 1);

    std::vector<long long> numbers;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().native();
        if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0)
            continue;
        const std::optional<long long> number =
            PieceNumber(std::string_view(name).substr(stem.size()));
        std::error_code typeError;
        if (number && it->is_regular_file(typeError))
            numbers.push_back(*number);
    }
    if (error) {
        reason = ErrorText(error.value());
        return std::nullopt;
    }
    if (numbers.empty()) {
        reason = ErrorText(ENOENT);
        return std::nullopt;
    }

    std::sort(numbers.begin(), numbers.end());
    Series series;
    series.base = *base;
    long long previous = 0;
    for (const long long number : numbers) {
        if (number - previous > 1)
            series.missing.push_back({previous + 1, number - 1});
        series.pieces.push_back(NumberedPieceName(*base, number));
        previous = number;
    }
    return series;
}

std::string NamesOfNumbers(const std::string& base, const std::vector<NumberRun>& runs) {
    std::string names;
    for (const NumberRun& run : runs) {
        if (!names.empty())
            names += ", ";
        names += NumberedPieceName(base, run.first);
        if (run.last != run.first)
            names += " - " + NumberedPieceName(base, run.last);
    }
    return names;
}

} // namespace zarvok
