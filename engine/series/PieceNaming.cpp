#include "engine/series/PieceNaming.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace zarvok {

namespace {

// Longer suffixes than these are no piece numbers (and would overflow).
constexpr std::size_t kMaxDigits = 17;
constexpr std::size_t kMaxLetters = 12;
constexpr int kMaxWidenings = 5;

int Base(PieceNaming::Alphabet alphabet) {
    return alphabet == PieceNaming::Alphabet::Digits ? 10 : 26;
}

char Symbol(PieceNaming::Alphabet alphabet, long long value) {
    return static_cast<char>((alphabet == PieceNaming::Alphabet::Digits ? '0' : 'a') + value);
}

char LastSymbol(PieceNaming::Alphabet alphabet) {
    return alphabet == PieceNaming::Alphabet::Digits ? '9' : 'z';
}

bool IsSymbol(PieceNaming::Alphabet alphabet, char c) {
    return alphabet == PieceNaming::Alphabet::Digits ? c >= '0' && c <= '9' : c >= 'a' && c <= 'z';
}

std::size_t MaxLength(PieceNaming::Alphabet alphabet) {
    return alphabet == PieceNaming::Alphabet::Digits ? kMaxDigits : kMaxLetters;
}

long long ValueOf(PieceNaming::Alphabet alphabet, std::string_view symbols) {
    long long value = 0;
    for (const char c : symbols)
        value = value * Base(alphabet) +
                (alphabet == PieceNaming::Alphabet::Digits ? c - '0' : c - 'a');
    return value;
}

std::string SymbolsOf(PieceNaming::Alphabet alphabet, long long value, std::size_t width) {
    std::string symbols(width, Symbol(alphabet, 0));
    for (std::size_t i = width; i-- > 0 && value > 0; value /= Base(alphabet))
        symbols[i] = Symbol(alphabet, value % Base(alphabet));
    return symbols;
}

long long Power(long long base, std::size_t exponent) {
    long long value = 1;
    while (exponent-- > 0)
        value *= base;
    return value;
}

// How many suffixes of widening level k there are: (B-1) x B^(k+1) of length 2 + 2k.
long long LevelCount(PieceNaming::Alphabet alphabet, int level) {
    return (Base(alphabet) - 1) * Power(Base(alphabet), static_cast<std::size_t>(level) + 1);
}

std::string_view SuffixOf(const std::string& stem, std::string_view fileName) {
    if (fileName.size() <= stem.size() || fileName.compare(0, stem.size(), stem) != 0)
        return {};
    return fileName.substr(stem.size());
}

bool AllSymbols(PieceNaming::Alphabet alphabet, std::string_view suffix) {
    return suffix.size() >= 2 && suffix.size() <= MaxLength(alphabet) &&
           std::all_of(suffix.begin(), suffix.end(),
                       [alphabet](char c) { return IsSymbol(alphabet, c); });
}

// The naming of stem and alphabet at width, its first number as the names show
// it, and how many of the names it claims.
std::pair<PieceNaming, std::size_t> Fit(const std::string& stem, PieceNaming::Alphabet alphabet,
                                        std::size_t width, const std::vector<std::string>& names) {
    PieceNaming naming{stem, alphabet, width, 0};
    // Digits count from 1 (ours, 7-Zip) unless a piece 0 is there; coreutils'
    // letters and two-digit suffixes always start at 0.
    const bool fromOne = alphabet == PieceNaming::Alphabet::Digits && !naming.Widens() &&
                         std::none_of(names.begin(), names.end(), [&](const std::string& name) {
                             return naming.NumberOf(name) == 0;
                         });
    if (fromOne)
        naming.first = 1;
    const auto count = std::count_if(names.begin(), names.end(), [&](const std::string& name) {
        return naming.NumberOf(name).has_value();
    });
    return {naming, static_cast<std::size_t>(count)};
}

// Whether the names a naming of letters claims look like a split's suffixes:
// among them its first one (aa, aaa) or two that follow one another. Words
// share stems and three letters too (notes.txt and notes.pdf, v.out and v.err),
// and such a pair is neither.
bool RunsAsSplit(const PieceNaming& naming, const std::vector<std::string>& names) {
    std::vector<long long> numbers;
    for (const std::string& name : names)
        if (const auto number = naming.NumberOf(name)) {
            if (*number == naming.first)
                return true;
            numbers.push_back(*number);
        }
    std::sort(numbers.begin(), numbers.end());
    return std::adjacent_find(numbers.begin(), numbers.end(),
                              [](long long a, long long b) { return b == a + 1; }) != numbers.end();
}

} // namespace

