// The merge page filled from the command line with the whole series of a piece,
// its checksum file or one of its recovery files ("Merge the series" in the file
// manager). Kept apart from the merge page's own commands: how a series is found
// is the engine's to say.
#include "app/MainWindow.h"
#include "engine/EngineTexts.h"
#include "engine/series/KnownSeries.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"

#include <QTabWidget>

namespace zarvok {

void MainWindow::openSeriesToMerge(const std::string& file) {
    pages_->setCurrentWidget(mergePage_);
    const Expected<KnownSeries> known = KnowSeries(files_, {file});
    if (!known) {
        showMessage(texts::CannotJoinText() + texts::Describe(known.Error()));
        return;
    }
    mergeList_->clear();
    for (const std::string& name : known->series.pieces)
        mergeList_->AddName(name);
    // The file the series rebuilds, never one of its pieces.
    if (const std::optional<std::string> rebuilt = known->OutputName())
        outputEdit_->SetName(*rebuilt);
    else
        applyOutputNameRule();
    tellMissingPieces(*known);
}

} // namespace zarvok
