// The merge page filled from the command line with the whole series of a piece,
// its checksum file or one of its recovery files ("Merge the series" in the file
// manager). Kept apart from the merge page's own commands: how a series is found
// is the engine's to say.
#include "app/MainWindow.h"
#include "engine/ChecksumFile.h"
#include "engine/EngineTexts.h"
#include "engine/PieceNames.h"
#include "engine/Series.h"
#include "engine/SeriesRecovery.h"
#include "platform/PathNames.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"

#include <QTabWidget>

namespace zarvok {

namespace {

// A piece of the series the file belongs to: the file itself when it is a piece,
// the first piece a checksum file lists, the first file a recovery set names.
std::optional<std::string> PieceOfSeries(FileSystem& files, const std::string& file) {
    // "x.sha256" ends in digits as a piece does: the kinds of file go first.
    if (IsChecksumFileName(file)) {
        const Expected<ChecksumFile> checksums = ReadChecksumFile(files, file);
        if (!checksums || checksums->Pieces().empty())
            return std::nullopt;
        return FolderPrefixOf(file) + checksums->Pieces().front()->name;
    }
    if (IsRecoveryFileName(file)) {
        const FoundRecovery found = FindSeriesRecovery(files, file);
        if (!found.recovery || found.recovery->FileNames().empty())
            return std::nullopt;
        const std::string& folder = found.recovery->folder;
        const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
        return prefix + found.recovery->FileNames().front();
    }
    if (SeriesStem(file))
        return file;
    return std::nullopt;
}

} // namespace

void MainWindow::openSeriesToMerge(const std::string& file) {
    pages_->setCurrentWidget(mergePage_);
    const std::optional<std::string> piece = PieceOfSeries(files_, file);
    const Expected<Series> series =
        piece ? FindSeries(files_, *piece)
              : Expected<Series>(FileError{FileFault::NotAPieceName, 0, file});
    if (!series) {
        showMessage(texts::CannotJoinText() + texts::Describe(series.Error()));
        return;
    }
    mergeList_->clear();
    for (const std::string& name : series->pieces)
        mergeList_->AddName(name);
    const std::string& first = series->pieces.front();
    seriesPiece_ = first;
    seriesItems_ = mergeList_->Names();
    // The file the series rebuilds, as the checksum file names it where there is one.
    const Expected<ChecksumFile> checksums = ReadChecksumFile(files_, ChecksumFileNameFor(first));
    if (const std::optional<std::string> rebuilt =
            RebuiltFileNameOf(first, checksums ? &*checksums : nullptr))
        outputEdit_->SetName(FolderPrefixOf(first) + *rebuilt);
    else
        applyOutputNameRule();
    if (!series->missing.empty())
        showMessage(texts::SeriesIncomplete(series->NamesOf(series->missing)));
}

} // namespace zarvok
