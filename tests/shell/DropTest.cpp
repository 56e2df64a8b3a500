/*
 * Tests how dropped files become names and how they reach the window's receiver. The
 * DroppedFileNames tests work on mime data alone. The FileDropFilter tests send synthetic drag
 * events to a window with tabs and record each point the filter asks about and each name it hands
 * over. Names are compared as byte strings, as a file name need not be valid UTF-8.
 */
#include "ProgramTexts.h"
#include "shell/FileDropFilter.h"

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QUrl>
#include <gtest/gtest.h>

using namespace zarvok;
using namespace zarvok::test;

namespace {

// The object has no parent, so the caller owns it; the tests put it in a unique_ptr.
QMimeData* uriList(const QList<QUrl>& urls) {
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

using Names = std::vector<std::string>;

TEST(DroppedFileNames, KeepsOrderAndWholeNames) {
    // 6 + 400 + 4 = 410 characters, to show that a long name is not cut.
    const QString longName = QStringLiteral("/data/") + QString(400, u'x') + ".doc";
    // Piece 002 stands before 001, so sorting would be noticed. The blank, '#', '%' and '?' have a
    // meaning in URLs, and the newline would split a plain list of names.
    const QStringList names{
        "/data/report$doc.002", "/data/report$doc.001", "/data/with blank #1 100%?.doc",
        "/data/报告.doc",       "/data/new\nline",      longName,
    };
    QList<QUrl> urls;
    Names expected;
    for (const QString& name : names) {
        urls << QUrl::fromLocalFile(name);
        expected.push_back(name.toUtf8().toStdString());
    }
    std::unique_ptr<QMimeData> data(uriList(urls));
    EXPECT_EQ(DroppedFileNames(*data), expected);
    EXPECT_TRUE(CarriesLocalFiles(*data));
}

TEST(DroppedFileNames, ReadsTheUriListAsTheShellWritesIt) {
    QMimeData data;
    // Six URIs, four of them local. An empty host and "localhost" both mean this machine; the web
    // address and the other host are left out without spoiling the rest.
    data.setData("text/uri-list", "# a comment line\r\n"
                                  "file:///home/u/a%20b.doc\r\n"
                                  "file://localhost/home/u/%E6%8A%A5%E5%91%8A.doc\r\n"
                                  "https://example.com/remote.doc\r\n"
                                  "file://otherhost/home/u/remote.doc\r\n"
                                  "file:///home/u/100%25.doc\r\n"
                                  "file:///home/u/latin1-%E9t%E9.doc\r\n");
    // %E9 on its own is not valid UTF-8. The byte has to arrive unchanged, where a detour through
    // QString would replace it.
    EXPECT_EQ(DroppedFileNames(data), (Names{"/home/u/a b.doc", "/home/u/报告.doc",
                                             "/home/u/100%.doc", "/home/u/latin1-\xE9t\xE9.doc"}));
}

TEST(DroppedFileNames, NothingLocalIsNothingToTake) {
    QMimeData text;
    // A path offered as plain text is not a file list, even when it looks like one.
    text.setText("/home/u/a.doc");
    EXPECT_TRUE(DroppedFileNames(text).empty());
    EXPECT_FALSE(CarriesLocalFiles(text));
    std::unique_ptr<QMimeData> remote(uriList({QUrl("https://example.com/a.doc")}));
    EXPECT_FALSE(CarriesLocalFiles(*remote));
}

// A window laid out like the main window: tab pages below a tab bar and an edit
// that leaves drops to the window, with the drop filter attached.
class DropWindow : public QWidget {
public:
    DropWindow() {
        // A fixed size keeps the drop points used below at the same places.
        setFixedSize(281, 280);
        tabs = new QTabWidget(this);
        tabs->setGeometry(0, 0, 281, 280);
        mergePage = new QWidget;
        cutPage = new QWidget;
        tabs->addTab(mergePage, kMergePageTab);
        tabs->addTab(cutPage, kCutPageTab);
        // Only the current page is visible, and childAt() finds visible widgets only.
        tabs->setCurrentWidget(cutPage);
        auto* cutEdit = new QLineEdit(cutPage);
        cutEdit->setGeometry(13, 32, 214, 22);
        // With drops refused here, Qt passes the events on to the parents until the window gets
        // them.
        cutEdit->setAcceptDrops(false);
    }

    QTabWidget* tabs;
    QWidget* mergePage;
    QWidget* cutPage;
};

// Delivers a drag and drop as the window system does: to the widget under the
// point, from where Qt passes it up to the first widget that takes drops.
bool drop(QWidget& window, int x, int yInPage, QWidget& page, const QStringList& names) {
    QList<QUrl> urls;
    for (const QString& name : names) {
        urls << QUrl::fromLocalFile(name);
    }
    std::unique_ptr<QMimeData> data(uriList(urls));
    // File managers offer the names as text too, which an edit would take.
    data->setText(names.join(u'\n'));
    // The point is given in page coordinates, mapped to the window to find the widget there, then
    // into that widget, as events carry local positions.
    const QPoint inWindow = page.mapTo(&window, QPoint(x, yInPage));
    QWidget* under = window.childAt(inWindow);
    // childAt() returns null where the window has no child; the window itself is then the target.
    QWidget* receiver = under ? under : &window;
    const QPoint local = receiver->mapFrom(&window, inWindow);
    // The enter event has to come first: Qt remembers the widget that accepted it and sends the
    // drop there.
    QDragEnterEvent enter(local, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &enter);
    QDropEvent event(QPointF(local), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &event);
    // Runs whatever the drop has queued, so that the caller can look at the names right away.
    QCoreApplication::processEvents();
    return enter.isAccepted() && event.isAccepted();
}

TEST(FileDropFilter, HandsEveryNameToTheReceiverAtTheDropPoint) {
    DropWindow window;
    QList<QPointF> asked;
    QList<std::string> received;
    // A receiver in the upper part of the window, none below.
    FileDropFilter filter(window, [&](const QPointF& posInWindow) -> FileDropFilter::Receiver {
        asked << posInWindow;
        // Point 211 in the page is below 150 in the window as well, so that drop gets an empty
        // receiver.
        if (posInWindow.y() > 150) {
            return {};
        }
        return [&](const std::string& name) { received << name; };
    });
    EXPECT_TRUE(window.acceptDrops());
    window.show();
    // The page must start below the window's top edge. With an offset of 0, page and window
    // coordinates would be equal and the comparison below could not tell them apart.
    ASSERT_GT(window.cutPage->mapTo(&window, QPoint(0, 0)).y(), 0);

    // Over the source field itself, which leaves drops to the window; several
    // files arrive in the order the shell gave them.
    ASSERT_TRUE(
        qobject_cast<QLineEdit*>(window.childAt(window.cutPage->mapTo(&window, QPoint(200, 36)))));
    EXPECT_TRUE(drop(window, 200, 36, *window.cutPage, {"/d/b.doc", "/d/a.doc"}));
    // Taken although no receiver wants it.
    EXPECT_TRUE(drop(window, 100, 211, *window.cutPage, {"/d/nothing.doc"}));
    // The merge page has to be the visible one before a point in it can be hit.
    window.tabs->setCurrentWidget(window.mergePage);
    EXPECT_TRUE(drop(window, 100, 24, *window.mergePage, {"/d/x$doc.002", "/d/x$doc.001"}));

    EXPECT_EQ(asked, (QList<QPointF>{window.cutPage->mapTo(&window, QPointF(200, 36)),
                                     window.cutPage->mapTo(&window, QPointF(100, 211)),
                                     window.mergePage->mapTo(&window, QPointF(100, 24))}))
        << "asked once per drop, in window coordinates";
    // Five names were dropped and four arrive; the one without a receiver is missing. The order
    // within each drop is kept.
    EXPECT_EQ(received,
              (QList<std::string>{"/d/b.doc", "/d/a.doc", "/d/x$doc.002", "/d/x$doc.001"}));
}

TEST(FileDropFilter, TakesNoDragWithoutLocalFiles) {
    DropWindow window;
    int asked = 0;
    FileDropFilter filter(window, [&](const QPointF&) -> FileDropFilter::Receiver {
        ++asked;
        // This receiver would take anything, so a refusal can only come from the data. The count
        // shows that the filter did not even ask.
        return [](const std::string&) {};
    });
    window.show();
    QMimeData text;
    text.setText("/d/a.doc");
    QDragEnterEvent enter(QPoint(5, 100), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(asked, 0);
}

} // namespace
