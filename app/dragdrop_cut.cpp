// The cut page: the source and target names, the sizes and sliders, the two
// modes and the Go command.
#include "app/dragdrop.h"
#include "engine/FileSystem.h"
#include "engine/PieceNames.h"
#include "platform/StrToInt.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/TrackBar.h"

#include <QLineEdit>
#include <algorithm>
#include <climits>

namespace zarvok {

namespace {

// The default of both size edits and slider positions, and the threshold below
// which a source's size is written into the size edits.
constexpr int kDefaultSizeKb = 1423;

} // namespace

void TForm1::CutEditChange() {
    CutEdit->setToolTip(CutEdit->text());
    SaveEdit->SetName(MakePieceName(CutEdit->Name()));
}

void TForm1::SaveEditChange() {
    SaveEdit->setToolTip(SaveEdit->text());
}

void TForm1::Size1EditChange() {
    const QString text = Size1Edit->text();
    if (text.isEmpty())
        return;
    TrackBar1->SetPosition(StrToInt(text.toStdString()));
}

void TForm1::ProbeSourceSize() {
    std::int64_t size = -1;
    if (FileHandle source = files_.OpenRead(CutEdit->Name(), ShareMode::Shared)) {
        size = files_.Seek(source, 0, SeekOrigin::End);
        files_.Close(source);
    }
    const std::int64_t sizeKb = std::max<std::int64_t>(size, 0) / 1024;
    TrackBar1->setToolTip(QStringLiteral("文件大小为 ") + QString::number(sizeKb) +
                          QStringLiteral("Kb"));
    // The sliders count in int; a source beyond their reach stops at the largest.
    const int bound = static_cast<int>(std::min<std::int64_t>(sizeKb, INT_MAX));
    TrackBar1->SetMax(bound);
    TrackBar2->SetMax(bound);
    if (TrackBar1->Max() < kDefaultSizeKb) {
        Size1Edit->setText(QString::number(TrackBar1->Max()));
        Size2Edit->setText(QString::number(TrackBar2->Max()));
    }
}

} // namespace zarvok
