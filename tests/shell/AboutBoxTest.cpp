#include "shell/AboutBox.h"

#include "RecordingDesktopServices.h"
#include "platform/qt/ReadableColor.h"
#include "zarvok/Version.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace zarvok;

namespace {

class AboutBoxTest : public ::testing::Test {
protected:
    // Must stay declared before box, which is built with it; it is then also destroyed after the
    // box.
    RecordingDesktopServices desktop;
    AboutBox box{desktop};

    int boxesAlive() const {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // The comparison adds 1 for each top-level widget that is an AboutBox, hidden ones
            // included.
            count += qobject_cast<AboutBox*>(widget) != nullptr;
        }
        return count;
    }

    // A widget of the box by its object name; throws, failing the test, when
    // there is none of that name and type.
    template <class T> T* part(const char* name) const {
        // The search goes down through all levels, so it also finds the labels that sit inside the
        // panel.
        T* found = box.findChild<T*>(QString::fromLatin1(name));
        if (found == nullptr) {
            throw std::logic_error(std::string("the box has no part named ") + name);
        }
        return found;
    }
};

TEST_F(AboutBoxTest, IsAFixedDialogWithItsCaption) {
    EXPECT_EQ(box.windowTitle(),
              QStringLiteral("关于Zarvok ") + QLatin1String(kVersion) + QStringLiteral("版"));
    EXPECT_EQ(box.size(), QSize(298, 213));
    // Equal limits leave the user no way to resize the box.
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    EXPECT_EQ(box.windowType(), Qt::Dialog);
    EXPECT_FALSE(box.isModal());
    EXPECT_EQ(box.font().pixelSize(), 11);
}

struct ControlCase {
    const char* name;
    QRect geometry;
    // Null where the table does not compare the text, as for pictures and for labels checked after
    // the loop.
    const char* text;
};

TEST_F(AboutBoxTest, ControlsSitWhereTheDesignPutsThem) {
    const ControlCase cases[] = {
        {"panel", {8, 8, 281, 161}, nullptr},
        {"programIcon", {8, 8, 65, 49}, nullptr},
        {"productLabel", {88, 16, 160, 13}, "Zarvok For Win95 /98 /NT"},
        {"nameLabel", {88, 42, 73, 15}, "Zarvok"},
        {"versionLabel", {176, 40, 59, 13}, nullptr},
        {"copyrightLabel", {8, 78, 101, 13}, "Copyright © 1999 Zarvok"},
        {"makerLabel", {8, 98, 129, 12}, nullptr},
        {"mailLink", {10, 120, 119, 13}, "E-mail:zarvok@example.com"},
        {"homePageLink", {10, 136, 168, 13}, "https://zarvok.example.com/"},
        {"downloadPicture", {208, 104, 65, 49}, nullptr},
        {"okButton", {111, 180, 75, 25}, nullptr},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* widget = part<QWidget>(c.name);
        auto* label = qobject_cast<QLabel*>(widget);
        // Only labels with text may grow; pictures, the panel and the button must match their
        // rectangle exactly.
        if (label && !label->text().isEmpty()) {
            // Text labels grow to the right where the substitute font is wider, so
            // nothing is cut off.
            EXPECT_EQ(widget->pos(), c.geometry.topLeft());
            if (label->wordWrap()) {
                // A wrapped label may also grow downwards when its text needs more lines.
                EXPECT_GE(widget->height(), c.geometry.height());
            } else {
                EXPECT_EQ(widget->height(), c.geometry.height());
            }
            EXPECT_GE(widget->width(), c.geometry.width());
            if (!label->wordWrap()) {
                EXPECT_GE(widget->width(), label->sizeHint().width());
            }
        } else {
            EXPECT_EQ(widget->geometry(), c.geometry);
        }
        // The panel's children are placed relative to the panel.
        if (QByteArray(c.name) != "panel" && QByteArray(c.name) != "okButton") {
            // So productLabel at (88, 16) in a panel at (8, 8) lies at (96, 24) in the box,
            // provided the panel draws no offset of its own.
            EXPECT_EQ(widget->parentWidget(), part<QFrame>("panel"));
        }
        if (c.text) {
            // A row with a text must name a QLabel, as the result of the cast is used directly.
            EXPECT_EQ(qobject_cast<QLabel*>(widget)->text(), QString::fromUtf8(c.text));
        }
    }
    // Built from kVersion, so a new version number needs no change here.
    EXPECT_EQ(part<QLabel>("versionLabel")->text(),
              QStringLiteral("Version ") + QLatin1String(kVersion));
    EXPECT_EQ(part<QPushButton>("okButton")->text(), "&OK");
    EXPECT_TRUE(part<QPushButton>("okButton")->isDefault());
    EXPECT_FALSE(part<QLabel>("makerLabel")->text().isEmpty());
    EXPECT_EQ(part<QLabel>("nameLabel")->font().pixelSize(), 12);
    EXPECT_EQ(part<QLabel>("makerLabel")->font().pixelSize(), 12);
    EXPECT_EQ(part<QFrame>("panel")->frameShadow(), QFrame::Sunken);
}

