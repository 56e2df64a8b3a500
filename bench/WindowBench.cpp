// Runs a split or a merge through the main window as a user would: fields set,
// the command triggered, every question answered Yes/OK. Shown, so it paints.
//
//   zarvok-window-bench split SOURCE PIECE_KB FIRST_PIECE
//   zarvok-window-bench merge OUTPUT PIECE...
//
// With ZARVOK_BENCH_JOB_SECONDS=FILE it writes to FILE the seconds from the
// command to the window's last repaint: what a user waits for after a click,
// without the program's start, which a terminal user pays on every run instead.
#include "app/MainWindow.h"
#include "engine/EngineTexts.h"
#include "engine/FileSystem.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/FileNameList.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace zarvok;

// Says Yes/OK to everything and keeps what was shown, to tell success apart.
class YesDialogs : public Dialogs {
public:
    void ShowMessage(QWidget*, const QString& text) override { Note("message", text); }
    bool MessageBox(QWidget*, const QString&, const QString&, bool) override { return true; }
    bool MessageDlg(QWidget*, const QString& text, DialogKind kind, DialogButtons) override {
        if (kind == DialogKind::Information)
            notices.push_back(text);
        return true;
    }
    void ShowError(QWidget*, const QString& text) override { Note("error", text); }
    std::optional<QString> GetOpenFileName(QWidget*, const QString&) override { return {}; }
    std::optional<QString> GetSaveFileName(QWidget*, const QString&) override { return {}; }
    std::optional<QString> AskForFolder(QWidget*, const QString&, const QString&) override {
        return {};
    }

    std::vector<QString> notices;
    bool failed = false;

private:
    void Note(const char* what, const QString& text) {
        std::fprintf(stderr, "%s: %s\n", what, text.toLocal8Bit().constData());
        failed = true;
    }
};

template <class T> T* Part(MainWindow& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) {
        std::fprintf(stderr, "the window has no part named %s\n", name);
        std::exit(2);
    }
    return found;
}

QString Local(const char* text) {
    return QString::fromLocal8Bit(text);
}

int Split(MainWindow& window, YesDialogs& dialogs, char** args) {
    const std::uintmax_t size = std::filesystem::file_size(args[0]);
    const std::uintmax_t pieceBytes = std::stoull(args[1]) * 1024;
    Part<QTabWidget>(window, "pages")->setCurrentIndex(1);
    Part<QLineEdit>(window, "sourceEdit")->setText(Local(args[0]));
    Part<QLineEdit>(window, "sizeEdit")->setText(Local(args[1]));
    Part<QLineEdit>(window, "targetEdit")->setText(Local(args[2]));
    // As zarvok-cli split --no-checksum, which it is timed against.
    Part<QAction>(window, "checksumsAction")->setChecked(false);
    Part<QAction>(window, "goAction")->trigger();
    const auto pieces = static_cast<int>((size + pieceBytes - 1) / pieceBytes);
    const int listed = Part<FileNameList>(window, "mergeList")->count();
    if (dialogs.failed || listed != pieces) {
        std::fprintf(stderr, "split: %d pieces listed, %d expected\n", listed, pieces);
        return 1;
    }
    return 0;
}

int Merge(MainWindow& window, YesDialogs& dialogs, int count, char** args) {
    Part<QTabWidget>(window, "pages")->setCurrentIndex(0);
    auto* list = Part<FileNameList>(window, "mergeList");
    std::uintmax_t total = 0;
    for (int i = 1; i < count; ++i) {
        list->AddName(args[i]);
        total += std::filesystem::file_size(args[i]);
    }
    Part<QLineEdit>(window, "outputEdit")->setText(Local(args[0]));
    Part<QAction>(window, "mergeAction")->trigger();
    const bool done = !dialogs.notices.empty() &&
                      dialogs.notices.back().startsWith(QString::fromUtf8(texts::MergeDoneText()));
    std::error_code error;
    if (dialogs.failed || !done || std::filesystem::file_size(args[0], error) != total) {
        std::fprintf(stderr, "merge: not done, or the output is not %ju bytes\n", total);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::string command = argc > 1 ? argv[1] : "";
    if (!((command == "split" && argc == 5) || (command == "merge" && argc >= 4))) {
        std::fprintf(stderr, "usage: zarvok-window-bench split SOURCE PIECE_KB FIRST_PIECE\n"
                             "       zarvok-window-bench merge OUTPUT PIECE...\n");
        return 2;
    }
    YesDialogs dialogs;
    FileSystem files;
    MainWindow window(dialogs, files);
    window.finishCreation({}, nullptr);
    window.show();
    QApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    const int code = command == "split" ? Split(window, dialogs, argv + 2)
                                        : Merge(window, dialogs, argc - 2, argv + 2);
    // The last repaints, as the window would show them.
    QApplication::processEvents();
    const std::chrono::duration<double> job = std::chrono::steady_clock::now() - start;
    if (const char* path = std::getenv("ZARVOK_BENCH_JOB_SECONDS")) {
        if (FILE* out = std::fopen(path, "w")) {
            std::fprintf(out, "%.6f\n", job.count());
            std::fclose(out);
        }
    }
    return code;
}
