#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace zarvok {

// Why a file could not serve: the kind of fault, the errno where the system said
// so, and the file. Texts are made only where the user reads them (EngineTexts).
enum class FileFault {
    SystemError,      // the call failed; error holds errno
    NotRegular,       // a folder, device, FIFO, socket or /proc file
    IsLink,           // a symbolic link where a file another file names must be
    OutsideFolder,    // a checksum entry naming a path, not a file of its folder
    TooBig,           // larger than any checksum file
    NotChecksumFile,  // text that is no checksum file
    NotAPieceName,    // a name that does not end in a piece number
    NoSeriesInFolder, // a folder named as a series holds none
    SeveralSeries,    // a folder holds more than one series; file lists their first pieces
    NotOneSeries,     // names given as one series that are not pieces of one
};

struct FileError {
    FileFault fault = FileFault::SystemError;
    int error = 0; // errno, for SystemError
    std::string file;

    bool IsMissing() const;
};

// A value or the FileError that kept it from being made.
template <class T> class Expected {
public:
    Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Expected(FileError error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool HasValue() const { return state_.index() == 0; }
    explicit operator bool() const { return HasValue(); }
    T& operator*() { return std::get<0>(state_); }
    const T& operator*() const { return std::get<0>(state_); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }
    const FileError& Error() const { return std::get<1>(state_); }

private:
    std::variant<T, FileError> state_;
};

// Success, or the FileError that kept it from being had.
template <> class Expected<void> {
public:
    Expected() = default;
    Expected(FileError error) : error_(std::move(error)) {}

    bool HasValue() const { return !error_.has_value(); }
    explicit operator bool() const { return HasValue(); }
    const FileError& Error() const { return *error_; }

private:
    std::optional<FileError> error_;
};

// FileError for errno as the system left it.
FileError SystemError(const std::string& file, int error);

} // namespace zarvok