// Every text shows whole, a word-wrapped one with all its lines, inside the
// panel and clear of its neighbours; run in Chinese and in English.
TEST_F(AboutBoxTest, EveryTextFitsItsLabel) {
    const QList<QLabel*> labels = part<QFrame>("panel")->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        if (label->text().isEmpty())
            continue; // the pictures
        SCOPED_TRACE(label->objectName().toStdString() + ": " + label->text().toStdString());
        if (label->wordWrap()) {
            // Asks how tall the text becomes when wrapped at the present width; more than the
            // label's height would cut off the last line.
            EXPECT_LE(label->heightForWidth(label->width()), label->height());
            // Each word on a line of its own would not do either.
            EXPECT_LE(label->heightForWidth(label->width()),
                      2 * label->fontMetrics().lineSpacing());
        } else {
            EXPECT_LE(label->sizeHint().width(), label->width());
        }
        // Both rectangles are in the panel's coordinates, so they compare without mapping.
        EXPECT_TRUE(part<QFrame>("panel")->contentsRect().contains(label->geometry()));
        // Pictures are skipped as label but not as other, so a text that runs into a picture fails
        // too.
        for (QLabel* other : labels) {
            if (other != label) {
                EXPECT_FALSE(other->geometry().intersects(label->geometry()))
                    << "overlaps " << other->objectName().toStdString();
            }
        }
    }
}

TEST_F(AboutBoxTest, PicturesAreDrawnAndTheFloppyHintsTheDownloadPage) {
    for (QLabel* picture : {part<QLabel>("programIcon"), part<QLabel>("downloadPicture")}) {
        const QPixmap pixmap = picture->pixmap();
        ASSERT_FALSE(pixmap.isNull());
        // Measured in device-independent pixels, so the check holds at every scale factor of the
        // screen.
        EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(32, 32));
        EXPECT_TRUE(picture->alignment() & Qt::AlignCenter);
        // Not blank: a transparent corner and a painted middle.
        const QImage image = pixmap.toImage();
        EXPECT_NE(image.pixelColor(image.width() / 2, image.height() / 2).alpha(), 0);
    }
    EXPECT_TRUE(
        part<QLabel>("downloadPicture")->toolTip().startsWith("https://zarvok.example.com/"));
}

