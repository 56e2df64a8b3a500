/*
 * Turns argv into one CliArguments or throws a UsageError. The first word picks the command,
 * ReadOptions runs getopt over the rest into a raw Options, and ParseArguments then refuses
 * options the command does not take, checks the operand count and fills in the fields. Option
 * values stay text until the command is known; only then are they converted and checked against
 * their ranges. The first check that fails throws, so the order of the checks decides which
 * message a user sees.
 */
#include "cli/CliArguments.h"

#include "cli/OutputFolder.h"
#include "cli/PieceSize.h"
#include "engine/copy/StreamOutput.h"
#include "engine/series/PieceNames.h"
#include "platform/Errors.h"
#include "platform/StrToInt.h"
#include "platform/Translate.h"

#include <getopt.h>

namespace zarvok::cli {

namespace {

// Names must match in full, with no abbreviations. --version is known only here: it is not in
// ReadOptions' table, so it works as the first word but not after a command.
Command CommandNamed(const std::string& name) {
    if (name == "split")
        return Command::Split;
    if (name == "extract")
        return Command::Extract;
    if (name == "merge")
        return Command::Merge;
    if (name == "verify")
        return Command::Verify;
    if (name == "join")
        return Command::Join;
    if (name == "repair")
        return Command::Repair;
    if (name == "list")
        return Command::List;
    if (name == "help" || name == "--help" || name == "-h")
        return Command::Help;
    if (name == "--version")
        return Command::Version;
    if (!name.empty() && name[0] == '-')
        throw UsageError(TrFormat("a command must come first (split, extract, merge, join, verify, "
                                  "repair or list), not {0}",
                                  {name}));
    throw UsageError(TrFormat("unknown command '{0}'", {name}));
}

// The size fields take what StrToInt takes; a text it refuses is a usage error
// here, before any file is opened.
std::int64_t WholeNumber(const std::string& what, const std::string& text) {
    try {
        return StrToInt(text);
    } catch (const ConversionError& error) {
        throw UsageError(what + ": " + error.what());
    }
}

// The piece names come from all but the last three bytes of the first one: the
// file's own name must keep something, or pieces named 001, 002 land in the
// folder with no name of their own.
void RequirePieceNameTemplate(const std::string& firstPiece) {
    // Only the part after the last slash counts: "backups/abc" is refused because abc has 3
    // characters, while "backups/abcd" passes and leaves "a" as the template.
    const auto slash = firstPiece.rfind('/');
    const std::string name = slash == std::string::npos ? firstPiece : firstPiece.substr(slash + 1);
    if (name.size() <= 3)
        throw UsageError(TrFormat("--to '{0}' leaves no piece name: its last 3 characters make way "
                                  "for the piece numbers, so give a name before them (backup.000 "
                                  "gives backup.001, backup.002, ...)",
                                  {firstPiece}));
}

// What getopt read, before anything is judged. The Given flags tell an absent option from one with
// an empty value, as in "--size=", which must not pass for the default. A repeated option keeps
// its last value, but --from gathers them all.
struct Options {
    bool help = false;
    bool yes = false;
    bool sizeGiven = false;
    bool toGiven = false;
    bool piecesGiven = false;
    bool noChecksum = false;
    bool quiet = false;
    bool progress = false;
    bool json = false;
    bool recoveryGiven = false;
    bool recoveryBlocksGiven = false;
    std::string recovery;
    std::string recoveryBlocks;
    std::string size;
    std::string to;
    std::string pieces;
    std::vector<std::string> from;
    std::vector<std::string> operands;
};

// GNU getopt_long over the words after the command: options may stand anywhere,
// "--opt=value" and "--opt value" both work, "--" ends the options.
Options ReadOptions(const std::vector<std::string>& words) {
    // getopt wants writable char pointers, so the words are copied and args points into the
    // copies. The copies must neither grow nor go away while args is in use.
    std::vector<std::string> copies(words);
    std::vector<char*> args;
    for (std::string& word : copies)
        args.push_back(word.data());
    args.push_back(nullptr);
    const int argc = static_cast<int>(copies.size());

    // Options without a short letter return a capital, which the short option string does not
    // list, so -C or -J is still unknown. --recovery is also the beginning of --recovery-blocks,
    // but getopt_long prefers an exact match.
    static const option longOptions[] = {
        {"size", required_argument, nullptr, 's'},
        {"to", required_argument, nullptr, 't'},
        {"yes", no_argument, nullptr, 'y'},
        {"help", no_argument, nullptr, 'h'},
        {"pieces", required_argument, nullptr, 'n'},
        {"no-checksum", no_argument, nullptr, 'C'},
        {"quiet", no_argument, nullptr, 'q'},
        {"progress", no_argument, nullptr, 'P'},
        {"recovery", required_argument, nullptr, 'R'},
        {"from", required_argument, nullptr, 'F'},
        {"recovery-blocks", required_argument, nullptr, 'B'},
        {"json", no_argument, nullptr, 'J'},
        {nullptr, 0, nullptr, 0},
    };
    Options options;
    opterr = 0; // our own messages
    optind = 0; // start afresh (glibc), so parsing can run more than once
    int c;
    // The leading colon makes getopt return ':' for a missing value instead of the '?' it gives
    // for an unknown option, so the two get different messages.
    while ((c = getopt_long(argc, args.data(), ":s:t:yhn:q", longOptions, nullptr)) != -1) {
        switch (c) {
        case 's':
            options.size = optarg;
            options.sizeGiven = true;
            break;
        case 't':
            options.to = optarg;
            options.toGiven = true;
            break;
        case 'y':
            options.yes = true;
            break;
        case 'n':
            options.pieces = optarg;
            options.piecesGiven = true;
            break;
        case 'C':
            options.noChecksum = true;
            break;
        case 'R':
            options.recovery = optarg;
            options.recoveryGiven = true;
            break;
        case 'F':
            options.from.push_back(optarg);
            break;
        case 'B':
            options.recoveryBlocks = optarg;
            options.recoveryBlocksGiven = true;
            break;
        case 'h':
            options.help = true;
            break;
        case 'q':
            options.quiet = true;
            break;
        case 'P':
            options.progress = true;
            break;
        case 'J':
            options.json = true;
            break;
        case ':':
            // A value can be missing only at the end of the line, and by then optind has passed
            // that word, so the word before it is the option.
            throw UsageError(TrFormat("option {0} needs a value", {args[optind - 1]}));
        default:
            // For an unknown short option optopt holds the letter, which is named alone because
            // "-yx" packs several into a word. For an unknown long one optopt is 0 and the whole
            // word is quoted.
            if (optopt != 0)
                throw UsageError(
                    TrFormat("unknown option {0}", {std::string("-") + static_cast<char>(optopt)}));
            throw UsageError(TrFormat("unknown option {0}", {args[optind - 1]}));
        }
    }
    for (int i = optind; i < argc; ++i)
        options.operands.push_back(args[i]);
    return options;
}

// --recovery N or N% is a percentage of the pieces, as par2's -rN: 1 to 100.
RecoveryAmount RecoveryPercentOf(const std::string& text) {
    // "10" and "10%" both give 10 percent; the sign is cut off before the conversion, so that only
    // the number reaches WholeNumber.
    const bool percent = !text.empty() && text.back() == '%';
    const std::int64_t value =
        WholeNumber("--recovery", percent ? text.substr(0, text.size() - 1) : text);
    if (value < 1)
        throw UsageError(TrFormat("{0}: at least 1", {"--recovery"}));
    if (value > 100)
        throw UsageError(TrFormat("{0}: at most 100 (percent of the pieces)", {"--recovery"}));
    return {RecoveryAmount::Unit::Percent, static_cast<std::uint32_t>(value)};
}

// --recovery-blocks N, as par2's -cN: blocks enough to rebuild any N pieces.
RecoveryAmount RecoveryBlocksOf(const std::string& text) {
    const std::int64_t value = WholeNumber("--recovery-blocks", text);
    if (value < 1)
        throw UsageError(TrFormat("{0}: at least 1", {"--recovery-blocks"}));
    // The same limit as the help text gives for the pieces of a split with recovery data. It also
    // keeps the cast below within 32 bits.
    if (value > 32768)
        throw UsageError(TrFormat("{0}: at most 32768 pieces", {"--recovery-blocks"}));
    return {RecoveryAmount::Unit::Pieces, static_cast<std::uint32_t>(value)};
}

// Both bounds are inclusive, and a most of SIZE_MAX means no upper limit. With too many operands
// the first surplus one is named: for most 1 and operands "a b", operands[1] is b.
void RequireOperands(const Options& options, std::size_t least, std::size_t most,
                     const std::string& usage) {
    const std::size_t count = options.operands.size();
    if (count < least)
        throw UsageError(TrFormat("missing arguments; usage: {0}", {usage}));
    if (count > most)
        throw UsageError(
            TrFormat("too many arguments ({0}); usage: {1}", {options.operands[most], usage}));
}

} // namespace

CliArguments ParseArguments(const std::vector<std::string>& argv) {
    if (argv.size() < 2)
        throw UsageError(
            Tr("no command given (split, extract, merge, join, verify, repair or list)"));
    CliArguments arguments;
    arguments.command = CommandNamed(argv[1]);
    // Words after help or --version are not read at all, so even an unknown option there goes
    // unreported.
    if (arguments.command == Command::Help || arguments.command == Command::Version)
        return arguments;

    // The command stays in as the first word, since getopt skips that slot as the program's name.
    const Options options = ReadOptions(std::vector<std::string>(argv.begin() + 1, argv.end()));
    // --help wins over missing operands and options of the wrong command, but not over an unknown
    // option, for which ReadOptions has already thrown.
    if (options.help) {
        arguments.command = Command::Help;
        return arguments;
    }
    arguments.yes = options.yes;
    arguments.quiet = options.quiet;
    arguments.progress = options.progress;
    const std::vector<std::string>& operands = options.operands;
    // Names the first option found that does not fit, in this order. --size is let through for
    // extract and merge because their cases below refuse it with a text that says what to give
    // instead.
    if (arguments.command != Command::Split) {
        const char* splitOnly = options.piecesGiven           ? "--pieces"
                                : options.noChecksum          ? "--no-checksum"
                                : options.recoveryGiven       ? "--recovery"
                                : options.recoveryBlocksGiven ? "--recovery-blocks"
                                : options.sizeGiven && arguments.command != Command::Extract &&
                                        arguments.command != Command::Merge
                                    ? "--size"
                                    : nullptr;
        if (splitOnly)
            throw UsageError(TrFormat("only split takes {0}", {splitOnly}));
    }

    if (!options.from.empty() && arguments.command != Command::Join &&
        arguments.command != Command::Verify && arguments.command != Command::Repair &&
        arguments.command != Command::List)
        throw UsageError(TrFormat("only join, verify, repair and list take {0}", {"--from"}));
    arguments.from = options.from;
    if (options.json && arguments.command != Command::Verify && arguments.command != Command::List)
        throw UsageError(TrFormat("only verify and list take {0}", {"--json"}));
    arguments.json = options.json;

    switch (arguments.command) {
    case Command::Split:
        RequireOperands(options, 1, 1,
                        "zarvok-cli split SOURCE [--size SIZE | --pieces N] [--to FIRST_PIECE]");
        arguments.source = operands[0];
        if (options.sizeGiven && options.piecesGiven)
            throw UsageError(Tr("--size and --pieces exclude each other"));
        if (options.recoveryGiven && options.recoveryBlocksGiven)
            throw UsageError(Tr("--recovery and --recovery-blocks exclude each other"));
        arguments.sizeGiven = options.sizeGiven;
        arguments.sizeText = options.size;
        // With --pieces the default size is still filled in; a pieceCount of 1 or more says that a
        // count was asked for, and 0 that it was not.
        arguments.pieceSize = options.sizeGiven ? ParsePieceSize(options.size) : kDefaultPieceSize;
        if (options.piecesGiven) {
            arguments.pieceCount = WholeNumber("--pieces", options.pieces);
            if (arguments.pieceCount < 1)
                throw UsageError(TrFormat("{0}: at least 1", {"--pieces"}));
        }
        arguments.checksums = !options.noChecksum;
        if (options.recoveryGiven)
            arguments.recovery = RecoveryPercentOf(options.recovery);
        if (options.recoveryBlocksGiven)
            arguments.recovery = RecoveryBlocksOf(options.recoveryBlocks);
        // Pieces named after "-" would read as options to every later command.
        if (arguments.source == kStandardStream && (!options.toGiven || NamesFolder(options.to)))
            throw UsageError(Tr("split - (standard input) needs --to FIRST_PIECE: the pieces "
                                "cannot be named after '-'"));
        // Default name, default name inside a folder, or the user's own name. Only the last goes
        // through RequirePieceNameTemplate, and only the folder case sets newFolder.
        if (!options.toGiven) {
            arguments.target = MakePieceName(arguments.source);
        } else if (NamesFolder(options.to)) {
            arguments.target = InFolder(options.to, MakePieceName(arguments.source));
            arguments.newFolder = options.to;
        } else {
            RequirePieceNameTemplate(options.to);
            arguments.target = options.to;
        }
        break;
    case Command::Extract:
        // Tested before the operand count, so "extract file --size 5" is told about START_KB and
        // END_KB rather than about missing arguments.
        if (options.sizeGiven)
            throw UsageError(Tr("extract takes no --size: give START_KB and END_KB"));
        RequireOperands(options, 3, 3, "zarvok-cli extract SOURCE START_KB END_KB [--to TARGET]");
        arguments.source = operands[0];
        // Both stay in KB here: 2 and 5 stand for the bytes from 2048 up to, not including, 5120.
        arguments.startKb = WholeNumber("START_KB", operands[1]);
        arguments.endKb = WholeNumber("END_KB", operands[2]);
        // getopt takes a bare -5 for an option, so a negative start has to follow "--" to arrive
        // here. The end needs no such test: one below 0 is also below the start.
        if (arguments.startKb < 0)
            throw UsageError(TrFormat("START_KB {0} is below 0", {operands[1]}));
        // An empty range makes an empty file, as head -c 0 does; a reversed one is a mistake.
        if (arguments.endKb < arguments.startKb)
            throw UsageError(
                TrFormat("the range from {0} KB to {1} KB ends before it starts: END_KB must "
                         "not be below START_KB",
                         {std::to_string(arguments.startKb), std::to_string(arguments.endKb)}));
        if (!options.toGiven)
            arguments.target = arguments.source + ".part";
        else if (NamesFolder(options.to)) {
            arguments.target = InFolder(options.to, arguments.source + ".part");
            arguments.newFolder = options.to;
        } else
            arguments.target = options.to;
        break;
    case Command::Verify:
    case Command::Join:
        RequireOperands(options, 1, SIZE_MAX,
                        arguments.command == Command::Verify
                            ? "zarvok-cli verify SERIES..."
                            : "zarvok-cli join SERIES... [--to OUTPUT]");
        if (arguments.command == Command::Verify && options.toGiven)
            throw UsageError(Tr("verify takes no --to: it writes nothing"));
        arguments.source = operands[0];
        arguments.items.assign(operands.begin(), operands.end());
        arguments.target = options.to;
        // "-" is ruled out before NamesFolder is asked. Unlike split and extract, the folder
        // itself stays in target, because the file's name comes from the series and not from the
        // command line.
        arguments.targetIsFolder =
            options.toGiven && options.to != kStandardStream && NamesFolder(options.to);
        // "--to new/" makes the folder, as a split's does.
        if (arguments.targetIsFolder)
            arguments.newFolder = options.to;
        break;
    case Command::List:
        RequireOperands(options, 1, SIZE_MAX, "zarvok-cli list SERIES... [--json]");
        if (options.toGiven)
            throw UsageError(Tr("list takes no --to: it writes nothing"));
        arguments.source = operands[0];
        arguments.items.assign(operands.begin(), operands.end());
        break;
    case Command::Repair:
        RequireOperands(options, 1, SIZE_MAX, "zarvok-cli repair SERIES... [--yes]");
        if (options.toGiven)
            throw UsageError(Tr("repair takes no --to: it rebuilds the pieces in place"));
        arguments.source = operands[0];
        arguments.items.assign(operands.begin(), operands.end());
        break;
    case Command::Merge:
        if (options.sizeGiven || options.toGiven)
            throw UsageError(TrFormat("merge takes no {0}: its first argument is the output",
                                      {options.sizeGiven ? "--size" : "--to"}));
        RequireOperands(options, 2, SIZE_MAX, "zarvok-cli merge OUTPUT ITEM...");
        arguments.output = operands[0];
        arguments.items.assign(operands.begin() + 1, operands.end());
        break;
    // Both have returned above; they are listed so that the switch covers every Command without a
    // default, and a compiler can warn when a new one is left out.
    case Command::Help:
    case Command::Version:
        break;
    }
    return arguments;
}

} // namespace zarvok::cli
