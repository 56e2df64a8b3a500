// The cut page: the source and target names, the sizes and sliders, the two
// modes and the Go command.
#include "app/MainWindow.h"
#include "engine/FileSystem.h"
#include "engine/Operations.h"
#include "engine/PieceNames.h"
#include "platform/StrToInt.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/PositionSlider.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <algorithm>
#include <climits>

namespace zarvok {

namespace {

// The default of both size edits and slider positions, and the threshold below
// which a source's size is written into the size edits.
constexpr int kDefaultSizeKb = 1423;

const QString kSplitSizeCaption = QStringLiteral("设置切割后小文件的大小(Kb):");
const QString kExtractStartCaption = QStringLiteral("设置截取文件的起始位置(kb):");

// A position two above another, within the slider's range.
int TwoAbove(const TrackBar& bar, int position) {
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{position} + 2, bar.Max()));
}

} // namespace

void TForm1::SpeedButton4Click() {
    if (!OpenDialog1.Execute(dialogs_, this))
        return;
    CutEdit->setText(OpenDialog1.FileName());
    // Picking the same file again restores its default piece name.
    SaveEdit->SetName(MakePieceName(CutEdit->Name()));
    ProbeSourceSize();
}

void TForm1::SpeedButton5Click() {
    if (SaveDialog1.Execute(dialogs_, this))
        SaveEdit->setText(SaveDialog1.FileName());
}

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

void TForm1::TrackBar1Change() {
    Size1Edit->setText(QString::number(TrackBar1->Position()));
    if (TrackBar2->isHidden())
        return;
    // Extract mode: the start never stays at the very end, and the end stays above it.
    if (TrackBar1->Position() == TrackBar1->Max())
        TrackBar1->SetPosition(std::max(TrackBar1->Max() - 2, 0));
    if (TrackBar1->Position() >= TrackBar2->Position()) {
        TrackBar2->SetPosition(TwoAbove(*TrackBar2, TrackBar1->Position()));
        Size2Edit->setText(QString::number(TrackBar2->Position()));
    }
}

void TForm1::TrackBar2Change() {
    Size2Edit->setText(QString::number(TrackBar2->Position()));
    if (TrackBar1->Position() >= TrackBar2->Position())
        TrackBar2->SetPosition(TwoAbove(*TrackBar2, TrackBar1->Position()));
}

void TForm1::PopupMenu1Popup() {
    const bool cutPage = IsCutPageInFront();
    CutAverage->setEnabled(cutPage);
    CutOnlyOne->setEnabled(cutPage);
    CutFile->setEnabled(cutPage && !operationRunning_);
}

void TForm1::CutAverageClick() {
    CutAverage->setChecked(true);
    Label4->setText(kSplitSizeCaption);
    Label5->hide();
    TrackBar2->hide();
    Size2Edit->hide();
    CutFile->setText(QStringLiteral("&Go,进行切割"));
}

void TForm1::CutOnlyOneClick() {
    CutOnlyOne->setChecked(true);
    Label4->setText(kExtractStartCaption);
    Label5->show();
    TrackBar2->show();
    Size2Edit->show();
    CutFile->setText(QStringLiteral("&Go,执行截取"));
}

void TForm1::CutFileClick() {
    if (operationRunning_)
        return;
    if (CutOnlyOne->isChecked()) {
        if (!MessageBoxOkCancel("从文件中截取片断 - 确认吗?", "注意..."))
            return;
        // Both numbers must convert before any file is opened.
        StrToInt(Size1Edit->text().toStdString());
        StrToInt(Size2Edit->text().toStdString());
        const OperationScope running(*this);
        ExtractSegment(*this, files_, CutEdit->Name(), SaveEdit->Name());
        return;
    }
    if (!MessageBoxOkCancel("执行切割文件 - 确认吗?", "注意..."))
        return;
    // Whole KB in 64 bits: pieces of 2 GB and more work. The split itself refuses
    // a size below 1 KB, with a message, before it opens anything.
    const std::int64_t pieceSizeKb = StrToInt(Size1Edit->text().toStdString());
    const OperationScope running(*this);
    SplitFile(*this, files_, CutEdit->Name(), SaveEdit->Name(), pieceSizeKb * 1024);
}

void TForm1::WriteSizePreset(const char* text) {
    Size1Edit->setText(QString::fromLatin1(text));
}

void TForm1::N288M1Click() {
    WriteSizePreset("2846");
}

void TForm1::N144M1Click() {
    WriteSizePreset("1423");
}

void TForm1::N120M1Click() {
    WriteSizePreset("1184");
}

void TForm1::N720K1Click() {
    WriteSizePreset("713");
}

void TForm1::N360K1Click() {
    WriteSizePreset("353");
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
