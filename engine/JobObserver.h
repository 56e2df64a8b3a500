#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarvok {

// How often a running job hands control to its front end at most: a window stays
// live, and a repaint (up to half a millisecond) costs nothing that shows.
inline constexpr std::chrono::milliseconds kEventInterval{50};

// A question a job asks on its way; the answer is true for OK / Yes.
struct Question {
    enum class Kind {
        DiskFull,         // the medium that holds the pieces is full: insert another?
        RetryCreatePiece, // a piece file cannot be created: try again?
        ConfirmMerge,     // merge the items into the output?
        ConfirmRepair,    // rebuild these pieces in place from the recovery files?
        ConfirmRename,    // put pieces found under other names back under theirs?
        PieceNotThere,    // a join's next piece is missing: where is it? (AskWhere)
    };
    Kind kind = Kind::DiskFull;
    std::string subject; // the folder, the piece or the output
    std::string reason;  // why the piece could not be created

    // The text and caption the user reads, the same in every front end.
    std::string Text() const;
    std::string Caption() const;
    // The confirmations are Yes/No warnings; the others are OK/Cancel questions.
    bool IsYesNo() const {
        return kind == Kind::ConfirmMerge || kind == Kind::ConfirmRepair ||
               kind == Kind::ConfirmRename;
    }

    friend bool operator==(const Question&, const Question&) = default;
};

// How a message reads: an error or refusal; a result known to be wrong (a file
// that differs from its checksum line, too little recovery data), which front
// ends mark as a warning; or a notice (what a job did, found or left out).
enum class MessageKind { Error, Damaged, Notice };

// What a job reports while it runs, and how it reaches the user. Every call comes
// on the caller's thread, in the job's own order. Texts are UTF-8; file names are
// the bytes the user gave.
class JobObserver {
public:
    virtual ~JobObserver() = default;

    // Whole KB done of the current stage (a split, an extraction, a merge or
    // join item, a recovery check or rebuild), out of that stage's total.
    virtual void Progress(std::int64_t doneKb, std::int64_t totalKb) = 0;
    virtual bool Ask(const Question& question) = 0;
    // Where the missing piece of a PieceNotThere question is: a folder the user
    // names, an empty text to look again at the same place (the medium there
    // swapped), nullopt to cancel. Asked only when CanAskWhere: a front end
    // with nobody to answer lets the job fail, naming every missing piece.
    virtual bool CanAskWhere() const { return false; }
    virtual std::optional<std::string> AskWhere(const Question& /*question*/) {
        return std::nullopt;
    }
    virtual void Message(const std::string& text, MessageKind kind) = 0;

    // A split has named the next piece (again after a failed creation).
    virtual void PieceStarted(const std::string& /*piece*/) {}
    // A split has written and closed a full piece.
    virtual void PieceCompleted(const std::string& /*piece*/) {}
    // A split has written the checksum file of its pieces.
    virtual void ChecksumFileWritten(const std::string& /*path*/) {}
    // A split has written the recovery files of its pieces (the index first).
    virtual void RecoveryFilesWritten(const std::vector<std::string>& /*paths*/) {}

    // Handles pending events of the front end; called the first time a job
    // moves bytes and then at most once per EventInterval, the engine's pump
    // deciding when. A front end must not start another job from inside it.
    virtual void ProcessEvents() {}
    // Zero hands control to the front end before every chunk.
    virtual std::chrono::milliseconds EventInterval() const { return kEventInterval; }
    // Read by the merge before every chunk: true stops it where it is.
    virtual bool CancelRequested() const { return false; }
};

} // namespace zarvok
