#pragma once

#include <cstdint>

namespace zarvok {

// A percentage gauge: minimum 0, a maximum and a progress held between them.
class Gauge {
public:
    virtual ~Gauge() = default;
    // Clamped into 0..MaxValue().
    virtual void SetProgress(std::int64_t progress) = 0;
    virtual std::int64_t Progress() const = 0;
    // Throws RangeError ("Value must be between 1 and 2147483647") for a maximum
    // below 0; clamps the progress into the new range.
    virtual void SetMaxValue(std::int64_t maxValue) = 0;
    virtual std::int64_t MaxValue() const = 0;
};

} // namespace zarvok
