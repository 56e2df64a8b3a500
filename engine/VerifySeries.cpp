#include "engine/VerifySeries.h"

#include "engine/FreeSpace.h"
#include "engine/Manifest.h"
#include "engine/Series.h"
#include "engine/Sha256.h"
#include "platform/Errors.h"

#include <atomic>
#include <cerrno>
#include <thread>

namespace zarvok {

namespace {

void Check(FileSystem& files, const std::string& folder, const std::string& digest,
           FileCheck& check) {
    const std::string path = folder == "." ? check.name : folder + "/" + check.name;
    std::string reason;
    const auto hex = HashFile(files, path, reason);
    if (hex) {
        check.result = *hex == digest ? FileCheck::Result::Matches : FileCheck::Result::Differs;
        return;
    }
    const bool missing = reason == ErrorText(ENOENT);
    check.result = missing ? FileCheck::Result::Missing : FileCheck::Result::Unreadable;
    if (!missing)
        check.reason = reason;
}

} // namespace

bool SeriesCheck::AllPiecesMatch() const {
    for (const FileCheck& file : files)
        if (!file.wholeFile && file.result != FileCheck::Result::Matches)
            return false;
    return true;
}

std::optional<SeriesCheck> VerifySeries(FileSystem& files, const std::string& pieceOrChecksumFile,
                                        std::string& reason) {
    SeriesCheck report;
    report.checksumFile = IsManifestName(pieceOrChecksumFile)
                              ? pieceOrChecksumFile
                              : ManifestNameFor(pieceOrChecksumFile);
    if (report.checksumFile.empty()) {
        reason = kNotAPieceName;
        return std::nullopt;
    }
    const auto entries = ReadManifest(files, report.checksumFile, reason);
    if (!entries)
        return std::nullopt;
    const std::string& path = report.checksumFile;
    const std::string sourceName = SourceNameIn(path);
    for (const ManifestEntry& entry : *entries)
        report.files.push_back(
            {entry.name, FileCheck::Result::Missing, {}, entry.name == sourceName});

    // Two at a time: hashing runs at the speed of a core, reading from the cache far faster.
    const std::string folder = DirectoryOf(path);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < report.files.size(); i = next++)
            Check(files, folder, (*entries)[i].hexDigest, report.files[i]);
    };
    std::thread helper(work);
    work();
    helper.join();
    return report;
}

} // namespace zarvok
