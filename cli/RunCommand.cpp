/*
 * Carries out one parsed command and turns how it ended into the exit code. RunCommand makes the
 * observer and the FileSystem, has RunJob prepare and start the command, and catches what that
 * throws. Where a command needs it, RunJob first works out sizes and output names, removes what
 * stopped runs left and waits for the reader of a FIFO. Verify and list send their result to
 * standard output through WithResultOutput, which fails them when it cannot be written, while
 * explanations go through the observer. An Outcome is what each step passes back up.
 */
#include "cli/RunCommand.h"

#include "cli/FifoReader.h"
#include "cli/JobPlan.h"
#include "cli/JsonReports.h"
#include "cli/ListingText.h"
#include "cli/OutputFolder.h"
#include "cli/PieceSize.h"
#include "cli/ResultOutput.h"
#include "cli/SplitPlan.h"
#include "cli/StaleTemporaries.h"
#include "cli/TerminalObserver.h"
#include "cli/TerminalText.h"
#include "engine/EngineTexts.h"
#include "engine/EventPump.h"
#include "engine/FileSystem.h"
#include "engine/Jobs.h"
#include "engine/RecoveryTexts.h"
#include "engine/VerifySeries.h"
#include "engine/copy/StreamOutput.h"
#include "engine/series/KnownSeries.h"
#include "engine/series/PieceNames.h"
#include "engine/series/SeriesListing.h"
#include "engine/series/SeriesRecovery.h"
#include "platform/Errors.h"
#include "platform/LocaleText.h"
#include "platform/PathNames.h"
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
    // There is no default label, so a compiler that checks enum switches can point out a command
    // added without a name here.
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
    case Command::List:
        return "list";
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
    // A piece count of 0 means --pieces was not given. It also takes a size to divide, so without
    // one the piece size from the arguments stands.
    if (arguments.pieceCount == 0 || !sourceSize)
        return arguments.pieceSize;
    std::string reason;
    const auto size = PieceSizeForCount(*sourceSize, arguments.pieceCount, reason);
    // RunCommand catches this and ends with the usage exit code, so a count that cannot be met
    // stops the split before SplitFile is called.
    if (!size)
        throw UsageError("--pieces " + std::to_string(arguments.pieceCount) + ": " + reason);
    return *size;
}

// The plan before the first byte: what the split makes, and a word when the
// default floppy size makes more than 999 pieces or the recovery data outweighs
// half the data. A source that cannot be measured is the job's to report.
void SayPlan(const CliArguments& arguments, std::int64_t pieceSize, TerminalObserver& observer) {
    // Standard input has no size to measure but still gets its plan lines, with the size passed on
    // as unknown. A named source without a size gets none.
    const bool stream = arguments.source == kStandardStream;
    const auto sourceSize = stream ? std::nullopt : RegularFileSize(arguments.source);
    if (!stream && !sourceSize)
        return;
    for (const std::string& line : SplitPlanLines(arguments, pieceSize, sourceSize))
        observer.Notice(line);
    // 999 pieces pass without a word and 1000 do not. Whoever gave --size or --pieces chose the
    // number and is not told.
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
    // The handler has to be in place before the wait, which can last as long as no reader opens
    // the FIFO.
    TerminalObserver::InstallInterruptCancel();
    // Anything but a cancelled wait lets the job go on, so a caller needs to check for this one
    // case only.
    return WaitForFifoReader(output, held) != ReaderWait::Cancelled;
}

// A line redrawn on a terminal unless quiet; elsewhere nothing unless asked for.
ProgressMode ProgressModeFor(const CliArguments& arguments) {
    // On a terminal --progress wins over --quiet. Elsewhere --quiet has no say: log lines come
    // with --progress and not without it.
    if (::isatty(STDERR_FILENO) == 1)
        return arguments.quiet && !arguments.progress ? ProgressMode::Off
                                                      : ProgressMode::TerminalLine;
    return arguments.progress ? ProgressMode::LogLines : ProgressMode::Off;
}