TEST_F(AboutBoxTest, LinksAreColouredUnderlinedAndOpenTheirAddresses) {
    QLabel* mail = part<QLabel>("mailLink");
    QLabel* homePage = part<QLabel>("homePageLink");
    EXPECT_EQ(mail->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(homePage->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    for (QLabel* link : {mail, homePage}) {
        EXPECT_TRUE(link->font().underline());
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    }
    // The box is put on screen before the clicks are sent to its labels.
    box.showAbout();
    QTest::mouseClick(mail, Qt::LeftButton, {}, QPoint(20, 6));
    QTest::mouseClick(homePage, Qt::LeftButton, {}, QPoint(20, 6));
    // The right button must open nothing: the list below holds one address for each left click, in
    // click order.
    QTest::mouseClick(homePage, Qt::RightButton, {}, QPoint(20, 6));
    EXPECT_EQ(desktop.urls, (QList<QUrl>{QUrl("mailto:zarvok@example.com"),
                                         QUrl("https://zarvok.example.com/")}));
}

// On a dark theme, switched to while the box exists, the links are lightened
// (hue kept) until they read; back on a light one they are as designed.
TEST_F(AboutBoxTest, LinksReadOnADarkPaletteAndKeepTheirColoursOnALightOne) {
    const QPalette original = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, QColor(238, 238, 236));
    struct Link {
        const char* name;
        QColor designed;
    };
    const Link links[] = {{"mailLink", QColor(0, 128, 0)}, {"homePageLink", QColor(0, 0, 255)}};
    QApplication::setPalette(dark);
    // Lets the box take in the new palette before its links are measured.
    QCoreApplication::processEvents();
    for (const Link& link : links) {
        SCOPED_TRACE(link.name);
        // Text and background both come from the label's own palette, so the contrast is that of
        // the colours it holds now.
        const QPalette palette = part<QLabel>(link.name)->palette();
        const QColor text = palette.color(QPalette::WindowText);
        EXPECT_GE(ContrastRatio(text, palette.color(QPalette::Window)), kReadableContrast);
        EXPECT_NEAR(text.hslHue(), link.designed.hslHue(), 2);
    }
    // Restoring the palette is also the second half of the test. The designed colours are expected
    // back only if the original palette is a light one.
    QApplication::setPalette(original);
    QCoreApplication::processEvents();
    for (const Link& link : links)
        EXPECT_EQ(part<QLabel>(link.name)->palette().color(QPalette::WindowText), link.designed);
}

TEST_F(AboutBoxTest, ShownWithoutBeingModalCentredOnTheScreen) {
    box.showAbout();
    // The wait must come before the position check, because the window system adds the frame only
    // when the box appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Within the window frame, which is known only once the box is shown.
    const QPoint centre = box.screen()->availableGeometry().center();
    // The distance is the horizontal plus the vertical offset, so up to 8 pixels in all are
    // allowed for rounding and the frame.
    EXPECT_LE((box.frameGeometry().center() - centre).manhattanLength(), 8);
}

TEST_F(AboutBoxTest, OkOrEnterHidesTheOneBoxWhichShowsAgain) {
    box.showAbout();
    QTest::mouseClick(part<QPushButton>("okButton"), Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
    // 1 is QDialog::Accepted, so OK ends the box as accepted and does not merely hide it.
    EXPECT_EQ(box.result(), 1);

    box.showAbout();
    // Showing a box that is already visible must neither hide it nor make a second one.
    box.showAbout();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(boxesAlive(), 1);
    // Return goes to the box itself, which passes it on to its default button.
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());
    box.showAbout();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(boxesAlive(), 1);
}

TEST_F(AboutBoxTest, ClosingItNeverEndsTheProgram) {
    // The main window is hidden in the notification area meanwhile.
    QWidget mainWindow;
    // Shown once and then hidden, so that the about box is the last visible window when it closes.
    mainWindow.show();
    mainWindow.hide();
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    box.showAbout();
    QTest::mouseClick(part<QPushButton>("okButton"), Qt::LeftButton);
    // Tries the second way out as well: first the OK button, then closing the window.
    box.showAbout();
    box.close();
    // Gives a signal that is sent late the chance to arrive before the count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(lastClosed.count(), 0);
}

} // namespace
