#pragma once

#include <cstdint>
#include <string>

namespace zarvok::recovery {

// What went wrong, for the caller to word; file names the file concerned and
// sysError the errno where the system refused something.
enum class ErrorCode {
    None,
    OpenFailed,     // a file could not be opened or created
    NotRegularFile, // a directory, FIFO, device: never read or replaced
    ReadFailed,
    WriteFailed,
    RenameFailed,
    FileChanged, // a file shrank or changed while it was read
    Cancelled,
    NoInputFiles,
    DuplicateName, // two inputs share a name without folder
    BadBlockSize,  // 0, not a multiple of 4
    TooManyBlocks, // more than 32768 input slices
    TooManyRecoveryBlocks,
    NoRecoverySet,     // no usable main packet in the files given
    IncompleteSet,     // a file of the set has no description or slice checksums
    BadFileName,       // a name in the set is empty, absolute or climbs out ("..")
    NotEnoughRecovery, // more blocks lost than recovery blocks available
    Unsolvable,        // the chosen recovery blocks give a singular system
    ChecksumMismatch,  // rebuilt bytes differ from the set's MD5
    SinkFailed,        // the caller's sink refused the bytes
    TooLarge,          // a recovery file asks for more memory than is sane
};

struct Error {
    ErrorCode code = ErrorCode::None;
    int sysError = 0;
    std::string file;

    explicit operator bool() const { return code != ErrorCode::None; }
};

inline Error MakeError(ErrorCode code, std::string file = {}, int sysError = 0) {
    return Error{code, sysError, std::move(file)};
}

// A short English name of the code, for logs and test output.
const char* ErrorCodeName(ErrorCode code);

} // namespace zarvok::recovery