// After verify found pieces missing or damaged: whether the series' recovery
// files can rebuild them, and which sets beside it were not used, and why.
void ReportRecovery(const std::vector<std::string>& named, const std::vector<std::string>& from,
                    TerminalObserver& observer, FileSystem& files) {
    const Expected<KnownSeries> known = KnowSeries(files, named, from);
    // Nothing more is said here, since VerifyTo has already named the bad pieces and fails
    // whatever this finds.
    if (!known)
        return;
    FoundRecovery found = FindSeriesRecovery(files, *known);
    // Comes before the test for a usable set, because the skipped sets may be the reason why there
    // is none.
    if (!found.skipped.empty())
        observer.Report("zarvok-cli: verify: " + texts::RecoveryNotUsed(found.skipped));
    if (!found.recovery) {
        observer.Report(
            TrFormat("zarvok-cli: verify: no recovery files beside {0} can rebuild them",
                     {known->series.PieceName(known->Naming().first)}));
        return;
    }
    EventPump pump(observer);
    SeriesRecovery& recovery = *found.recovery;
    // An error here means the set could not be checked, so the counts below would rest on nothing;
    // it is reported in their place.
    if (const recovery::Error error = CheckSeriesRecovery(files, recovery, observer, pump)) {
        observer.Report("zarvok-cli: verify: " + std::string(texts::CannotUseRecoveryText()) +
                        texts::DescribeRecovery(error));
        return;
    }
    const std::size_t badPieces = recovery.BadPieces().size();
    // Nothing is rebuilt here. The message only names the repair command, with the first recovery
    // file as its argument, or says how many blocks are short.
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

// The word sha256sum -c would print, or ours where it has none: for scripts,
// in every language.
const char* ResultWord(const FileCheck& file) {
    switch (file.result) {
    case FileCheck::Result::Matches:
        return "OK";
    case FileCheck::Result::Differs:
        return "FAILED";
    case FileCheck::Result::Missing:
        // Only the entry for the whole rebuilt file gets "NOT JOINED": that file may well not
        // exist yet, while a missing piece is a loss.
        return file.wholeFile ? "NOT JOINED" : "MISSING";
    case FileCheck::Result::Unreadable:
        return "FAILED open or read";
    case FileCheck::Result::NotInFolder:
        return "NOT CHECKED outside the folder";
    case FileCheck::Result::NotChecked:
        return "NOT CHECKED";
    }
    // Reached only with a value outside the enumerators; it counts as a failure, not as a match.
    return "FAILED";
}

// One line a file on standard output, as sha256sum -c writes them; what it
// means on standard error. Done only when every piece is there and matches.
Outcome VerifyTo(ResultOutput& out, const CliArguments& arguments, TerminalObserver& observer,
                 FileSystem& files) {
    // Works in three steps: the result goes to standard output, then every finding is explained on
    // standard error, and only then is the outcome chosen. Findings that fail the series are
    // therefore all shown together, not just the first.
    const std::vector<std::string>& named = arguments.items;
    const Expected<SeriesCheck> check = VerifySeries(files, named, observer, arguments.from);
    if (!check) {
        observer.Report(TrFormat("zarvok-cli: verify: cannot check the series of {0}: {1}",
                                 {named.front(), texts::Describe(check.Error())}));
        return Outcome::Failed;
    }
    // The JSON report is written once and takes the place of the line for each file below; the
    // messages on standard error stay the same.
    if (arguments.json)
        out.Write(CheckJson(*check));
    for (const auto& [file, piece] : check->renamed)
        observer.Notice("zarvok-cli: verify: " + texts::ServesAsPiece(file, piece));
    std::string bad;
    for (const FileCheck& file : check->files) {
        if (!arguments.json)
            out.Line(CheckLine(file.name, ResultWord(file)));
        // The result line has room only for a fixed word, so the system's reason goes to standard
        // error.
        if (file.result == FileCheck::Result::Unreadable && file.error)
            observer.Report(
                TrFormat("zarvok-cli: verify: {0}: {1}", {file.name, texts::Reason(*file.error)}));
        // Collects the pieces that fail the series. The whole file is left out, as the series can
        // be sound without it, and so are pieces that were not checked, which are dealt with
        // further down. If the second of three pieces differs and the third is missing, those two
        // names end up here, joined by a comma.
        if (!file.wholeFile && file.result != FileCheck::Result::Matches &&
            file.result != FileCheck::Result::NotChecked)
            bad += (bad.empty() ? "" : ", ") + file.name;
    }
    for (const std::string& piece : check->stale)
        if (!arguments.json)
            out.Line(CheckLine(FileNameOf(piece), "STALE"));
    // The lines come before what they mean.
    out.Finish();
    // Stale pieces are a notice only: they do not make the verify fail by themselves.
    if (!check->stale.empty())
        observer.Notice(Tr("zarvok-cli: verify: pieces marked STALE lie past the last piece the "
                           "checksum file lists: an earlier split's, left out of this series"));
    if (check->incomplete)
        observer.Report(Tr("zarvok-cli: verify: the split that made this series did not finish: "
                           "the pieces listed are whole, the series is not"));
    if (check->goesOn)
        observer.Report("zarvok-cli: verify: " + texts::SeriesGoesOn(check->checksumFile));
    if (check->badSize)
        observer.Report("zarvok-cli: verify: " + texts::PieceBreaksSizes(*check->badSize));
    if (!bad.empty()) {
        observer.Report(TrFormat("zarvok-cli: verify: missing or damaged: {0}", {bad}));
        // When the check did not go by a recovery set, one is looked for now to say whether repair
        // can help. When it did, only the sets that were passed over are left to mention.
        if (check->by != SeriesCheck::By::RecoverySet)
            ReportRecovery(named, arguments.from, observer, files);
        else if (!check->recoveryNotUsed.empty())
            observer.Report("zarvok-cli: verify: " +
                            texts::RecoveryNotUsed(check->recoveryNotUsed));
        return Outcome::Failed;
    }
    // Each of these was reported above. They fail the series even when every piece listed matches,
    // because the series as a whole is not complete or not consistent.
    if (check->incomplete || check->goesOn || check->badSize)
        return Outcome::Failed;
    switch (check->by) {
    case SeriesCheck::By::ChecksumFile:
        // Without a known end of the series, pieces the checksum file does not list cannot be
        // dismissed as leftovers, so "every piece matches" would claim too much.
        if (!check->unchecked.empty()) {
            observer.Report(TrFormat("zarvok-cli: verify: not checked: {0}: {1} does not list "
                                     "them and does not say where the series ends",
                                     {JoinNames(check->unchecked), check->checksumFile}));
            return Outcome::Failed;
        }
        observer.Notice(
            TrFormat("zarvok-cli: verify: every piece matches {0}", {check->checksumFile}));
        return Outcome::Done;
    case SeriesCheck::By::RecoverySet:
        observer.Notice(TrFormat("zarvok-cli: verify: every piece matches the recovery files {0}",
                                 {check->recoveryFile}));
        return Outcome::Done;
    case SeriesCheck::By::Nothing:
        break;
    }
    // Nothing vouched for the contents here. That the pieces exist is not enough for Done, so a
    // script does not take an unchecked series for a good one.
    if (!check->recoveryNotUsed.empty())
        observer.Report("zarvok-cli: verify: " + texts::RecoveryNotUsed(check->recoveryNotUsed));
    observer.Report(Tr("zarvok-cli: verify: every piece is there, but not checked: no checksum "
                       "file and no recovery files"));
    return Outcome::Failed;
}

// What the series is made of, on standard output; nothing is hashed.
Outcome ListTo(ResultOutput& out, const CliArguments& arguments, TerminalObserver& observer,
               FileSystem& files) {
    const Expected<SeriesListing> listing = ListSeries(files, arguments.items, arguments.from);
    if (!listing) {
        observer.Report(TrFormat("zarvok-cli: list: cannot list the series of {0}: {1}",
                                 {arguments.items.front(), texts::Describe(listing.Error())}));
        return Outcome::Failed;
    }
    // The JSON goes out as it was built. Text lines have their control characters quoted first, so
    // that a file name cannot move the cursor or break the line.
    if (arguments.json)
        out.Write(ListingJson(*listing));
    else
        for (const std::string& line : ListingLines(*listing))
            out.Line(ForTerminal(QuoteControlCharacters(line)));
    return Outcome::Done;
}

// A command whose result goes to standard output fails when the result did not
// get there, whatever it found.
template <class Command>
Outcome WithResultOutput(const char* name, TerminalObserver& observer, Command command) {
    ResultOutput out;
    const Outcome outcome = command(out);
    // ResultOutput keeps its first error, so a failure that VerifyTo's own earlier call of Finish
    // met is still returned here. It overrides the outcome, even Done.
    if (const int error = out.Finish()) {
        observer.Report(TrFormat("{0}: cannot write to standard output: {1}",
                                 {std::string("zarvok-cli: ") + name, ErrorText(error)}));
        return Outcome::Failed;
    }
    return outcome;
}

Outcome RunJob(const CliArguments& arguments, TerminalObserver& observer, FileSystem& files) {
    FileHandle held; // a FIFO output, open while the job writes to it
    // "--to new/" asks for the folder; the job reports what keeps it from being made.
    if (!arguments.newFolder.empty())
        ::mkdir(arguments.newFolder.c_str(), 0777);
    switch (arguments.command) {
    case Command::Split: {
        // The size comes first: a --pieces count that cannot be met throws here, before the plan
        // is shown and before any leftover is removed.
        const std::int64_t pieceSize = SplitPieceSize(arguments);
        SayPlan(arguments, pieceSize, observer);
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
        // An empty range is allowed and still runs the job. From 500 KB to 500 KB, for example,
        // gives this notice and an empty target.
        if (arguments.startKb == arguments.endKb)
            observer.Notice(TrFormat("the range from {0} KB to {0} KB is empty: {1} is made "
                                     "empty",
                                     {std::to_string(arguments.startKb), arguments.target}));
        return ExtractSegment({.source = arguments.source,
                               .target = arguments.target,
                               .startKb = arguments.startKb,
                               .endKb = arguments.endKb},
                              observer, files);
    case Command::Merge: {
        MergeRequest request{.items = arguments.items, .output = arguments.output, .verify = true};
        // A folder as output is turned into a file inside it, named after the first item as it was
        // given. This happens before the items are sorted, and the plan and the wait for a reader
        // below need the final name.
        if (NamesFolder(request.output)) {
            const auto output = RebuiltFileInFolder(request.output, {request.items.front()});
            if (!output)
                throw UsageError(TrFormat("merge: {0} is a folder, and {1} is not a piece to name "
                                          "the output after; give the output's name",
                                          {request.output, request.items.front()}));
            request.output = *output;
        }
        // A glob sorts names as text, so x.1000 comes before x.999 and the pieces would be joined
        // in the wrong order. The plan is made after this, so that it lists the pieces in the
        // order they are merged.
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
            const auto inFolder = RebuiltFileInFolder(output, arguments.items);
            // Unlike the same case in merge, which throws UsageError, this returns Failed, so the
            // exit code is that of a failed job and not of wrong usage.
            if (!inFolder) {
                observer.Report(TrFormat("{0} names no file to put in {1}; give the output's "
                                         "name with --to",
                                         {arguments.source, output}));
                return Outcome::Failed;
            }
            output = *inFolder;
        }
        // The plan goes to the observer before the job starts, so that the first progress report
        // already finds the items it belongs to.
        observer.SetProgressPlan(JoinPlan(arguments.items));
        RemoveTemporariesOf(arguments.source, observer);
        if (!ReaderCame(output, held))
            return Outcome::Cancelled;
        return JoinSeries({.named = arguments.items, .from = arguments.from, .output = output},
                          observer, files);
    }
    case Command::Verify:
        RemoveTemporariesOf(arguments.source, observer);
        // The lambda carries the arguments along, so that WithResultOutput can own the output and
        // check it once the command has returned.
        return WithResultOutput("verify", observer, [&](ResultOutput& out) {
            return VerifyTo(out, arguments, observer, files);
        });
    case Command::List:
        RemoveTemporariesOf(arguments.source, observer);
        return WithResultOutput("list", observer, [&](ResultOutput& out) {
            return ListTo(out, arguments, observer, files);
        });
    case Command::Repair:
        RemoveTemporariesOf(arguments.source, observer);
        TerminalObserver::InstallInterruptCancel();
        return RepairSeries({.named = arguments.items, .from = arguments.from}, observer, files);
    // These two have no job to run, so they fall out of the switch and count as done.
    case Command::Help:
    case Command::Version:
        break;
    }
    return Outcome::Done;
}

} // namespace

