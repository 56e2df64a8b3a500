#include "engine/checksums/UnfinishedChecksumFile.h"

#include <algorithm>
#include <cerrno>

namespace zarvok {

namespace {

constexpr std::int64_t kReserveChunk = 64 * 1024;

} // namespace

UnfinishedChecksumFile::~UnfinishedChecksumFile() {
    DropReserve();
}

bool UnfinishedChecksumFile::Begin(const std::string& path, const std::string& firstPiece,
                                   std::int64_t finalSize) {
    Release();
    const std::string head = ChecksumFile::UnfinishedHead(path, firstPiece);
    if (!files_.ReplaceAtomically(path, head))
        return false;
    path_ = path;
    appending_ = files_.OpenReadWrite(path);
    appended_ = appending_ ? files_.Seek(appending_, 0, SeekOrigin::End) : -1;
    if (appended_ < 0) {
        const int error = errno;
        appending_.Close();
        errno = error;
        return false;
    }
    // Without room for the finished file the mark still holds: only the end
    // may fail, and says so.
    if (finalSize > 0 && !SetAside(finalSize))
        DropReserve();
    return true;
}

bool UnfinishedChecksumFile::SetAside(std::int64_t size) {
    if (size <= reserved_)
        return true;
    if (!reserve_) {
        reserve_ = files_.CreateTemporary(path_, reserveName_);
        if (!reserve_)
            return false;
    }
    // Written, not only sized: a sparse file would hold no room at all.
    const std::string filler(static_cast<std::size_t>(std::min(size - reserved_, kReserveChunk)),
                             '\n');
    while (reserved_ < size) {
        const auto count = static_cast<std::size_t>(
            std::min<std::int64_t>(size - reserved_, static_cast<std::int64_t>(filler.size())));
        if (!files_.WriteAll(reserve_, filler.data(), count))
            return false;
        reserved_ += static_cast<std::int64_t>(count);
    }
    return true;
}

void UnfinishedChecksumFile::Append(const std::vector<ChecksumEntry>& lines) {
    if (!appending_ || lines.empty())
        return;
    const std::string text = ChecksumFile::Format(lines);
    if (files_.WriteAll(appending_, text.data(), text.size())) {
        appended_ += static_cast<std::int64_t>(text.size());
        return;
    }
    // A line cut short would hide the lines after it: the file ends at the last
    // whole one, and takes no more.
    files_.Truncate(appending_, appended_);
    files_.Close(appending_);
}

bool UnfinishedChecksumFile::Replace(std::string_view contents, const std::string& target) {
    if (path_.empty()) {
        errno = ENOENT;
        return false;
    }
    files_.Close(appending_);
    const auto size = static_cast<std::int64_t>(contents.size());
    // Written over the room set aside, then cut to size: no new block is needed.
    const bool written = reserve_
                             ? SetAside(size) && files_.Seek(reserve_, 0, SeekOrigin::Start) == 0 &&
                                   files_.WriteAll(reserve_, contents.data(), contents.size()) &&
                                   files_.Truncate(reserve_, size) && files_.Close(reserve_) &&
                                   files_.Rename(reserveName_, target)
                             : files_.ReplaceAtomically(target, contents);
    if (!written) {
        const int error = errno;
        DropReserve();
        errno = error;
        return false;
    }
    reserveName_.clear();
    reserved_ = 0;
    // The new file stands for the marked one: it names the pieces, and says more.
    if (target != path_)
        files_.Remove(path_);
    path_.clear();
    return true;
}

bool UnfinishedChecksumFile::Remove() {
    Release();
    if (path_.empty())
        return true;
    const bool removed = files_.Remove(path_) || errno == ENOENT;
    if (removed)
        path_.clear();
    return removed;
}

void UnfinishedChecksumFile::Release() {
    files_.Close(appending_);
    DropReserve();
}

void UnfinishedChecksumFile::DropReserve() {
    files_.Close(reserve_);
    if (!reserveName_.empty())
        files_.Remove(reserveName_);
    reserveName_.clear();
    reserved_ = 0;
}

} // namespace zarvok
