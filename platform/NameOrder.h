#pragma once

#include <string>
#include <string_view>

namespace zarvok {

// The order of file names in which numbered pieces follow their numbers: names
// that differ only in a trailing run of digits go by the value of that number
// (x.099, x.100, x.999, x.1000), all others by their bytes. A name is split once
// into its stem and its trailing digits; names compare stem first, then number.
class NameOrderKey {
public:
    explicit NameOrderKey(std::string name);

    const std::string& Name() const { return name_; }
    std::string_view Stem() const;
    // The trailing digits without leading zeros; empty when the name has none.
    std::string_view Number() const;
    bool HasNumber() const { return digitsStart_ < name_.size(); }

    friend bool operator<(const NameOrderKey& a, const NameOrderKey& b);

private:
    std::string name_;
    std::size_t digitsStart_; // where the trailing digits start (size when none)
    std::size_t numberStart_; // where they start once leading zeros are passed
};

bool NameOrderLess(const std::string& a, const std::string& b);

} // namespace zarvok
