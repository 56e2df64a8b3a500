#include "cli/RunCommand.h"

#include "cli/TerminalObserver.h"
#include "engine/FileSystem.h"
#include "engine/Jobs.h"
#include "engine/PieceNames.h"
#include "platform/Errors.h"

#include <exception>
#include <new>
#include <string>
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
    case Command::Help:
        break;
    }
    return "help";
}

Outcome RunJob(const CliArguments& arguments, TerminalObserver& observer, FileSystem& files) {
    switch (arguments.command) {
    case Command::Split:
        // 64-bit, so pieces of 2 GB and more work.
        return SplitFile({arguments.source, arguments.target, arguments.pieceSizeKb * 1024},
                         observer, files);
    case Command::Extract:
        return ExtractSegment(
            {arguments.source, arguments.target, arguments.startKb, arguments.endKb}, observer,
            files);
    case Command::Merge: {
        MergeRequest request{arguments.items, arguments.output};
        if (PutPiecesInNumberOrder(request.items))
            observer.Report("zarvok-cli: merge: the pieces were given out of number order (as a "
                            "shell glob sorts them past 999); merging them in number order");
        TerminalObserver::InstallInterruptCancel();
        return MergeFiles(request, observer, files);
    }
    case Command::Help:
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
