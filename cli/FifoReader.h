#pragma once

#include "platform/FileHandle.h"

#include <string>

namespace zarvok::cli {

enum class ReaderWait { NotAFifo, ReaderThere, Cancelled };

// Opening a FIFO for writing waits until it has a reader. Done here, before the
// job, so that Ctrl-C, SIGTERM or SIGHUP meanwhile is a cancel and not a failed
// open; held keeps the FIFO open for the job's run. Any other name, or a FIFO
// that cannot be opened for another reason, is left to the job to report.
// The interrupt handler must be installed first.
ReaderWait WaitForFifoReader(const std::string& name, FileHandle& held);

} // namespace zarvok::cli
