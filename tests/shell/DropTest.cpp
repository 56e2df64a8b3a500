#include "shell/DropBands.h"
#include "shell/DropRouter.h"

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QUrl>
#include <gtest/gtest.h>

using namespace zarvok;

namespace {

struct BandCase {
    ShownPage page;
    int distance;
    DropTarget target;
};

TEST(DropBands, BothEndsOfEveryBandCountAndNothingOutside) {
    const BandCase cases[] = {
        {ShownPage::Cut, 79, DropTarget::None},
        {ShownPage::Cut, 80, DropTarget::CutEdit},
        {ShownPage::Cut, 100, DropTarget::CutEdit},
        {ShownPage::Cut, 101, DropTarget::None},
        {ShownPage::Cut, 205, DropTarget::None},
        {ShownPage::Cut, 206, DropTarget::SaveEdit},
        {ShownPage::Cut, 258, DropTarget::SaveEdit},
        {ShownPage::Cut, 259, DropTarget::None},
        {ShownPage::Merge, 67, DropTarget::None},
        {ShownPage::Merge, 68, DropTarget::ListBox1},
        {ShownPage::Merge, 180, DropTarget::ListBox1},
        {ShownPage::Merge, 181, DropTarget::None},
        {ShownPage::Merge, 204, DropTarget::None},
        {ShownPage::Merge, 205, DropTarget::CopyEdit},
        {ShownPage::Merge, 255, DropTarget::CopyEdit},
        {ShownPage::Merge, 256, DropTarget::None},
        // the extraction controls of the cut page lie between the bands
        {ShownPage::Cut, 150, DropTarget::None},
        {ShownPage::Cut, 0, DropTarget::None},
        {ShownPage::Cut, -90, DropTarget::None},
        {ShownPage::Merge, 1000, DropTarget::None},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.page == ShownPage::Cut ? "cut page, " : "merge page, ") << c.distance);
        EXPECT_EQ(DropTargetAt(c.page, c.distance), c.target);
    }
}

QMimeData* uriList(const QList<QUrl>& urls) {
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

using Names = std::vector<std::string>;

TEST(DroppedFileNames, KeepsOrderAndWholeNames) {
    const QString longName = QStringLiteral("/data/") + QString(400, u'x') + ".doc";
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
    data.setData("text/uri-list", "# a comment line\r\n"
                                  "file:///home/u/a%20b.doc\r\n"
                                  "file://localhost/home/u/%E6%8A%A5%E5%91%8A.doc\r\n"
                                  "https://example.com/remote.doc\r\n"
                                  "file://otherhost/home/u/remote.doc\r\n"
                                  "file:///home/u/100%25.doc\r\n"
                                  "file:///home/u/latin1-%E9t%E9.doc\r\n");
    EXPECT_EQ(DroppedFileNames(data), (Names{"/home/u/a b.doc", "/home/u/报告.doc",
                                             "/home/u/100%.doc", "/home/u/latin1-\xE9t\xE9.doc"}));
}

TEST(DroppedFileNames, NothingLocalIsNothingToTake) {
    QMimeData text;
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
        setFixedSize(281, 280);
        tabs = new QTabWidget(this);
        tabs->setGeometry(0, 0, 281, 280);
        mergePage = new QWidget;
        cutPage = new QWidget;
        tabs->addTab(mergePage, "合并文件");
        tabs->addTab(cutPage, "切割文件");
        tabs->setCurrentWidget(cutPage);
        auto* cutEdit = new QLineEdit(cutPage);
        cutEdit->setGeometry(13, 32, 214, 22);
        cutEdit->setAcceptDrops(false);
    }

    QTabWidget* tabs;
    QWidget* mergePage;
    QWidget* cutPage;
};

using Routed = QList<std::pair<DropTarget, std::string>>;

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
    const QPoint inWindow = page.mapTo(&window, QPoint(x, yInPage));
    QWidget* under = window.childAt(inWindow);
    QWidget* receiver = under ? under : &window;
    const QPoint local = receiver->mapFrom(&window, inWindow);
    QDragEnterEvent enter(local, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &enter);
    QDropEvent event(QPointF(local), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &event);
    QCoreApplication::processEvents();
    return enter.isAccepted() && event.isAccepted();
}

TEST(FileDropFilter, RoutesEveryNameByTheHeightOverThePageShown) {
    DropWindow window;
    Routed routed;
    FileDropFilter filter(window, *window.tabs, *window.mergePage,
                          [&](DropTarget target, const std::string& name) {
                              routed << std::make_pair(target, name);
                          });
    EXPECT_TRUE(window.acceptDrops());
    window.show();
    ASSERT_GT(window.cutPage->mapTo(&window, QPoint(0, 0)).y(), 0);

    // Page height 36 is distance 80, the first line of the source field's band,
    // over the source field itself; several files arrive in the order the shell
    // gave them.
    ASSERT_TRUE(
        qobject_cast<QLineEdit*>(window.childAt(window.cutPage->mapTo(&window, QPoint(200, 36)))));
    EXPECT_TRUE(drop(window, 200, 36, *window.cutPage, {"/d/b.doc", "/d/a.doc"}));
    EXPECT_TRUE(drop(window, 5, 35, *window.cutPage, {"/d/c.doc"}));
    EXPECT_TRUE(drop(window, 270, 214, *window.cutPage, {"/d/save.000"}));
    window.tabs->setCurrentWidget(window.mergePage);
    EXPECT_TRUE(drop(window, 100, 24, *window.mergePage, {"/d/x$doc.002", "/d/x$doc.001"}));
    EXPECT_TRUE(drop(window, 100, 211, *window.mergePage, {"/d/out.doc"}));
    EXPECT_TRUE(drop(window, 100, 212, *window.mergePage, {"/d/nothing.doc"}));

    EXPECT_EQ(routed, (Routed{
                          {DropTarget::CutEdit, "/d/b.doc"},
                          {DropTarget::CutEdit, "/d/a.doc"},
                          {DropTarget::SaveEdit, "/d/save.000"},
                          {DropTarget::ListBox1, "/d/x$doc.002"},
                          {DropTarget::ListBox1, "/d/x$doc.001"},
                          {DropTarget::CopyEdit, "/d/out.doc"},
                      }));
}

TEST(FileDropFilter, TakesNoDragWithoutLocalFiles) {
    DropWindow window;
    int routes = 0;
    FileDropFilter filter(window, *window.tabs, *window.mergePage,
                          [&](DropTarget, const std::string&) { ++routes; });
    window.show();
    QMimeData text;
    text.setText("/d/a.doc");
    QDragEnterEvent enter(QPoint(5, 100), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(routes, 0);
}

} // namespace
