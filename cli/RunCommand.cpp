#include "cli/RunCommand.h"

#include "cli/TerminalHost.h"
#include "engine/FileSystem.h"
#include "engine/Operations.h"
#include "engine/PieceNames.h"
#include "platform/Errors.h"
#include "platform/StrToInt.h"

#include <cstdint>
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

Outcome RunEngine(const CliArguments& arguments, TerminalHost& host, FileSystem& files) {
    switch (arguments.command) {
    case Command::Split: {
        host.SetCutEditText(arguments.source);
        host.SetSaveEditText(arguments.target);
        host.SetSize1EditText(arguments.pieceSizeKb);
        // 64-bit, so pieces of 2 GB and more work.
        const std::int64_t pieceSize = std::int64_t{StrToInt(arguments.pieceSizeKb)} * 1024;
        return SplitFile(host, files, arguments.source, arguments.target, pieceSize);
    }
    case Command::Extract:
        host.SetCutEditText(arguments.source);
        host.SetSaveEditText(arguments.target);
        host.SetSize1EditText(arguments.startKb);
        host.SetSize2EditText(arguments.endKb);
        return ExtractSegment(host, files, arguments.source, arguments.target);
    case Command::Merge: {
        std::vector<std::string> items = arguments.items;
        if (PutPiecesInNumberOrder(items))
            host.Report("zarvok-cli: merge: the pieces were given out of number order (as a "
                        "shell glob sorts them past 999); merging them in number order");
        host.SetListItems(std::move(items));
        host.SetCopyEditText(arguments.output);
        TerminalHost::InstallInterruptCancel();
        return MergeFiles(host, files);
    }
    case Command::Help:
        break;
    }
    return Outcome::Done;
}

} // namespace

ExitCode RunCommand(const CliArguments& arguments) {
    const std::string name = NameOf(arguments.command);
    TerminalHost host(arguments.yes ? AnswerMode::AlwaysYes : AnswerMode::Ask,
                      ::isatty(STDERR_FILENO) == 1);
    host.SetProgressLabel(name);
    FileSystem files;
    try {
        switch (RunEngine(arguments, host, files)) {
        case Outcome::Done:
            return ExitDone;
        case Outcome::Cancelled:
            if (host.QuestionRefused()) {
                host.Report("zarvok-cli: " + name +
                            " failed: a question was answered Cancel "
                            "for want of an answer");
                return ExitFailed;
            }
            host.Report("zarvok-cli: " + name + " cancelled");
            return ExitCancelled;
        case Outcome::Failed:
            host.Report("zarvok-cli: " + name + " failed");
            return ExitFailed;
        }
    } catch (const PlatformError& error) {
        host.Report(error.what());
    } catch (const std::bad_alloc&) {
        host.Report("out of memory");
    } catch (const std::exception& error) {
        host.Report(error.what());
    }
    host.Report("zarvok-cli: " + name + " failed");
    return ExitFailed;
}

} // namespace zarvok::cli
