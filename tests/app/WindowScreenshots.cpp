// Renders the window's pages as a user sees them after splitting a large file
// with a long name: a ten-digit size in the size fields, 1100 pieces in the merge
// list. The pictures are the ones the README shows.
//
//   window_screenshots FOLDER [--dark | --qt6ct SCHEME] [--hold SECONDS]
//       writes cut-page.png, cut-page-extract.png, page-menu-extract.png,
//       merge-page.png and about-box.png into FOLDER; --dark on a dark palette,
//       --qt6ct on the palette of a qt6ct colour scheme file, --hold keeps each
//       page shown that long after it is saved, for a screenshot of the whole
//       screen (on Wayland, say).
//
// From the top of the checkout, after building the target:
//   QT_QPA_PLATFORM=offscreen build/tests/app/window_screenshots docs/screenshots
#include "DarkPalette.h"
#include "app/MainWindow.h"
#include "engine/FileSystem.h"
#include "engine/series/PieceNames.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"
#include "shell/AboutBox.h"
#include "shell/DesktopServices.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <string>

using zarvok::test::DarkPalette;
using zarvok::test::Qt6ctPalette;

namespace {

using namespace zarvok;

// Nothing is asked while the pictures are taken.
class SilentDialogs : public Dialogs {
public:
    void ShowMessage(QWidget*, const QString&) override {}
    bool MessageBox(QWidget*, const QString&, const QString&, bool) override { return false; }
    bool MessageDlg(QWidget*, const QString&, DialogKind, DialogButtons) override { return false; }
    void ShowError(QWidget*, const QString&) override {}
    std::optional<QString> GetOpenFileName(QWidget*, const QString&) override { return {}; }
    std::optional<QString> GetSaveFileName(QWidget*, const QString&) override { return {}; }
    std::optional<QString> AskForFolder(QWidget*, const QString&, const QString&) override {
        return {};
    }
};

template <class T> T* Part(MainWindow& window, const char* name) {
    return window.findChild<T*>(QString::fromLatin1(name));
}

const std::string kSource = "/home/user/文档/一个很长很长的文件名的年度报告.doc";
constexpr int kPieces = 1100;

int holdMs = 0;

bool Save(QWidget& window, const QDir& folder, const char* file) {
    QApplication::processEvents();
    const QString path = folder.filePath(QString::fromLatin1(file));
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
        return false;
    }
    if (holdMs > 0) {
        std::printf("%s\n", file);
        std::fflush(stdout);
        QEventLoop wait;
        QTimer::singleShot(holdMs, &wait, &QEventLoop::quit);
        wait.exec();
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: window_screenshots FOLDER [--dark] [--hold SECONDS]\n");
        return 2;
    }
    if (arguments.contains(QStringLiteral("--dark")))
        QApplication::setPalette(DarkPalette());
    if (const qsizetype scheme = arguments.indexOf(QStringLiteral("--qt6ct"));
        scheme > 0 && scheme + 1 < arguments.size())
        QApplication::setPalette(Qt6ctPalette(arguments[scheme + 1]));
    if (const qsizetype hold = arguments.indexOf(QStringLiteral("--hold"));
        hold > 0 && hold + 1 < arguments.size())
        holdMs = arguments[hold + 1].toInt() * 1000;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }

    SilentDialogs dialogs;
    FileSystem files;
    MainWindow window(dialogs, files);
    window.finishCreation({}, nullptr);
    window.show();

    Part<FileNameEdit>(window, "sourceEdit")->SetName(kSource);
    Part<QLineEdit>(window, "sizeEdit")->setText(QStringLiteral("2147483647"));
    bool saved = Save(window, folder, "cut-page.png");

    Part<QAction>(window, "extractModeAction")->trigger();
    Part<QLineEdit>(window, "sizeEdit")->setText(QStringLiteral("1073741824"));
    Part<QLineEdit>(window, "endEdit")->setText(QStringLiteral("2147483647"));
    saved = Save(window, folder, "cut-page-extract.png") && saved;
    // The page menu where only an extraction starts: the split's items greyed.
    auto* menu = Part<QMenu>(window, "pageMenu");
    menu->popup(window.mapToGlobal(QPoint(40, 60)));
    saved = Save(*menu, folder, "page-menu-extract.png") && saved;
    menu->close();

    const std::string base = MakePieceName(kSource);
    const std::string stem = base.substr(0, base.size() - 3);
    auto* list = Part<FileNameList>(window, "mergeList");
    for (int number = 1; number <= kPieces; ++number)
        list->AddName(NumberedPieceName(stem, number));
    Part<FileNameEdit>(window, "outputEdit")->SetName(RestoreSourceName(list->Names().front()));
    Part<QTabWidget>(window, "pages")->setCurrentWidget(Part<QWidget>(window, "mergePage"));
    QApplication::processEvents();
    list->item(999)->setSelected(true);
    list->scrollToItem(list->item(999), QAbstractItemView::PositionAtCenter);
    saved = Save(window, folder, "merge-page.png") && saved;

    SystemDesktopServices desktop;
    AboutBox about(desktop);
    about.show();
    saved = Save(about, folder, "about-box.png") && saved;
    return saved ? 0 : 1;
}
