#include "engine/recovery/FileAccess.h"
#include "engine/recovery/ProgressMeter.h"
#include "engine/recovery/Recovery.h"

#include <algorithm>
#include <cerrno>

namespace zarvok::recovery {

namespace {

constexpr std::size_t kReadSize = 4u << 20;

void AllBad(FileCheck& check, const SetFile& file) {
    check.badBlocks.resize(file.slices.size());
    for (std::uint32_t i = 0; i < check.badBlocks.size(); ++i)
        check.badBlocks[i] = i;
}

} // namespace

std::string PathInFolder(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool SetCheck::AllIntact() const {
    return std::all_of(files.begin(), files.end(),
                       [](const FileCheck& f) { return f.status == FileStatus::Intact; });
}

Error CheckFiles(const RecoverySet& set, const std::string& folder, SetCheck& check,
                 const Progress& progress, FileSystem* fileSystem) {
    FileSystem& fs = RealOr(fileSystem);
    check = SetCheck{};
    std::int64_t total = 0;
    for (const SetFile& f : set.files)
        total += static_cast<std::int64_t>(f.description.length);
    ProgressMeter meter(progress, total);
    std::vector<std::uint8_t> buffer(kReadSize);
    const std::uint64_t blockSize = set.blockSize;

    for (const SetFile& file : set.files) {
        FileCheck fc;
        fc.path = PathInFolder(folder, file.description.name);
        Error openError;
        FileHandle handle = OpenRegular(fs, fc.path, openError);
        if (openError) {
            fc.status = openError.code == ErrorCode::NotRegularFile ? FileStatus::NotRegular
                                                                    : FileStatus::Missing;
            fc.sysError = openError.sysError;
            AllBad(fc, file);
            check.files.push_back(std::move(fc));
            continue;
        }
        const std::int64_t actualSize = SizeOf(fs, handle);
        if (actualSize < 0)
            return MakeError(ErrorCode::ReadFailed, fc.path, errno);
        const std::uint64_t actual = static_cast<std::uint64_t>(actualSize);
        const std::uint64_t length = file.description.length;
        Md5 whole;
        Md5 slice;
        for (std::uint32_t s = 0; s < file.slices.size(); ++s) {
            const std::uint64_t start = std::uint64_t{s} * blockSize;
            const std::uint64_t expected = std::min(blockSize, length - start);
            // A slice the file does not hold whole is bad, whatever its padding.
            if (actual < start + expected) {
                fc.badBlocks.push_back(s);
                continue;
            }
            for (std::uint64_t done = 0; done < expected;) {
                const std::size_t n =
                    static_cast<std::size_t>(std::min<std::uint64_t>(kReadSize, expected - done));
                const std::int64_t got = ReadAt(fs, handle, start + done, buffer.data(), n);
                if (got < 0)
                    return MakeError(ErrorCode::ReadFailed, fc.path, errno);
                if (static_cast<std::size_t>(got) != n)
                    return MakeError(ErrorCode::FileChanged, fc.path);
                slice.Update(buffer.data(), n);
                whole.Update(buffer.data(), n);
                done += n;
                if (meter.Add(got))
                    return MakeError(ErrorCode::Cancelled);
            }
            slice.UpdateZeros(static_cast<std::size_t>(blockSize - expected));
            if (slice.Final() != file.slices[s].md5)
                fc.badBlocks.push_back(s);
        }
        const bool intact =
            actual == length && fc.badBlocks.empty() && whole.Final() == file.description.md5;
        fc.status = intact ? FileStatus::Intact : FileStatus::Damaged;
        check.files.push_back(std::move(fc));
    }
    for (const FileCheck& f : check.files)
        check.blocksNeeded += static_cast<std::uint32_t>(f.badBlocks.size());
    check.blocksAvailable = static_cast<std::uint32_t>(set.recovery.size());
    meter.Finish();
    return {};
}

} // namespace zarvok::recovery
