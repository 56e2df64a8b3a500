// Pictures drawn at the pixel ratio of the screen, not enlarged from 1x. Also
// run at QT_SCALE_FACTOR=2.
#include "platform/qt/SvgPicture.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zarvok {
namespace {

// A diagonal line: drawn at 2x it has twice as many edge pixels as at 1x, which
// an enlarged 1x drawing does not.
constexpr char kSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="17" height="17">
<path d="M1 1 L16 16" stroke="black" stroke-width="1" fill="none"/></svg>)";

class SvgPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kSvg);
    }

    QTemporaryDir folder_;
    QString path_ = folder_.filePath(QStringLiteral("line.svg"));
};

TEST_F(SvgPictureTest, IconsAreDrawnAtEveryPixelRatioAskedFor) {
    const QIcon icon = SvgIcon(path_, {17});
    for (const qreal ratio : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        const QPixmap shown = icon.pixmap(QSize(17, 17), ratio);
        EXPECT_EQ(shown.devicePixelRatio(), ratio);
        EXPECT_EQ(shown.size(), QSize(17, 17) * ratio);
        EXPECT_EQ(shown.toImage(), SvgPicture(path_, QSize(17, 17), ratio).toImage())
            << "drawn for this ratio, not scaled from another";
    }
    // A ratio between whole ones gets the pixels it covers.
    EXPECT_EQ(icon.pixmap(QSize(17, 17), 1.5).size(), QSize(26, 26));
}

TEST_F(SvgPictureTest, EachSizeIsDrawnFromTheSmallestResourceThatIsLargeEnough) {
    QFile::copy(path_, folder_.filePath(QStringLiteral("big.svg")));
    const QIcon icon = SvgIcon({{32, folder_.filePath(QStringLiteral("big.svg"))}, {16, path_}});
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    EXPECT_EQ(icon.pixmap(QSize(16, 16), 1.0).size(), QSize(16, 16));
    EXPECT_EQ(icon.pixmap(QSize(16, 16), 2.0).size(), QSize(32, 32));
}

TEST_F(SvgPictureTest, PictureLabelDrawsAtTheRatioOfItsScreen) {
    QWidget window;
    auto* label = new PictureLabel(&window);
    label->SetPicture(SvgIcon(path_, {17}), QSize(17, 17));
    window.show();
    const qreal ratio = label->devicePixelRatioF();
    EXPECT_EQ(label->pixmap().devicePixelRatio(), ratio);
    EXPECT_EQ(label->pixmap().size(), QSize(17, 17) * ratio);
    const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
    if (!scale.isEmpty()) {
        EXPECT_EQ(ratio, scale.toDouble());
    }
}

} // namespace
} // namespace zarvok
