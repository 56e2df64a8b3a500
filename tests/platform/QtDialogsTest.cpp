// The real message boxes, as shown: wide enough for their caption, no maximise
// button, the program's icon.
#include "platform/qt/Dialogs.h"

#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace zarvok {
namespace {

const QString kTitle = QStringLiteral("Zarvok For Windows95/98/NT");

// What a box looked like while it was shown.
struct ShownBox {
    QString caption;
    int width = 0;
    Qt::WindowFlags flags;
    QImage icon;
    QString spokenName;
    QString spokenText;
};

QImage IconImage(const QIcon& icon) {
    return icon.pixmap(32, 32).toImage();
}

// Runs show, which opens one box, and closes that box with its default button
// once it is on screen.
ShownBox Watch(const std::function<void()>& show) {
    ShownBox seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        poll.stop();
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(box);
        seen = {box->windowTitle(),
                box->width(),
                box->windowFlags(),
                IconImage(box->windowIcon()),
                spoken->text(QAccessible::Name),
                spoken->text(QAccessible::Description)};
        box->defaultButton()->click();
    });
    poll.start();
    show();
    return seen;
}

class QtDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QPixmap picture(32, 32);
        picture.fill(Qt::darkCyan);
        QApplication::setWindowIcon(QIcon(picture));
    }
    void TearDown() override { QApplication::setWindowIcon(QIcon()); }

    QtDialogs dialogs_{kTitle};
};

TEST_F(QtDialogsTest, BoxesShowTheirWholeCaptionWithoutMaximiseAndCarryTheIcon) {
    struct Case {
        const char* name;
        std::function<void(QtDialogs&)> show;
        QString caption;
        QString text;
    };
    const Case cases[] = {
        {"message", [](QtDialogs& d) { d.ShowMessage(nullptr, QStringLiteral("合并结束")); },
         kTitle, QStringLiteral("合并结束")},
        {"error",
         [](QtDialogs& d) {
             d.ShowError(nullptr, QStringLiteral("'x' is not a valid integer value."));
         },
         kTitle, QStringLiteral("'x' is not a valid integer value.")},
        {"question",
         [](QtDialogs& d) {
             d.MessageBox(nullptr, QStringLiteral("执行?"), QStringLiteral("注意..."), true);
         },
         QStringLiteral("注意..."), QStringLiteral("执行?")},
        {"warning",
         [](QtDialogs& d) {
             d.MessageDlg(nullptr, QStringLiteral("是?"), DialogKind::Warning,
                          DialogButtons::YesNo);
         },
         QStringLiteral("警告"), QStringLiteral("是?")},
    };
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const QImage programIcon = IconImage(QApplication::windowIcon());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShownBox box = Watch([&] { c.show(dialogs_); });
        EXPECT_EQ(box.caption, c.caption);
        // The caption in a bold title font and, beside it, the frame buttons.
        EXPECT_GE(box.width, QFontMetrics(titleFont).horizontalAdvance(c.caption) + 100);
        EXPECT_TRUE(box.flags.testFlag(Qt::CustomizeWindowHint));
        EXPECT_FALSE(box.flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(box.flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_EQ(box.icon, programIcon);
        // A screen reader announces the caption and reads the text.
        EXPECT_EQ(box.spokenName, c.caption);
        EXPECT_EQ(box.spokenText, c.text);
    }
}

} // namespace
} // namespace zarvok
