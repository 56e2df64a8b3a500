#pragma once

#include "engine/EventPump.h"
#include "engine/FileSystem.h"
#include "engine/JobObserver.h"

#include <string>
#include <vector>

namespace zarvok {

// A file to go under another name, in another folder perhaps.
struct FileMove {
    std::string from;
    std::string to;
};

// How a set of moves ended. A failed or cancelled set changed nothing, unless
// undoing a move failed too: notUndone says which moves stayed done, and why.
struct MovesEnd {
    enum class How { Done, Failed, Cancelled };
    How how = How::Done;
    std::string failure;                // the file that failed and why, for a message
    std::vector<std::string> notUndone; // "from -> to (reason)"
};

// Moves every file as one step: each by a rename, or, where from lies on
// another file system, by a copy written under no name (or a hidden one),
// flushed and only then given its name, the original staying where it was. A
// name that is taken is never replaced. On a failure or a cancel part-way, the
// moves done are undone (renamed back, copies removed).
MovesEnd MoveFiles(FileSystem& files, EventPump& pump, JobObserver& observer,
                   const std::vector<FileMove>& moves);

} // namespace zarvok
