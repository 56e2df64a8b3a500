#include "cli/RunCommand.h"

#include "cli/FifoReader.h"
#include "cli/JobPlan.h"
#include "cli/OutputFolder.h"
#include "cli/PieceSize.h"
#include "cli/SplitPlan.h"
#include "cli/StaleTemporaries.h"
#include "cli/TerminalObserver.h"
#include "engine/EngineTexts.h"
#include "engine/EventPump.h"
#include "engine/FileSystem.h"
#include "engine/Jobs.h"
#include "engine/PieceNames.h"
#include "engine/SeriesRecovery.h"
#include "engine/StreamOutput.h"
#include "engine/VerifySeries.h"
#include "platform/Errors.h"
#include "platform/Translate.h"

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

// The piece size of a split in bytes: --pieces N gives exactly N pieces. With
// no measurable source the split runs as asked and says why it cannot read it.
std::int64_t SplitPieceSize(const CliArguments& arguments) {
    const auto sourceSize = RegularFileSize(arguments.source);
    if (arguments.pieceCount == 0 || !sourceSize)
        return arguments.pieceSize;
    std::string reason;
    const auto size = PieceSizeForCount(*sourceSize, arguments.pieceCount, reason);
    if (!size)
        throw UsageError("--pieces " + std::to_string(arguments.pieceCount) + ": " + reason);
    return *size;
}

// The plan before the first byte: what the split makes, and a word when the
// default floppy size makes more than 999 pieces or the recovery data outweighs
// half the data. A source that cannot be measured is the job's to report.
void SayPlan(const CliArguments& arguments, std::int64_t pieceSize, TerminalObserver& observer) {
    const bool stream = arguments.source == kStandardStream;
    const auto sourceSize = stream ? std::nullopt : RegularFileSize(arguments.source);
    if (!stream && !sourceSize)
        return;
    for (const std::string& line : SplitPlanLines(arguments, pieceSize, sourceSize))
        observer.Notice(line);
    if (sourceSize && PieceCountOf(*sourceSize, pieceSize) > 999 && !arguments.sizeGiven &&
        arguments.pieceCount == 0)
        observer.Notice(Tr("that is more than 999 pieces of the default size, a 1.44 MB "
                           "floppy's; --size sets another (--size dvd, --size 1G)"));
    if (const auto warning = RecoveryWarning(arguments, pieceSize, sourceSize))
        observer.Report(*warning);
}

// What a killed run of the same series left behind goes before the next one.
void RemoveTemporariesOf(const std::string& pieceOrRecoveryFile, TerminalObserver& observer) {
    for (const std::string& name : RemoveSeriesTemporaries(pieceOrRecoveryFile))
        observer.Notice(TrFormat("removed {0}, left by an earlier run that was stopped", {name}));
}

// Where an output goes to a FIFO, its reader is waited for before the job, so
// that a signal meanwhile cancels. False when it was cancelled.
bool ReaderCame(const std::string& output, FileHandle& held) {
    TerminalObserver::InstallInterruptCancel();
    return WaitForFifoReader(output, held) != ReaderWait::Cancelled;
}

// A line redrawn on a terminal unless quiet; elsewhere nothing unless asked for.
ProgressMode ProgressModeFor(const CliArguments& arguments) {
    if (::isatty(STDERR_FILENO) == 1)
        return arguments.quiet && !arguments.progress ? ProgressMode::Off
                                                      : ProgressMode::TerminalLine;
    return arguments.progress ? ProgressMode::LogLines : ProgressMode::Off;
}

