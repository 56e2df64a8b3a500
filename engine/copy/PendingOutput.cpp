/*
 * Builds an output out of sight and gives it its name once it is complete. Create opens a file
 * with no name, or a hidden temporary where that is not supported; the caller writes through
 * Handle and then calls Place. An empty temporary_ marks the file as still nameless, and Place and
 * the destructor both go by it. ResolveOutputFile stands apart and follows links to the file that
 * is really meant.
 */
#include "engine/copy/PendingOutput.h"

#include "platform/PathNames.h"

#include <cerrno>
#include <random>

namespace zarvok {

namespace {

// Links followed before the name counts as a loop, as the kernel counts them.
constexpr int kMaxLinks = 40;

std::string HiddenNameBeside(const std::string& target) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937_64 random(seed());
    std::string suffix(6, ' ');
    for (char& c : suffix)
        c = letters[random() % (sizeof letters - 1)];
    return FolderPrefixOf(target) + "." + FileNameOf(target) + "." + suffix;
}

} // namespace

Expected<std::string> ResolveOutputFile(FileSystem& files, const std::string& output) {
    std::string name = output;
    for (int hops = 0;; ++hops) {
        const auto status = files.Status(name);
        if (!status) {
            if (errno == ENOENT)
                return name; // a new file, or where a dangling link points
            return SystemError(output, errno);
        }
        if (status->kind == FileKind::Regular)
            return name;
        if (status->kind != FileKind::Link)
            return FileError{FileFault::NotRegular, 0, output};
        // With hops counted from 0, forty links are followed and the forty-first gives ELOOP.
        if (hops == kMaxLinks)
            return SystemError(output, ELOOP);
        const auto target = files.LinkContents(name);
        if (!target)
            return SystemError(output, errno);
        // A relative link counts from the folder of the link itself, not the working directory:
        // /a/b pointing to c leads to /a/c.
        name =
            !target->empty() && target->front() == '/' ? *target : FolderPrefixOf(name) + *target;
    }
}

Expected<PendingOutput> PendingOutput::Create(FileSystem& files, const std::string& target) {
    FileHandle unnamed = files.CreateUnnamed(DirectoryOf(target));
    if (unnamed)
        return PendingOutput(files, target, std::move(unnamed), {});
    // vfat, some network file systems: no O_TMPFILE, so a named temporary.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOSYS)
        return SystemError(target, errno);
    std::string temporary;
    FileHandle named = files.CreateTemporary(target, temporary);
    if (!named)
        return SystemError(target, errno);
    return PendingOutput(files, target, std::move(named), std::move(temporary));
}

PendingOutput::PendingOutput(FileSystem& files, std::string target, FileHandle file,
                             std::string temporary)
    : files_(files), target_(std::move(target)), file_(std::move(file)),
      temporary_(std::move(temporary)) {}

PendingOutput::PendingOutput(PendingOutput&& other) noexcept
    : files_(other.files_), target_(std::move(other.target_)), file_(std::move(other.file_)),
      temporary_(std::move(other.temporary_)) {
    // A moved-from string may keep its text, and the destructor of other would then remove the
    // file this object now owns.
    other.temporary_.clear();
}

PendingOutput::~PendingOutput() {
    if (file_)
        files_.Close(file_);
    if (!temporary_.empty())
        files_.Remove(temporary_);
}

// Gives the unnamed file a hidden name beside the target, for the rename.
Expected<void> PendingOutput::LinkBeside() {
    // Only a name already in use is worth another try with new letters; other errors end the loop
    // at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = HiddenNameBeside(target_);
        if (files_.LinkUnnamed(file_, name)) {
            // From here the destructor removes the hidden name if the close or the rename in Place
            // fails.
            temporary_ = std::move(name);
            return {};
        }
        if (errno != EEXIST)
            return SystemError(target_, errno);
    }
    return SystemError(target_, EEXIST);
}

Expected<void> PendingOutput::Place() {
    if (temporary_.empty()) {
        // A new name takes the file at once; an existing one is replaced by a rename.
        if (files_.LinkUnnamed(file_, target_)) {
            // Closed only after linking, which needs the open file. When the close fails the name
            // is taken back, and errno is saved first because Remove may change it.
            const bool closed = files_.Close(file_);
            const int error = errno;
            if (closed)
                return {};
            files_.Remove(target_);
            return SystemError(target_, error);
        }
        if (errno != EEXIST)
            return SystemError(target_, errno);
        if (Expected<void> linked = LinkBeside(); !linked)
            return linked;
    }
    if (!files_.Close(file_))
        return SystemError(target_, errno);
    if (!files_.Rename(temporary_, target_))
        return SystemError(target_, errno);
    // The hidden name is gone after the rename, so the destructor must have nothing left to
    // remove.
    temporary_.clear();
    return {};
}

} // namespace zarvok
