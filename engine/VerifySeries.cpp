#include "engine/VerifySeries.h"

#include "engine/ChecksumFile.h"
#include "engine/PieceNames.h"
#include "engine/Sha256.h"
#include "platform/PathNames.h"

#include <atomic>
#include <thread>

namespace zarvok {

namespace {

void Check(FileSystem& files, const std::string& folder, const std::string& digest,
           FileCheck& check) {
    if (!IsNameInFolder(check.name)) {
        check.result = FileCheck::Result::NotInFolder;
        check.error = FileError{FileFault::OutsideFolder, 0, check.name};
        return;
    }
    const Expected<std::string> hex = HashNamedFile(files, InFolder(folder, check.name));
    if (hex) {
        check.result = *hex == digest ? FileCheck::Result::Matches : FileCheck::Result::Differs;
        return;
    }
    if (hex.Error().IsMissing()) {
        check.result = FileCheck::Result::Missing;
        return;
    }
    check.result = FileCheck::Result::Unreadable;
    check.error = hex.Error();
}

} // namespace

bool SeriesCheck::AllPiecesMatch() const {
    for (const FileCheck& file : files)
        if (!file.wholeFile && file.result != FileCheck::Result::Matches)
            return false;
    return true;
}

Expected<SeriesCheck> VerifySeries(FileSystem& files, const std::string& pieceOrChecksumFile) {
    SeriesCheck report;
    report.checksumFile = IsChecksumFileName(pieceOrChecksumFile)
                              ? pieceOrChecksumFile
                              : ChecksumFileNameFor(pieceOrChecksumFile);
    if (report.checksumFile.empty())
        return FileError{FileFault::NotAPieceName, 0, pieceOrChecksumFile};
    const Expected<ChecksumFile> checksums = ReadChecksumFile(files, report.checksumFile);
    if (!checksums)
        return checksums.Error();
    const auto& entries = checksums->Entries();
    for (const ChecksumEntry& entry : entries)
        report.files.push_back(
            {entry.name, FileCheck::Result::Missing, std::nullopt, &entry == checksums->Whole()});

    // Two at a time: hashing runs at the speed of a core, reading from the cache far faster.
    const std::string folder = checksums->Folder();
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < report.files.size(); i = next++)
            Check(files, folder, entries[i].hexDigest, report.files[i]);
    };
    std::thread helper(work);
    work();
    helper.join();
    return report;
}

} // namespace zarvok
