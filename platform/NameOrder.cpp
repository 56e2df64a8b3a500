#include "platform/NameOrder.h"

namespace zarvok {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// -1, 0 or 1 as a is below, equal to or above b, by value: the longer run of
// significant digits is the larger number.
int CompareNumbers(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

NameOrderKey::NameOrderKey(std::string name) : name_(std::move(name)) {
    digitsStart_ = name_.size();
    while (digitsStart_ > 0 && IsDigit(name_[digitsStart_ - 1]))
        --digitsStart_;
    numberStart_ = digitsStart_;
    while (numberStart_ < name_.size() && name_[numberStart_] == '0')
        ++numberStart_;
}

std::string_view NameOrderKey::Stem() const {
    return std::string_view(name_).substr(0, digitsStart_);
}

std::string_view NameOrderKey::Number() const {
    return std::string_view(name_).substr(numberStart_);
}

bool operator<(const NameOrderKey& a, const NameOrderKey& b) {
    if (const int stems = a.Stem().compare(b.Stem()); stems != 0)
        return stems < 0;
    if (a.HasNumber() != b.HasNumber())
        return !a.HasNumber();
    if (const int numbers = CompareNumbers(a.Number(), b.Number()); numbers != 0)
        return numbers < 0;
    // The same value written with other zeros: by the bytes, so the order is total.
    return a.Name() < b.Name();
}

bool NameOrderLess(const std::string& a, const std::string& b) {
    return NameOrderKey(a) < NameOrderKey(b);
}

} // namespace zarvok