// After verify found pieces missing or damaged: whether the series' recovery
// files can rebuild them.
void ReportRecovery(const std::string& checksumFile, TerminalObserver& observer,
                    FileSystem& files) {
    const std::string base = checksumFile.substr(0, checksumFile.size() - 7); // less ".sha256"
    FoundRecovery found = FindSeriesRecovery(files, base + ".par2");
    if (!found.recovery) {
        observer.Report(TrFormat("zarvok-cli: verify: no recovery files beside {0} to rebuild them",
                                 {checksumFile}));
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
        observer.Report(TrFormat("zarvok-cli: verify: the recovery files can rebuild the {0} "
                                 "missing or damaged piece(s): zarvok-cli repair {1}",
                                 {std::to_string(badPieces), recovery.files.front()}));
    else
        observer.Report(
            TrFormat("zarvok-cli: verify: the recovery files cannot rebuild the {0} "
                     "missing or damaged piece(s): {1} more recovery block(s) needed",
                     {std::to_string(badPieces), std::to_string(recovery.BlocksShort())}));
}

// Prints what the check of every listed file found; Done only when every piece
// is there and matches.
Outcome Verify(const std::string& pieceOrChecksumFile, TerminalObserver& observer,
               FileSystem& files) {
    const Expected<SeriesCheck> check = VerifySeries(files, pieceOrChecksumFile);
    if (!check) {
        observer.Report(TrFormat("zarvok-cli: verify: cannot use the checksum file of {0}: {1}",
                                 {pieceOrChecksumFile, texts::Describe(check.Error())}));
        return Outcome::Failed;
    }
    std::string bad;
    for (const FileCheck& file : check->files) {
        std::string result;
        switch (file.result) {
        case FileCheck::Result::Matches:
            result = Tr("OK");
            break;
        case FileCheck::Result::Differs:
            result = Tr("FAILED (differs from its checksum)");
            break;
        case FileCheck::Result::Missing:
            result = file.wholeFile ? Tr("not there (not joined yet)") : Tr("MISSING");
            break;
        case FileCheck::Result::Unreadable:
            result = TrFormat("FAILED ({0})", {texts::Reason(*file.error)});
            break;
        case FileCheck::Result::NotInFolder:
            result = Tr("NOT CHECKED (not a file of the checksum file's folder)");
            break;
        }
        if (file.result != FileCheck::Result::Matches || !observer.Quiet())
            observer.Line(file.name + ": " + result);
        if (!file.wholeFile && file.result != FileCheck::Result::Matches)
            bad += (bad.empty() ? "" : ", ") + file.name;
    }
    if (!bad.empty()) {
        observer.Report(TrFormat("zarvok-cli: verify: missing or damaged: {0}", {bad}));
        ReportRecovery(check->checksumFile, observer, files);
        return Outcome::Failed;
    }
    observer.Notice(TrFormat("zarvok-cli: verify: every piece matches {0}", {check->checksumFile}));
    return Outcome::Done;
}

Outcome RunJob(const CliArguments& arguments, TerminalObserver& observer, FileSystem& files) {
    FileHandle held; // a FIFO output, open while the job writes to it
    // "--to new/" asks for the folder; the job reports what keeps it from being made.
    if (!arguments.newFolder.empty())
        ::mkdir(arguments.newFolder.c_str(), 0777);
    switch (arguments.command) {
    case Command::Split: {
        const std::int64_t pieceSize = SplitPieceSize(arguments);
        SayPlan(arguments, pieceSize, observer);
        if (arguments.recovery.IsSet())
            RemoveTemporariesOf(arguments.target, observer);
        TerminalObserver::InstallInterruptCancel();
        return SplitFile({.source = arguments.source,
                          .firstPieceName = arguments.target,
                          .pieceSize = pieceSize,
                          .checksums = arguments.checksums,
                          .recovery = arguments.recovery},
                         observer, files);
    }
    case Command::Extract:
        if (!ReaderCame(arguments.target, held))
            return Outcome::Cancelled;
        return ExtractSegment({.source = arguments.source,
                               .target = arguments.target,
                               .startKb = arguments.startKb,
                               .endKb = arguments.endKb},
                              observer, files);
    case Command::Merge: {
        MergeRequest request{.items = arguments.items, .output = arguments.output, .verify = true};
        if (NamesFolder(request.output)) {
            const auto output = RebuiltFileInFolder(request.output, request.items.front());
            if (!output)
                throw UsageError(TrFormat("merge: {0} is a folder, and {1} is not a piece to name "
                                          "the output after; give the output's name",
                                          {request.output, request.items.front()}));
            request.output = *output;
        }
        if (PutPiecesInNumberOrder(request.items))
            observer.Notice(Tr("zarvok-cli: merge: the pieces were given out of number order (as "
                               "a shell glob sorts them past 999); merging them in number order"));
        observer.SetProgressPlan(MergePlan(request.items, request.output));
        if (!ReaderCame(request.output, held))
            return Outcome::Cancelled;
        return MergeFiles(request, observer, files);
    }
    case Command::Join: {
        std::string output = arguments.target;
        if (arguments.targetIsFolder) {
            const auto inFolder = RebuiltFileInFolder(output, arguments.source);
            if (!inFolder) {
                observer.Report(TrFormat("{0} names no file to put in {1}; give the output's "
                                         "name with --to",
                                         {arguments.source, output}));
                return Outcome::Failed;
            }
            output = *inFolder;
        }
        observer.SetProgressPlan(JoinPlan(arguments.source));
        if (!ReaderCame(output, held))
            return Outcome::Cancelled;
        return JoinSeries({.anyPiece = arguments.source, .output = output}, observer, files);
    }
    case Command::Verify:
        return Verify(arguments.source, observer, files);
    case Command::Repair:
        RemoveTemporariesOf(arguments.source, observer);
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
                              ProgressModeFor(arguments), arguments.quiet);
    observer.SetLabel(name);
    FileSystem files;
    Outcome outcome = Outcome::Failed;
    try {
        outcome = RunJob(arguments, observer, files);
    } catch (const UsageError& error) {
        observer.Report("zarvok-cli: " + std::string(error.what()));
        observer.Line(TrFormat("Try '{0} --help' for more.", {"zarvok-cli"}));
        return ExitUsage;
    } catch (const PlatformError& error) {
        observer.Report(error.what());
    } catch (const std::bad_alloc&) {
        observer.Report(Tr("out of memory"));
    } catch (const std::exception& error) {
        observer.Report(error.what());
    }
    observer.Finish(outcome == Outcome::Done);
    switch (outcome) {
    case Outcome::Done:
        return ExitDone;
    case Outcome::Cancelled:
        if (observer.QuestionRefused()) {
            observer.Report(
                TrFormat("zarvok-cli: {0} failed: a question had nobody to answer it, so it was "
                         "answered Cancel",
                         {name}));
            return ExitFailed;
        }
        observer.Report(TrFormat("zarvok-cli: {0} cancelled", {name}));
        return ExitCancelled;
    case Outcome::Failed:
        break;
    }
    observer.Report(TrFormat("zarvok-cli: {0} failed", {name}));
    return ExitFailed;
}

} // namespace zarvok::cli
