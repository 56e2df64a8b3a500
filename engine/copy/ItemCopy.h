#pragma once

#include "engine/EventPump.h"
#include "engine/JobObserver.h"
#include "engine/copy/ChunkCopier.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zarvok {

// How the copy of one whole file into an output ended.
struct ItemCopy {
    enum class End { Whole, Cancelled, SourceEnded, ReadFailed, WriteFailed };
    End end = End::Whole;
    int error = 0;          // errno of a failed read or write
    std::int64_t moved = 0; // bytes that reached the output
};

// Copies size bytes of from, from its current position (the file's start), to
// the current position of to. Before every chunk the pump may hand control to
// the front end and a cancel stops the copy; progress is the item's whole KB.
// Every chunk moved goes to copied(offset in from, length), for the hashers.
// What a copy that stopped short of the item's end says: the item ended early,
// or reading it or writing output failed. Only for those three ends.
std::string ItemCopyFailure(const ItemCopy& copy, const std::string& item,
                            const std::string& output);

ItemCopy CopyItem(ChunkCopier& copier, EventPump& pump, JobObserver& observer,
                  const FileHandle& from, const FileHandle& to, std::int64_t size,
                  const std::function<void(std::int64_t, std::int64_t)>& copied);

} // namespace zarvok
