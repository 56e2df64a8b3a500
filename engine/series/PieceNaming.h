#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvok {

// How the pieces of one series are named: the stem every piece's file name
// starts with, then a suffix that counts. The schemes in use:
//   digits, three or more, counted from 1 (ours, 7-Zip) or 0: x.001 ... x.999, x.1000
//   coreutils' two-symbol suffixes, which widen when they run out:
//     aa ... yz, zaaa ... zyzz, zzaaaa ...   and   00 ... 89, 9000 ... 9899, 990000 ...
//   coreutils' fixed suffixes of three or more letters (split -a N): aaa ... zzz
struct PieceNaming {
    enum class Alphabet { Digits, Letters };
    std::string stem; // file name part, no folder
    Alphabet alphabet = Alphabet::Digits;
    std::size_t width = 3; // suffix length of the first piece
    long long first = 1;   // number of the first piece (0 or 1)

    // Whether suffixes widen as coreutils' default ones do.
    bool Widens() const { return width == 2; }
    // The piece number a file name has in this naming; nullopt when it is none.
    std::optional<long long> NumberOf(std::string_view fileName) const;
    // The file name of piece number.
    std::string NameOf(long long number) const;
    friend bool operator==(const PieceNaming&, const PieceNaming&) = default;
};

// Whether fileName ends as a piece of some naming would: two digits or two
// lowercase letters. Cheap, before a folder is listed.
bool MayBePieceName(std::string_view fileName);

// The naming of fileName that claims the most of the names (fileName itself
// need not be among them): its stem, alphabet, width and first number as the
// names show them. Letters count only where the names run as a split's: the
// first suffix there, or two that follow one another. Nullopt when fileName is
// no piece of any naming.
std::optional<PieceNaming> NamingOf(const std::string& fileName,
                                    const std::vector<std::string>& names);

// The shortest stem a naming NamingOf finds for fileName can have: every name
// such a naming claims starts with it, so only those names need be given.
std::string ShortestStemOf(const std::string& fileName);

} // namespace zarvok