ExitCode RunCommand(const CliArguments& arguments) {
    const std::string name = NameOf(arguments.command);
    // Made outside the try block, so that the handlers below can still report through it after
    // RunJob has thrown.
    TerminalObserver observer(arguments.yes ? AnswerMode::AlwaysYes : AnswerMode::Ask,
                              ProgressModeFor(arguments), arguments.quiet);
    observer.SetLabel(name);
    FileSystem files;
    // Failed until RunJob returns: an exception that is caught and reported below leaves it so,
    // and the run ends with the failure exit code.
    Outcome outcome = Outcome::Failed;
    try {
        outcome = RunJob(arguments, observer, files);
    } catch (const UsageError& error) {
        // Wrong usage leaves at once with its own exit code and a pointer to --help, without the
        // closing "failed" line of a job.
        observer.Report("zarvok-cli: " + std::string(error.what()));
        observer.Line(TrFormat("Try '{0} --help' for more.", {"zarvok-cli"}));
        return ExitUsage;
    } catch (const PlatformError& error) {
        observer.Report(error.what());
    } catch (const std::bad_alloc&) {
        // bad_alloc is itself a std::exception, so its handler has to stand before the general one
        // to give this translated text.
        observer.Report(Tr("out of memory"));
    } catch (const std::exception& error) {
        observer.Report(error.what());
    }
    // Comes before the closing messages below and runs for every outcome, including a job that
    // ended in an exception other than UsageError.
    observer.Finish(outcome == Outcome::Done);
    switch (outcome) {
    case Outcome::Done:
        return ExitDone;
    case Outcome::Cancelled:
        // A question nobody could answer is answered Cancel, which comes back as Cancelled
        // although no user chose it. It is turned into a failure here, so that a script does not
        // take it for a cancel by hand.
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
    // Reached by a returned Failed and by a caught exception alike; the reason has been reported
    // by then where an exception gave one, and this line closes the run.
    observer.Report(TrFormat("zarvok-cli: {0} failed", {name}));
    return ExitFailed;
}

} // namespace zarvok::cli
