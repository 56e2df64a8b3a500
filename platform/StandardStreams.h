#pragma once

namespace zarvok {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed. Run first
// thing in main: otherwise the next file opened takes the number of a closed
// stream, and a message meant for stderr is written into it.
void OpenClosedStandardStreams();

} // namespace zarvok
