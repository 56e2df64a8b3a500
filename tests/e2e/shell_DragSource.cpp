// Stands in for a file manager: a small window titled "zarvok drag source" from
// which a press of the left button drags the files named on the command line,
// as text/uri-list and as text. When the drag ends it prints "dropped" or
// "refused" and keeps running: the target fetches the names after the drop,
// from this process, so it must outlive the drop. Ends when stdin closes.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSocketNotifier>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace {

class DragSource : public QWidget {
public:
    explicit DragSource(QStringList files) : files_(std::move(files)) {
        setWindowTitle(QStringLiteral("zarvok drag source"));
        setFixedSize(120, 120);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::darkCyan); }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& file : files_)
            urls << QUrl::fromLocalFile(file);
        data->setUrls(urls);
        data->setText(files_.join(QLatin1Char('\n')));
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::printf("%s\n", action == Qt::CopyAction ? "dropped" : "refused");
        std::fflush(stdout);
    }

private:
    QStringList files_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    DragSource source(QApplication::arguments().mid(1));
    source.move(0, 0);
    source.show();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] {
        char byte;
        if (read(STDIN_FILENO, &byte, 1) <= 0)
            QApplication::quit();
    });
    return QApplication::exec();
}
