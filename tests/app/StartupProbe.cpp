// Runs the program's start-up with boxes that print instead of waiting for a
// user: "refused <text>|<caption>" and exit, or "running" and hold on until
// stdin ends.
#include "app/Startup.h"
#include "platform/qt/Dialogs.h"

#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

namespace {

class PrintingDialogs : public zarvok::Dialogs {
public:
    void ShowMessage(QWidget*, const QString& text) override { Print("message", text); }
    bool MessageBox(QWidget*, const QString& text, const QString& caption, bool) override {
        // StartProgram's box for a second copy comes through here, which gives the "refused" line
        // that the tests compare.
        Print("refused", text + QLatin1Char('|') + caption);
        return true;
    }
    bool MessageDlg(QWidget*, const QString& text, zarvok::DialogKind,
                    zarvok::DialogButtons) override {
        Print("dialog", text);
        return false;
    }
    void ShowError(QWidget*, const QString& text) override { Print("error", text); }
    std::optional<QString> GetOpenFileName(QWidget*, const QString&) override { return {}; }
    std::optional<QString> GetSaveFileName(QWidget*, const QString&) override { return {}; }
    std::optional<QString> AskForFolder(QWidget*, const QString&, const QString&) override {
        return {};
    }

private:
    static void Print(const char* what, const QString& text) {
        std::printf("%s %s\n", what, text.toUtf8().constData());
        // Stdout is a pipe under the tests and so fully buffered; without the flush the reader
        // would not get the line while the process lives.
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    PrintingDialogs dialogs;
    // Kept in a local until main returns, because the instance guard ends with the program object.
    // It is destroyed before the dialogs and the application it was started with.
    const auto program = zarvok::StartProgram(dialogs, {}, {});
    if (!program)
        return 0;
    std::printf("running\n");
    std::fflush(stdout);
    // The notifier fires for data and for the end of input alike. Each call reads one byte and
    // drops it; a read of 0 (end) or -1 (error) ends the event loop.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char byte;
        if (read(STDIN_FILENO, &byte, 1) <= 0)
            QApplication::quit();
    });
    return QApplication::exec();
}
