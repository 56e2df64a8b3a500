#include "platform/qt/Dialogs.h"

#include "platform/qt/QtTranslate.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <utility>

namespace zarvok {

namespace {

// Room in a title bar beside the caption: the window's icon, up to three frame
// buttons and the gaps between them, as window managers draw them.
constexpr int kFrameButtonsRoom = 120;

// A box sizes itself to its text; a short text would leave its caption cut to
// "…". The box's layout gets a strut as wide as the caption needs, so every size
// the box works out for itself keeps the caption readable.
void MakeRoomForCaption(QMessageBox& box) {
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const int width =
        QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kFrameButtonsRoom;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

// Runs a box modal to the whole application and returns the button pressed.
QMessageBox::StandardButton RunBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                   const QString& text, QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    box.setTextFormat(Qt::PlainText);
    // Screen readers announce the caption and read the text out.
    box.setAccessibleName(caption);
    box.setAccessibleDescription(text);
    // A box of fixed size asks the window manager for a close button only: no maximise.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    MakeRoomForCaption(box);
    if (parent == nullptr) {
        // No window of ours carries it to the front, and a window that stays on
        // top (another copy's, say) would hide it.
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        QTimer::singleShot(0, &box, [&box] {
            box.raise();
            box.activateWindow();
        });
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

QtDialogs::QtDialogs(QString applicationTitle) : applicationTitle_(std::move(applicationTitle)) {}

void QtDialogs::ShowMessage(QWidget* parent, const QString& text) {
    RunBox(parent, QMessageBox::NoIcon, applicationTitle_, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtDialogs::MessageBox(QWidget* parent, const QString& text, const QString& caption,
                           bool withCancel) {
    const auto buttons = withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok;
    return RunBox(parent, QMessageBox::NoIcon, caption, text, buttons, QMessageBox::Ok) ==
           QMessageBox::Ok;
}

bool QtDialogs::MessageDlg(QWidget* parent, const QString& text, DialogKind kind,
                           DialogButtons buttons) {
    const bool warning = kind == DialogKind::Warning;
    const auto icon = warning ? QMessageBox::Warning : QMessageBox::Information;
    const QString caption = warning ? TrQ("Warning") : TrQ("Information");
    if (buttons == DialogButtons::Ok)
        return RunBox(parent, icon, caption, text, QMessageBox::Ok, QMessageBox::Ok) ==
               QMessageBox::Ok;
    return RunBox(parent, icon, caption, text, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::Yes) == QMessageBox::Yes;
}

void QtDialogs::ShowError(QWidget* parent, const QString& text) {
    RunBox(parent, QMessageBox::Critical, applicationTitle_, text, QMessageBox::Ok,
           QMessageBox::Ok);
}

std::optional<QString> QtDialogs::GetOpenFileName(QWidget* parent, const QString& lastName) {
    const QString name = QFileDialog::getOpenFileName(parent, QString(), lastName);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> QtDialogs::GetSaveFileName(QWidget* parent, const QString& lastName) {
    const QString name = QFileDialog::getSaveFileName(parent, QString(), lastName, QString(),
                                                      nullptr, QFileDialog::DontConfirmOverwrite);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> QtDialogs::AskForFolder(QWidget* parent, const QString& text,
                                               const QString& caption) {
    for (;;) {
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                        parent);
        QPushButton* choose = box.addButton(TrQ("Choose Folder..."), QMessageBox::ActionRole);
        box.setDefaultButton(QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.setAccessibleName(caption);
        box.setAccessibleDescription(text);
        MakeRoomForCaption(box);
        const int pressed = box.exec();
        if (box.clickedButton() == choose) {
            const QString folder = QFileDialog::getExistingDirectory(parent, caption);
            if (folder.isEmpty())
                continue; // back to the question
            return folder;
        }
        if (pressed == QMessageBox::Ok)
            return QString();
        return std::nullopt;
    }
}

} // namespace zarvok
