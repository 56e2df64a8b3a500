#include "cli/HelpText.h"

namespace zarvok::cli {

std::string HelpText() {
    return R"(Usage:
  zarvok-cli split SOURCE [--size KB | --pieces N] [--to FIRST_PIECE]
                          [--no-checksum] [--yes]
  zarvok-cli extract SOURCE START_KB END_KB [--to TARGET] [--yes]
  zarvok-cli merge OUTPUT ITEM... [--yes]
  zarvok-cli join PIECE [--to OUTPUT] [--yes]
  zarvok-cli verify PIECE_OR_CHECKSUM_FILE
  zarvok-cli --help

Splits a file into numbered pieces, copies one stretch of a file into a file of
its own, or joins files into one, byte for byte, with no header of its own.
Sizes and positions are whole KB of 1024 bytes, written as in the window: decimal,
or '$' and hexadecimal digits, with an optional sign.

split SOURCE
  Cuts SOURCE into pieces of KB each (default 1423, the "1.44M" preset); the last
  piece holds the rest. The pieces are named from the first piece name less its
  last three characters, numbered 001, 002, ...; by default the first piece name
  is SOURCE with every '.' made '$' and ".000" added, so report.doc gives
  report$doc.001, report$doc.002, ... Existing pieces of those names are replaced.
  A piece size below 1 KB is refused.
  Beside the last piece goes a checksum file named after the source
  (report.doc.sha256) in the format of sha256sum: a line a piece, then one for
  the whole file, so `sha256sum -c` checks them anywhere. A file of that name
  that is no checksum file of these pieces is kept; you are told.
  --size SIZE, -s SIZE    piece size in KB, or with K, M or G after it (units of
                          1024): 700M is a CD, 4G
  --pieces N, -n N        cut into N pieces of equal size in whole KB (the last
                          one shorter)
  --to NAME, -t NAME      first piece name (only all but its last 3 characters count)
  --no-checksum           write no checksum file

extract SOURCE START_KB END_KB
  Copies the bytes from START_KB*1024 up to, not including, END_KB*1024 into
  TARGET (default: SOURCE.part, replaced if it exists). A start below 0 or an end
  below the start is an error. A range past the end of SOURCE gives a shorter
  file; you are told, and the exit status is 1.
  --to TARGET, -t TARGET  the segment file

merge OUTPUT ITEM...
  Joins the ITEMs, in the order given, into OUTPUT: a new OUTPUT (an existing
  file of that name is replaced) gets them all; when the first ITEM is OUTPUT
  itself, the others are appended to it in place. Needs at least two ITEMs;
  refuses an OUTPUT that is one of the later ITEMs (by name or by file). It asks
  for confirmation first. Ctrl-C cancels a running merge; what was written stays.
  Numbered pieces of one series given out of number order (a shell glob sorts
  NAME.1000 before NAME.101) are merged in number order, and you are told.
  When the pieces have a checksum file beside the first ITEM, every piece it
  lists is checked as it is copied: one that differs stops the merge, with
  OUTPUT cut back to the pieces before it; the end says whether the whole file
  matched too.

join PIECE
  Finds every piece of the series PIECE belongs to (any piece: NAME.001,
  NAME.002, ... in number order, past 999 too) and joins them into the name
  of the source (report$doc.001 gives report.doc), or into OUTPUT, checked
  against their checksum file when there is one. A missing piece, or fewer
  pieces than the checksum file lists, is named and nothing is written. The
  output is written under a temporary name and takes its own name only when
  every piece was copied and matched; after any failure nothing is left.
  --to OUTPUT, -t OUTPUT  the joined file

verify PIECE_OR_CHECKSUM_FILE
  Checks every piece the checksum file lists (and the whole file, when it is
  there) and prints each file's result. The exit status is 0 only when every
  listed piece is present and matches.

Every command refuses a source that is no regular file (a device, a FIFO, a
file of /proc). Only the file's own name trades its dots for dollars: folders
keep their names.

Options for every command:
  --yes, -y     answer every question OK / Yes
  --help, -h    show this text

Questions (the merge's confirmation; in the split: "磁盘已满 - 请插入新盘?" when the
target's file system is full, "错误: 不能建立存盘文件,再试吗?" when a piece cannot be
created) are asked on the terminal: answer y or OK to go on, n or Cancel to stop.
With --yes they are answered OK / Yes. With no terminal and no --yes they are
answered Cancel and the run fails. A run nobody answers never loops: a question
that comes back with nothing changed after 3 answers OK is answered Cancel, and
the run fails.

Messages go to standard error; a progress bar too, when it is a terminal.

Exit status:
  0  the whole job was done
  1  it failed: a file could not be read or written, a check refused it, a
     question could not be answered, or an error was raised (the message says
     which)
  2  the command line is wrong
  3  it was cancelled: you answered a question Cancel or No, or pressed Ctrl-C
)";
}

} // namespace zarvok::cli
