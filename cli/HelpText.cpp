/*
 * Builds the whole help text as one string, appending translated paragraphs in reading order from
 * the usage lines to the exit status. The preset table is generated from kSizePresetNames, and the
 * Questions paragraph has two question texts inserted; the rest is fixed text. Each paragraph
 * after the first opens with a newline, which makes the blank line between them. Commands,
 * options, limits and exit codes are written out by hand, so a change to the parser or to ExitCode
 * has to be repeated here.
 */
#include "cli/HelpText.h"

#include "cli/PieceSize.h"
#include "platform/Translate.h"

#include <cstdio>

namespace zarvok::cli {

namespace {

// The presets as --size takes them, a line each.
std::string PresetLines() {
    // Only the description of a preset is translated. Its name is printed as it stands, because
    // that is the word a user types after --size.
    std::string lines;
    for (const SizePresetName& preset : kSizePresetNames) {
        // snprintf cuts a line that does not fit, and its newline would go first. Indent, columns
        // and " KB, " take 25 bytes, so with a name of up to 8 bytes and a size of up to 7 digits
        // a description may have 229 bytes, counted in bytes and not in characters.
        char line[256];
        // Names are padded on the right to 8 and sizes on the left to 7, so the KB figures line
        // up. The cast makes the argument fit %lld whatever integer type kb has.
        std::snprintf(line, sizeof line, "    %-8s %7lld KB, %s\n", preset.name,
                      static_cast<long long>(preset.kb), Tr(preset.says));
        lines += line;
    }
    return lines;
}

} // namespace

// The one text of the commands, options and exit codes: --help prints it, and
// the man pages are made from it (help2man) at build time, one per language.
// A paragraph is a text of its own in the catalogues, so a translator works on
// one at a time and a change to one leaves the others translated.
std::string HelpText() {
    // Starts without a newline, so that "Usage:" is the very first line. help2man knows this line
    // and the "or:" lines as the synopsis, so their form matters as well as their words.
    std::string text = Tr(
        R"(Usage: zarvok-cli split SOURCE [--size SIZE | --pieces N] [--to FIRST_PIECE] [--no-checksum] [--recovery N | --recovery-blocks N] [OPTION]...
  or:  zarvok-cli extract SOURCE START_KB END_KB [--to TARGET] [OPTION]...
  or:  zarvok-cli merge OUTPUT ITEM... [OPTION]...
  or:  zarvok-cli join SERIES... [--to OUTPUT] [--from DIR]... [OPTION]...
  or:  zarvok-cli verify SERIES... [--from DIR]... [--json] [--quiet]
  or:  zarvok-cli repair SERIES... [--from DIR]... [OPTION]...
  or:  zarvok-cli list SERIES... [--from DIR]... [--json]
Split a file into numbered pieces, copy one stretch of a file into a file of its
own, or join files into one, byte for byte, with no header of its own.
Positions are whole KB of 1024 bytes, written as in the window: decimal, or '$'
and hexadecimal digits, with an optional sign.
)");
    // The example 1.44M is 1.44 * 1048576 = 1509949.44 bytes, cut to 1509949. $400 is hexadecimal
    // for 1024, and as a bare number it counts KB, which makes 1048576 bytes. The last line
    // introduces the preset table, so nothing may come between the two.
    text += Tr(R"(
Piece sizes (--size):
  a whole number is KB, read as positions are: 1423, $400
  a number with a unit, decimals allowed, as coreutils reads them: K, M, G, T
  and KiB, MiB, GiB, TiB are powers of 1024 (1.5G, 700MiB); KB, MB, GB, TB
  are powers of 1000 (4.7GB is 4700000000 bytes, a DVD's). The piece size is
  in bytes, rounded down (1.44M is 1509949 bytes); below 1 KB, 0 and negative
  sizes are refused.
  the window's presets by name:
)");
    // Kept out of the translated paragraphs, so a new preset leaves their translations valid.
    text += PresetLines();
    // With the default of 1423 KB, or 1457152 bytes, a SOURCE of 3000000 bytes gives two full
    // pieces and a third of 85696. The refusal of short first piece names is
    // RequirePieceNameTemplate's, and the default name applies when --to is absent or names a
    // folder.
    text += Tr(R"(
Commands:
  split SOURCE
         Cut SOURCE into pieces of SIZE each (default 1423 KB, the floppy
         preset, the window's "1.44M"); the last piece holds the rest. Before
         the first byte it says its plan: how many pieces of what size, the
         total, and the recovery data (--quiet keeps it back). The pieces are
         named from the first piece name less its last three characters,
         numbered 001, 002, ...; by default the first piece name is SOURCE
         with every '.' of the file's own name made '$' and ".000" added, so
         report.doc gives report$doc.001, report$doc.002, ... With --to
         NAME.000 they are NAME.001, NAME.002, ... beside NAME.sha256 and
         NAME.par2, so that one glob ('cp NAME.* DEST') carries the series
         with its checksum and recovery files. A --to that is a folder (or
         ends in '/') puts the default names there. Existing pieces of those
         names are replaced; a first piece name whose own name is 3 characters
         or fewer (--to ab) leaves no name for them and is refused. SOURCE -
         reads standard input and needs --to. Beside the pieces goes a
         checksum file named after the source (report.doc.sha256) in the
         format of sha256sum: a line a piece, the whole file's in a comment.
         It is there, marked unfinished, before the first byte. A file of
         that name that is not a checksum file of these pieces is kept; you
         are told. Ctrl-C cancels the split; the pieces written so far stay
         (you are told which), and the checksum file lists the whole ones
         and marks the series incomplete. With --recovery N,
         PAR 2.0 recovery files go beside the last piece too (report.doc.par2,
         report.doc.vol0+1.par2, ...), made from SOURCE, so that any N% of the
         pieces (as par2 -rN; --recovery-blocks N: any N pieces, as par2 -cN)
         may be lost or damaged and still be rebuilt; 'par2 verify
         report.doc.par2' reads them. Recovery data of more than half the data
         is warned of. More than 32768 pieces cannot carry recovery data.
)");
    // From a SOURCE of 10 KB, the range 8 to 12 copies the 2048 bytes that exist and ends with
    // status 1, because the file came out short. The two usage errors are thrown by ParseArguments
    // before the job starts.
    text += Tr(R"(
  extract SOURCE START_KB END_KB
         Copy the bytes from START_KB*1024 up to, not including, END_KB*1024
         into TARGET (default: SOURCE.part, replaced if it exists; a TARGET
         that is a folder gets SOURCE.part in it). A start below 0, or an end
         below the start, is a usage error (status 2); an end equal to the
         start makes an empty file. A range past the end of SOURCE gives a
         shorter file; you are told, and the exit status is 1. Ctrl-C cancels
         the copy; what was copied stays.
)");
    // A glob compares names character by character: 1000 and 101 first differ at the third digit,
    // where 0 sorts before 1, so piece 1000 would come ahead of piece 101. OUTPUT is the first
    // operand, which is why the parser refuses --to here.
    text += Tr(R"(
  merge OUTPUT ITEM...
         Join the ITEMs, in the order given, into OUTPUT: a new OUTPUT (an
         existing file of that name is replaced) gets them all; when the first
         ITEM is OUTPUT itself, the others are appended to it in place. An
         OUTPUT that is a folder gets the file the pieces' series rebuilds,
         named as join names it. Needs
         at least two ITEMs; refuses an OUTPUT that is one of the later ITEMs
         (by name or by file). It asks for confirmation first. Ctrl-C cancels a
         running merge; what was written stays. Numbered pieces of one series
         given out of number order (a shell glob sorts NAME.1000 before
         NAME.101) are merged in number order, and you are told. When the
         pieces have a checksum file beside the first ITEM, every piece it
         lists is checked as it is copied: one that differs stops the merge,
         with OUTPUT cut back to the pieces before it; the end says whether the
         whole file matched too.
)");
    // The evidence is ranked: checksum file, then recovery files, then sizes alone. By sizes,
    // pieces of 100, 100 and 40 KB can be a split's, while 100, 40 and 100 cannot, since only the
    // last may be shorter. The name comes from the series, so the parser passes on a folder given
    // with --to without adding a file name.
    text += Tr(R"(
  join SERIES...
         Join a series of pieces into the file it rebuilds. SERIES is any
         piece of it (there or not), its checksum file, one of its recovery
         files, the folder that holds it (a folder of two series is refused,
         naming both), or several of its pieces in any order (a shell glob).
         The pieces may be numbered as Zarvok (report$doc.001), 7-Zip
         (big.001) or split (x.000, x00, xaa and their longer suffixes) number
         them, past 999 too. The output is the file the series rebuilds (the
         checksum file's last line, else report$doc.001 gives report.doc) in
         the current folder, as tar x and unzip do, or OUTPUT (into that
         folder, when OUTPUT is one). Before it writes, it asks, and says when
         a file of that name will be replaced. What the files prove decides:
         a checksum file says which pieces there are, and every piece and the
         whole file are checked against it; pieces numbered past its last are
         an earlier split's and are left out; a series whose split did not
         finish is refused, naming its last whole piece. Without a checksum
         file the recovery files check the pieces; without either the pieces'
         sizes must be a split's (all alike but the last, which is not
         longer), and the join ends by saying it was not checked. Missing or
         damaged pieces are rebuilt straight into OUTPUT from the recovery
         files when they can be (every piece lost too), else named, and
         nothing is written. The output has no name until every piece and the
         whole file matched; after any failure nothing is left. With --to -
         (or a FIFO or device) the pieces go to that stream in order, each
         checked before its bytes go out. To check pieces you carried
         elsewhere before joining them, run 'zarvok-cli verify': it fails when
         a piece is missing, where 'sha256sum -c --ignore-missing' passes.
)");
    // Results and explanations go to different streams, so a script can read the lines from
    // standard output without filtering out the prose.
    text += Tr(R"(
  verify SERIES...
         Check every piece of the series, named as for join: against the
         checksum file, else the recovery files. One line a file goes to
         standard output, as sha256sum -c writes them (NAME: OK, FAILED,
         MISSING, STALE, NOT CHECKED, NOT JOINED for the whole file); what it
         means goes to standard error. The exit status is 0 only when every
         piece is there and was checked and matches. When some are missing or
         damaged, it says whether the recovery files can rebuild them, and
         names the recovery files it could not use, and why.
)");
    // The rename comes last, so a rebuilt piece that does not match never takes the place of the
    // one on disk.
    text += Tr(R"(
  repair SERIES...
         Find the recovery files of the series (named as for join; sets of
         any PAR 2.0 client serve, even over more files than the pieces; sets
         that list no piece of it or belong to an earlier split are skipped
         and named), check every piece, ask once, and rebuild each missing or
         damaged piece in place: written beside it under a temporary name and
         renamed only when it matches the recovery files' checksums and the
         checksum file's. Only pieces of the series are ever written; the
         other files a set lists stay as they are. Pieces found by their
         content under other names are given their names back, after one
         question. Says which pieces were rebuilt. With too little recovery
         data it says how many pieces are damaged or missing and how many
         more recovery blocks are needed, changes nothing, and the exit status
         is 1.
)");
    // Since the pieces are not read through, a listing says which are there and not whether their
    // content is whole; that takes verify. The promise about the JSON keys binds later changes:
    // add keys, but do not rename or drop them.
    text += Tr(R"(
  list SERIES...
         Show what the series is made of, named as for join, without reading
         the pieces through: each piece's number, size and file (a piece found
         by its content under another name says which it is), the missing
         ones, the total, the file it rebuilds, its checksum file, its
         recovery files with how many pieces they can rebuild and the other
         files they list, the recovery files not used and why, and the stale
         pieces past the checksum file's last. With --json, list and verify
         write one JSON object instead, whose keys stay English in every
         language and only ever grow (see the README).
)");
    // Stands after the last command because it holds for them all. By the second sentence,
    // a.b/report.doc gives pieces named a.b/report$doc.001 and so on.
    text += Tr(R"(
Every command refuses a source that is not a regular file (a device, a FIFO,
a file of /proc). Only the file's own name trades its dots for dollars: folders
keep their names.
)");
    // Has to agree with the option table and short letters in ReadOptions: s, n, t, y, q and h
    // have a letter, the others only a long name. --version is the exception, being read as a
    // command. The rounding of --recovery means that 10% of 25 pieces, 2.5, becomes 3.
    text += Tr(R"(
Options:
  -s, --size=SIZE      (split) piece size: KB, a number with a unit, or a
                       preset (see Piece sizes): 1423, 1.5G, 700MiB, dvd
  -n, --pieces=N       (split) cut into exactly N pieces of equal size in
                       bytes, the last one no longer; refused when they would
                       be below 1 KB
  -t, --to=NAME        (split) first piece name, of which only all but the last
                       3 characters count; (extract) the segment file; (join)
                       the joined file. A folder (or a NAME ending in '/')
                       takes the default name inside it
      --no-checksum    (split) write no checksum file
      --recovery=N     (split) write recovery files that rebuild any N% of the
                       pieces (rounded up, at least 1), as par2 -rN
      --recovery-blocks=N
                       (split) write recovery files that rebuild any N pieces,
                       as par2 -cN
      --from=DIR       (join, verify, repair, list) look for pieces in DIR too,
                       under their names or by their content (against the
                       checksum file, else the recovery files); may be given
                       more than once
      --json           (verify, list) write one JSON object to standard
                       output in place of the lines (see the README)
  -y, --yes            answer every question OK / Yes
  -q, --quiet          no notices and, unless --progress, no progress; errors,
                       questions, and the notices of a job that does not end
                       done are still shown
      --progress       show progress also when standard error is not a
                       terminal: a plain line with its percentage every few
                       seconds, and one at the end
  -h, --help           show this text and exit
      --version        show the version and exit
)");
    // help2man keeps a line each for the "$ " lines of a paragraph of their own.
    text += Tr(R"(
Round trip with recovery files:

  $ zarvok-cli split report.doc --recovery 10 --to report.000
  $ rm report.003
  $ zarvok-cli verify report.sha256   (names report.003 as missing, status 1)
  $ zarvok-cli join report.001        (report.doc, the lost piece rebuilt)
)");
    // The two questions are looked up as texts of their own and put in for {0} and {1}, so the
    // translator of this paragraph need not repeat them. Their order in the list must follow the
    // sentence: full disk first, then the piece that cannot be created.
    text += TrFormat(
        R"(
Questions:
The merge, join and repair ask for confirmation; the split asks
"{0}" when the target's file system is full and
"{1}" when a piece cannot be created.
They are asked on the terminal: answer y or OK to go on, n or Cancel to stop.
With --yes they are answered OK / Yes. With no terminal and no --yes they are
answered Cancel and the run fails. A run nobody answers never loops: a question
that comes back with nothing changed after 3 answers OK is answered Cancel, and
the run fails.
)",
        {Tr("Disk full - insert a new disk?"), Tr("Error: cannot create the piece. Try again?")});
    // For example, with pieces 1 to 3 of 6 at hand, piece 4 is asked for when the join gets there.
    // With 1 and 3 at hand but not 2, piece 2 is reported as lost.
    text += Tr(R"(
A join that finds pieces missing at the start or the end of the series (the
rest of a series split over several discs), and no recovery files that can
rebuild them, asks for the disc or folder that holds the next one when it
gets there: type the folder and press Enter, or put the disc in at the same
place and press Enter; Ctrl-D cancels, and nothing is written. With --yes or
no terminal it fails at once, naming every missing piece. A piece missing in
the middle of a series is lost, not elsewhere: it is named, not asked for.
)");
    // Standard output has to stay free of messages because join can write the file itself there
    // with --to -, and a notice would end up among its bytes.
    text += Tr(R"(
Progress:
Messages and questions go to standard error (questions to the terminal), never
to standard output. On a terminal, a running job shows one line that fits its
width: bytes done of the total, speed, time left and the current piece. Where
standard error is not a terminal (a log), nothing is shown unless --progress.
Ctrl-C, SIGTERM and SIGHUP cancel a running job; a second one ends it at once.
)");
    // The numbers are those of the ExitCode enum, typed in by hand, so the two must be changed
    // together.
    text += Tr(R"(
Exit status:
  0  the whole job was done
  1  it failed: a file could not be read or written, a check refused it, a
     question could not be answered, or an error was raised (the message says
     which)
  2  the command line is wrong
  3  it was cancelled: you answered a question Cancel or No, or pressed Ctrl-C
     (or it got SIGTERM or SIGHUP)
)");
    // The last paragraph ends in a newline, so the text is complete as it is returned.
    return text;
}

} // namespace zarvok::cli