std::optional<long long> PieceNaming::NumberOf(std::string_view fileName) const {
    const std::string_view suffix = SuffixOf(stem, fileName);
    if (!AllSymbols(alphabet, suffix))
        return std::nullopt;
    long long number = 0;
    if (Widens()) {
        if (suffix.size() % 2 != 0)
            return std::nullopt;
        const int level = static_cast<int>(suffix.size() - 2) / 2;
        if (level > kMaxWidenings)
            return std::nullopt;
        const std::string_view rest = suffix.substr(static_cast<std::size_t>(level));
        for (int i = 0; i < level; ++i)
            if (suffix[static_cast<std::size_t>(i)] != LastSymbol(alphabet))
                return std::nullopt;
        if (rest.front() == LastSymbol(alphabet))
            return std::nullopt;
        for (int below = 0; below < level; ++below)
            number += LevelCount(alphabet, below);
        number += ValueOf(alphabet, rest);
    } else if (alphabet == Alphabet::Digits) {
        if (suffix.size() < width)
            return std::nullopt;
        number = ValueOf(alphabet, suffix);
    } else {
        if (suffix.size() != width)
            return std::nullopt;
        number = ValueOf(alphabet, suffix);
    }
    if (number < first)
        return std::nullopt;
    return number;
}

std::string PieceNaming::NameOf(long long number) const {
    if (Widens()) {
        long long below = number;
        int level = 0;
        while (level < kMaxWidenings && below >= LevelCount(alphabet, level))
            below -= LevelCount(alphabet, level++);
        return stem + std::string(static_cast<std::size_t>(level), LastSymbol(alphabet)) +
               SymbolsOf(alphabet, below, 2 + static_cast<std::size_t>(level));
    }
    if (alphabet == Alphabet::Digits) {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%0*lld", static_cast<int>(width), number);
        return stem + digits;
    }
    return stem + SymbolsOf(alphabet, number, width);
}

bool MayBePieceName(std::string_view fileName) {
    if (fileName.size() < 2)
        return false;
    const std::string_view tail = fileName.substr(fileName.size() - 2);
    return AllSymbols(PieceNaming::Alphabet::Digits, tail) ||
           AllSymbols(PieceNaming::Alphabet::Letters, tail);
}

std::optional<PieceNaming> NamingOf(const std::string& fileName,
                                    const std::vector<std::string>& names) {
    std::vector<std::string> all = names;
    if (std::find(all.begin(), all.end(), fileName) == all.end())
        all.push_back(fileName);
    std::optional<PieceNaming> best;
    std::size_t bestCount = 0;
    const auto consider = [&](const std::string& stem, PieceNaming::Alphabet alphabet) {
        std::set<std::size_t> widths;
        for (const std::string& name : all)
            if (const auto suffix = SuffixOf(stem, name); AllSymbols(alphabet, suffix))
                widths.insert(suffix.size());
        for (const std::size_t width : widths) {
            auto [naming, count] = Fit(stem, alphabet, width, all);
            if (!naming.NumberOf(fileName))
                continue;
            // A lone name ending in letters is a word, not a piece, unless it is
            // the first piece; so are names whose suffixes do not run as a split's.
            if (alphabet == PieceNaming::Alphabet::Letters && !RunsAsSplit(naming, all))
                continue;
            // More pieces claimed wins; on a tie the shorter suffix.
            if (!best || count > bestCount ||
                (count == bestCount && naming.stem.size() > best->stem.size())) {
                best = naming;
                bestCount = count;
            }
        }
    };
    std::size_t digits = 0;
    while (digits < fileName.size() &&
           IsSymbol(PieceNaming::Alphabet::Digits, fileName[fileName.size() - 1 - digits]))
        ++digits;
    if (digits >= 2)
        consider(fileName.substr(0, fileName.size() - digits), PieceNaming::Alphabet::Digits);
    std::size_t letters = 0;
    while (letters < fileName.size() &&
           IsSymbol(PieceNaming::Alphabet::Letters, fileName[fileName.size() - 1 - letters]))
        ++letters;
    for (std::size_t take = 2; take <= std::min(letters, kMaxLetters); ++take)
        consider(fileName.substr(0, fileName.size() - take), PieceNaming::Alphabet::Letters);
    return best;
}

std::string ShortestStemOf(const std::string& fileName) {
    // NamingOf's stems: the name less all its digits, or less 2 to kMaxLetters letters.
    std::size_t digits = 0;
    while (digits < fileName.size() &&
           IsSymbol(PieceNaming::Alphabet::Digits, fileName[fileName.size() - 1 - digits]))
        ++digits;
    std::size_t letters = 0;
    while (letters < std::min(fileName.size(), kMaxLetters) &&
           IsSymbol(PieceNaming::Alphabet::Letters, fileName[fileName.size() - 1 - letters]))
        ++letters;
    return fileName.substr(0, fileName.size() - std::max(digits, letters));
}

} // namespace zarvok
