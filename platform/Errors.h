#pragma once

#include <stdexcept>
#include <string>

namespace zarvok {

// Errors the platform raises inside a handler; the handler boundary shows them
// in the standard error box and the program goes on.
class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that is no whole number ("'%s' is not a valid integer value.").
class ConversionError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

// A value outside what a control accepts ("Value must be between %d and %d").
class RangeError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

// The text of an errno value, for messages that name a failed file.
std::string ErrorText(int error);

} // namespace zarvok
