/*
 * Turns a Question into the text and caption shown to the user, choosing by its kind. The wording
 * itself comes from the texts functions, with subject filled in, and reason too for a piece that
 * could not be created.
 */
#include "engine/JobObserver.h"

#include "engine/EngineTexts.h"
#include "engine/RecoveryTexts.h"

namespace zarvok {

std::string Question::Text() const {
    switch (kind) {
    case Kind::DiskFull:
        return texts::DiskFull(subject);
    case Kind::RetryCreatePiece:
        return texts::CannotCreatePiece(subject, reason);
    case Kind::ConfirmMerge:
        return texts::ConfirmMerge(subject);
    case Kind::ConfirmRepair:
        return texts::ConfirmRepair(subject);
    case Kind::ConfirmRename:
        return texts::ConfirmRename(subject);
    case Kind::PieceNotThere:
        return texts::PieceNotThere(subject);
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // when a new kind is not handled.
    return subject;
}

std::string Question::Caption() const {
    switch (kind) {
    case Kind::DiskFull:
        return texts::DiskFullCaptionText();
    case Kind::RetryCreatePiece:
        return texts::CannotCreatePieceCaptionText();
    case Kind::PieceNotThere:
        return texts::PieceNotThereCaptionText();
    case Kind::ConfirmMerge:
    case Kind::ConfirmRepair:
    case Kind::ConfirmRename:
        break; // the warning box's own
    }
    // An empty caption leaves the choice to the front end's warning box.
    return {};
}

} // namespace zarvok
