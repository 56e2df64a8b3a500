#pragma once

#include "engine/FileError.h"
#include "engine/FileSystem.h"
#include "engine/JobObserver.h"
#include "engine/Jobs.h"
#include "engine/checksums/ChecksumFile.h"

#include <string>
#include <vector>

namespace zarvok {

// The name that stands for standard output (and, for a split, standard input).
inline constexpr const char* kStandardStream = "-";

// Whether output is a stream rather than a file: "-", or what is (or whose links
// lead to) a character device, a FIFO or a socket. Streams are written in order
// and never replaced.
bool IsStreamOutput(FileSystem& files, const std::string& output);

// Opens the stream for writing: standard output for "-", else the device, FIFO or
// socket itself (nothing is created or emptied).
Expected<FileHandle> OpenStreamOutput(FileSystem& files, const std::string& output);

// Sends the items, in order, to the open stream. Nothing that failed its check
// ever goes out: every item the checksum file lists (checksums may be null) is
// read and checked whole before its first byte is sent, and the first bad one
// stops the stream, naming what was sent already. The whole file's line is
// checked at the end. Messages are said; shownAs names the stream in them.
// listedAs, when given, names each item as the checksum file knows it (a piece
// gathered from another folder, a checksum file found in another folder).
Outcome SendToStream(const std::vector<std::string>& items, const FileHandle& stream,
                     const std::string& shownAs, const ChecksumFile* checksums,
                     JobObserver& observer, FileSystem& files,
                     const std::vector<std::string>& listedAs = {});

} // namespace zarvok
