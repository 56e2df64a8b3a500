/*
 * Turns an ErrorCode into a fixed English phrase for logs and test output; the file name and errno
 * of an Error are not part of it, so a caller that wants them adds them itself.
 */
#include "engine/recovery/RecoveryError.h"

namespace zarvok::recovery {

// Each result is a string literal, so the pointer stays valid for the whole run and must not be
// freed. The switch has no default, which lets a compiler that checks enum switches warn when a
// new code gets no case here.
const char* ErrorCodeName(ErrorCode code) {
    switch (code) {
    // Success has a name too, so an Error can be logged without testing it first.
    case ErrorCode::None:
        return "none";
    case ErrorCode::OpenFailed:
        return "open failed";
    case ErrorCode::NotRegularFile:
        return "not a regular file";
    case ErrorCode::ReadFailed:
        return "read failed";
    case ErrorCode::WriteFailed:
        return "write failed";
    case ErrorCode::RenameFailed:
        return "rename failed";
    case ErrorCode::FileChanged:
        return "file changed while read";
    case ErrorCode::Cancelled:
        return "cancelled";
    case ErrorCode::NoInputFiles:
        return "no input files";
    case ErrorCode::DuplicateName:
        return "duplicate file name";
    case ErrorCode::BadBlockSize:
        return "bad block size";
    case ErrorCode::TooManyBlocks:
        return "too many blocks";
    case ErrorCode::TooManyRecoveryBlocks:
        return "too many recovery blocks";
    case ErrorCode::NoRecoverySet:
        return "no recovery set";
    case ErrorCode::IncompleteSet:
        return "incomplete recovery set";
    case ErrorCode::BadFileName:
        return "bad file name in set";
    case ErrorCode::NotEnoughRecovery:
        return "not enough recovery blocks";
    case ErrorCode::Unsolvable:
        return "recovery blocks give no solution";
    case ErrorCode::ChecksumMismatch:
        return "rebuilt file does not match";
    case ErrorCode::SinkFailed:
        return "sink failed";
    case ErrorCode::TooLarge:
        return "recovery file too large";
    }
    // Reached only by a value outside the enumerators, such as static_cast<ErrorCode>(99); the
    // result is thus never null.
    return "?";
}

} // namespace zarvok::recovery
