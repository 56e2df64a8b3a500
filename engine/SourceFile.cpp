/*
 * Opens first and checks the open handle afterwards, so the kind is judged on the very file that
 * will be read.
 */
#include "engine/SourceFile.h"

#include "engine/EngineTexts.h"

#include <cerrno>

namespace zarvok {

FileHandle OpenSourceFile(FileSystem& files, const std::string& name, ShareMode mode,
                          std::string& reason) {
    FileHandle file = files.OpenRead(name, mode);
    if (!file) {
        reason = ErrorText(errno);
    } else if (!files.HoldsFileData(file)) {
        reason = texts::kNotRegularFile;
        file.Close();
    }
    return file;
}

} // namespace zarvok
