#include "cli/RunCommand.h"

#include "cli/TerminalObserver.h"
#include "engine/EngineTexts.h"
#include "engine/EventPump.h"
#include "engine/FileSystem.h"
#include "engine/Jobs.h"
#include "engine/PieceNames.h"
#include "engine/SeriesRecovery.h"
#include "engine/VerifySeries.h"
#include "platform/Errors.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zarvok::cli {

namespace {

const char* NameOf(Command command) {
    switch (command) {
    case Command::Split:
        return "split";
    case Command::Extract:
        return "extract";
    case Command::Merge:
        return "merge";
    case Command::Verify:
        return "verify";
    case Command::Join:
        return "join";
    case Command::Repair:
        return "repair";
    case Command::Help:
    case Command::Version:
        break;
    }
    return "help";
}

// The piece size that cuts the source into count pieces of whole KB, the last
// one shorter; the given size when the source cannot be measured (the split
// then says why it cannot read it).
std::int64_t PieceSizeForCount(const std::string& source, long long count, std::int64_t kb) {
    struct stat st {};
    if (::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return kb;
    const std::int64_t perPiece = (st.st_size + count - 1) / count;
    return std::max<std::int64_t>(1, (perPiece + 1023) / 1024);
}

// After verify found pieces missing or damaged: whether the series' recovery
// files can rebuild them.
void ReportRecovery(const std::string& checksumFile, TerminalObserver& observer,
                    FileSystem& files) {
    const std::string base = checksumFile.substr(0, checksumFile.size() - 7); // less ".sha256"
    FoundRecovery found = FindSeriesRecovery(files, base + ".par2");
    if (!found.recovery) {
        observer.Report("zarvok-cli: verify: no recovery files beside " + checksumFile +
                        " to rebuild them");
        return;
    }
    EventPump pump(observer);
    if (const auto problem = CheckSeriesRecovery(files, *found.recovery, observer, pump)) {
        observer.Report("zarvok-cli: verify: " + *problem);
        return;
    }
    const SeriesRecovery& recovery = *found.recovery;
    const std::size_t badPieces = recovery.BadFiles().size();
    if (recovery.check.Repairable())
        observer.Report(
            "zarvok-cli: verify: the recovery files can rebuild the " + std::to_string(badPieces) +
            " missing or damaged piece(s): zarvok-cli repair " + recovery.files.front());
    else
        observer.Report("zarvok-cli: verify: the recovery files cannot rebuild the " +
                        std::to_string(badPieces) + " missing or damaged piece(s): " +
                        std::to_string(recovery.BlocksShort()) + " more recovery block(s) needed");
}

// Prints what the check of every listed file found; Done only when every piece
// is there and matches.
Outcome Verify(const std::string& pieceOrChecksumFile, TerminalObserver& observer,
               FileSystem& files) {
    const Expected<SeriesCheck> check = VerifySeries(files, pieceOrChecksumFile);
    if (!check) {
        observer.Report("zarvok-cli: verify: cannot use the checksum file of " +
                        pieceOrChecksumFile + ": " + texts::Describe(check.Error()));
        return Outcome::Failed;
    }
    std::string bad;
    for (const FileCheck& file : check->files) {
        std::string result;
        switch (file.result) {
        case FileCheck::Result::Matches:
            result = "OK";
            break;
        case FileCheck::Result::Differs:
            result = "FAILED (differs from its checksum)";
            break;
        case FileCheck::Result::Missing:
            result = file.wholeFile ? "not there (not joined yet)" : "MISSING";
            break;
        case FileCheck::Result::Unreadable:
            result = "FAILED (" + texts::Reason(*file.error) + ")";
            break;
        case FileCheck::Result::NotInFolder:
            result = "NOT CHECKED (not a file of the checksum file's folder)";
            break;
        }
        observer.Report(file.name + ": " + result);
        if (!file.wholeFile && file.result != FileCheck::Result::Matches)
            bad += (bad.empty() ? "" : ", ") + file.name;
    }
    if (!bad.empty()) {
        observer.Report("zarvok-cli: verify: missing or damaged: " + bad);
        ReportRecovery(check->checksumFile, observer, files);
        return Outcome::Failed;
    }
    observer.Report("zarvok-cli: verify: every piece matches " + check->checksumFile);
    return Outcome::Done;
}

Outcome RunJob(const CliArguments& arguments, TerminalObserver& observer, FileSystem& files) {
    switch (arguments.command) {
    case Command::Split: {
        const std::int64_t kb =
            arguments.pieceCount > 0
                ? PieceSizeForCount(arguments.source, arguments.pieceCount, arguments.pieceSizeKb)
                : arguments.pieceSizeKb;
        TerminalObserver::InstallInterruptCancel();
        // 64-bit, so pieces of 2 GB and more work.
        return SplitFile({.source = arguments.source,
                          .firstPieceName = arguments.target,
                          .pieceSize = kb * 1024,
                          .checksums = arguments.checksums,
                          .recovery = arguments.recovery},
                         observer, files);
    }
    case Command::Extract:
        TerminalObserver::InstallInterruptCancel();
        return ExtractSegment({.source = arguments.source,
                               .target = arguments.target,
                               .startKb = arguments.startKb,
                               .endKb = arguments.endKb},
                              observer, files);
    case Command::Merge: {
        MergeRequest request{.items = arguments.items, .output = arguments.output, .verify = true};
        if (PutPiecesInNumberOrder(request.items))
            observer.Report("zarvok-cli: merge: the pieces were given out of number order (as a "
                            "shell glob sorts them past 999); merging them in number order");
        TerminalObserver::InstallInterruptCancel();
        return MergeFiles(request, observer, files);
    }
    case Command::Join:
        TerminalObserver::InstallInterruptCancel();
        return JoinSeries({.anyPiece = arguments.source, .output = arguments.target}, observer,
                          files);
    case Command::Verify:
        return Verify(arguments.source, observer, files);
    case Command::Repair:
        TerminalObserver::InstallInterruptCancel();
        return RepairSeries({.pieceOrRecoveryFile = arguments.source}, observer, files);
    case Command::Help:
    case Command::Version:
        break;
    }
    return Outcome::Done;
}

} // namespace

ExitCode RunCommand(const CliArguments& arguments) {
    const std::string name = NameOf(arguments.command);
    TerminalObserver observer(arguments.yes ? AnswerMode::AlwaysYes : AnswerMode::Ask,
                              ::isatty(STDERR_FILENO) == 1);
    observer.SetProgressLabel(name);
    FileSystem files;
    try {
        switch (RunJob(arguments, observer, files)) {
        case Outcome::Done:
            return ExitDone;
        case Outcome::Cancelled:
            if (observer.QuestionRefused()) {
                observer.Report("zarvok-cli: " + name +
                                " failed: a question was answered Cancel for want of an answer");
                return ExitFailed;
            }
            observer.Report("zarvok-cli: " + name + " cancelled");
            return ExitCancelled;
        case Outcome::Failed:
            observer.Report("zarvok-cli: " + name + " failed");
            return ExitFailed;
        }
    } catch (const PlatformError& error) {
        observer.Report(error.what());
    } catch (const std::bad_alloc&) {
        observer.Report("out of memory");
    } catch (const std::exception& error) {
        observer.Report(error.what());
    }
    observer.Report("zarvok-cli: " + name + " failed");
    return ExitFailed;
}

} // namespace zarvok::cli
