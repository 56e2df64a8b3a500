/*
 * Carries out a list of file moves as one unit that is finished whole or rolled back. Run first
 * looks for taken names, then passes the moves in order to Move, which renames and turns to Copy
 * when the rename reports another file system. Both add a finished move to done_, and a false from
 * either makes Run call Undo over that list. How it ended gathers in end_, which Run returns.
 */
#include "engine/copy/FileMoves.h"

#include "engine/EngineTexts.h"
#include "engine/copy/ChunkCopier.h"
#include "engine/copy/ItemCopy.h"
#include "engine/copy/PendingOutput.h"
#include "engine/copy/SourceFile.h"

#include <cerrno>

namespace zarvok {

namespace {

// Serves a single Run, since end_ is not reset between runs.
class MoveRun {
public:
    MoveRun(FileSystem& files, EventPump& pump, JobObserver& observer)
        : files_(files), pump_(pump), observer_(observer), copier_(files) {}

    MovesEnd Run(const std::vector<FileMove>& moves);

private:
    // move refers into the vector given to Run, which must outlive this object. copied tells Undo
    // which way to go back.
    struct Done {
        const FileMove& move;
        bool copied;
    };

    bool Move(const FileMove& move);
    bool Copy(const FileMove& move);
    bool Fail(const std::string& failure);
    void Undo();

    FileSystem& files_;
    EventPump& pump_;
    JobObserver& observer_;
    ChunkCopier copier_;
    std::vector<Done> done_;
    MovesEnd end_;
};

MovesEnd MoveRun::Run(const std::vector<FileMove>& moves) {
    // A name taken before anything moved costs no undo.
    for (const FileMove& move : moves)
        if (files_.Status(move.to)) {
            Fail(texts::NameAndReason(move.to, EEXIST));
            return end_;
        }
    for (const FileMove& move : moves)
        if (!Move(move)) {
            Undo();
            return end_;
        }
    return end_;
}

bool MoveRun::Move(const FileMove& move) {
    // Taken meanwhile: a rename would replace it.
    if (files_.Status(move.to))
        return Fail(texts::NameAndReason(move.to, EEXIST));
    if (files_.Rename(move.from, move.to)) {
        done_.push_back({move, false});
        return true;
    }
    if (errno != EXDEV)
        return Fail(texts::NameAndReason(move.to, errno));
    return Copy(move);
}

bool MoveRun::Copy(const FileMove& move) {
    Expected<FileHandle> from = OpenSourceFile(files_, move.from, ShareMode::Shared);
    if (!from)
        return Fail(texts::Describe(from.Error()));
    const auto size = files_.Status(move.from, FollowLinks::Yes);
    if (!size)
        return Fail(texts::NameAndReason(move.from, errno));
    Expected<PendingOutput> output = PendingOutput::Create(files_, move.to);
    if (!output)
        return Fail(texts::NameAndReason(move.to, output.Error().error));
    const ItemCopy copy =
        CopyItem(copier_, pump_, observer_, *from, output->Handle(), size->size, {});
    // Returning without Place lets the destructor of output discard the partial copy. failure
    // stays empty, as nothing went wrong.
    if (copy.end == ItemCopy::End::Cancelled) {
        end_.how = MovesEnd::How::Cancelled;
        return false;
    }
    if (copy.end != ItemCopy::End::Whole)
        return Fail(ItemCopyFailure(copy, move.from, move.to));
    // The copy is all there is of the piece once the stick is pulled.
    if (!files_.Flush(output->Handle()))
        return Fail(texts::NameAndReason(move.to, errno));
    // Place would replace an existing file, so the name is looked up again after the copy, which
    // may have taken long.
    if (files_.Status(move.to))
        return Fail(texts::NameAndReason(move.to, EEXIST));
    if (const Expected<void> placed = output->Place(); !placed)
        return Fail(texts::NameAndReason(move.to, placed.Error().error));
    // The original is still at move.from, so undoing this one only has to remove the copy.
    done_.push_back({move, true});
    return true;
}

bool MoveRun::Fail(const std::string& failure) {
    end_.how = MovesEnd::How::Failed;
    end_.failure = failure;
    return false;
}

void MoveRun::Undo() {
    // Last move first, because a later move may start from an earlier one's target. After a to b
    // and then b to c, c must go back to b before b can go back to a. A failed step is noted and
    // the rest are still tried.
    for (auto it = done_.rbegin(); it != done_.rend(); ++it) {
        const FileMove& move = it->move;
        const bool undone = it->copied ? files_.Remove(move.to) : files_.Rename(move.to, move.from);
        if (!undone)
            end_.notUndone.push_back(texts::NameAndReason(move.from + " -> " + move.to, errno));
    }
    done_.clear();
}

} // namespace

MovesEnd MoveFiles(FileSystem& files, EventPump& pump, JobObserver& observer,
                   const std::vector<FileMove>& moves) {
    return MoveRun(files, pump, observer).Run(moves);
}

} // namespace zarvok
