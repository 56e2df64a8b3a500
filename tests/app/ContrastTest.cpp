// The designed colours of the window's texts: kept on a light palette, lightened
// (hue kept) to WCAG AA on a dark one, following a theme switched while running.
// On a dark one the pages are rendered and every coloured text measured against
// the pixels actually painted behind it.
#include "DarkPalette.h"
#include "WindowFixture.h"
#include "platform/qt/GaugeWidget.h"
#include "platform/qt/ReadableColor.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <vector>

// Colours in failure messages as #rrggbb.
void PrintTo(const QColor& colour, std::ostream* out) {
    *out << colour.name().toStdString();
}

namespace zarvok::test {
namespace {

const QColor kGreen(0, 128, 0);
const QColor kTeal(0, 128, 128);
const QColor kBlue(0, 0, 255);

// One coloured text: what it is written in, on what, and the designed colour
// (invalid where the palette's own text colour is meant).
struct ColouredText {
    std::string what;
    QColor text;
    QColor background;
    QColor designed;
};

class ContrastTest : public WindowTest {
protected:
    ContrastTest() : original_(QApplication::palette()) {}
    ~ContrastTest() override { SwitchTheme(original_); }

    // Qt tells the widgets of a new palette through the event loop.
    static void SwitchTheme(const QPalette& palette) {
        QApplication::setPalette(palette);
        QCoreApplication::processEvents();
    }

    std::vector<ColouredText> Texts() const {
        std::vector<ColouredText> texts;
        for (const char* name : {"sourceLabel", "sizeLabel", "endLabel", "targetLabel",
                                 "mergeListLabel", "outputLabel"}) {
            const QPalette palette = Part<QLabel>(name)->palette();
            texts.push_back({name, palette.color(QPalette::WindowText),
                             palette.color(QPalette::Window), kTeal});
        }
        for (const char* name : {"targetEdit", "outputEdit"}) {
            const QPalette palette = Part<QLineEdit>(name)->palette();
            texts.push_back(
                {name, palette.color(QPalette::Text), palette.color(QPalette::Base), kBlue});
        }
        for (const char* name : {"sizeEdit", "endEdit"}) {
            const QPalette palette = Part<QLineEdit>(name)->palette();
            texts.push_back(
                {name, palette.color(QPalette::Text), palette.color(QPalette::Base), QColor()});
        }
        const QPalette list = Part<QListWidget>("mergeList")->palette();
        texts.push_back(
            {"mergeList", list.color(QPalette::Text), list.color(QPalette::Base), kGreen});
        const QTabBar* tabs = Part<QTabWidget>("pages")->tabBar();
        for (int i = 0; i < tabs->count(); ++i)
            texts.push_back({"tab " + tabs->tabText(i).toStdString(), tabs->tabTextColor(i),
                             tabs->palette().color(QPalette::Window), kGreen});
        for (const char* name : {"cutProgress", "mergeProgress"}) {
            const GaugeWidget* gauge = Part<GaugeWidget>(name);
            for (const QColor& bar : {gauge->ForeColor(), gauge->BackColor()}) {
                const QColor inverted(255 - bar.red(), 255 - bar.green(), 255 - bar.blue());
                texts.push_back({std::string(name) + " on " + bar.name().toStdString(),
                                 gauge->PercentColorOn(bar), bar, inverted});
            }
        }
        return texts;
    }

    void ExpectDesigned() const {
        for (const ColouredText& t : Texts()) {
            SCOPED_TRACE(t.what);
            if (t.designed.isValid())
                EXPECT_EQ(t.text, t.designed);
            else
                EXPECT_EQ(t.text, QApplication::palette().color(QPalette::Text));
        }
    }

    void ExpectReadable() const {
        for (const ColouredText& t : Texts()) {
            SCOPED_TRACE(t.what);
            EXPECT_GE(ContrastRatio(t.text, t.background), kReadableContrast)
                << t.text.name().toStdString() << " on " << t.background.name().toStdString();
            if (t.designed.isValid() && t.designed.hslHue() >= 0) {
                EXPECT_LE(std::abs(t.text.hslHue() - t.designed.hslHue()), 2) << "hue kept";
                EXPECT_GE(t.text.lightness(), t.designed.lightness()) << "lightened";
            }
        }
    }

    // A text as painted: its colour is the stroke farthest from the background,
    // the background what most of the box shows. Boxes are inset from frames.
    struct Painted {
        QColor text;
        QColor background;
    };
    static Painted Measure(const QImage& image, QRect box) {
        std::vector<QColor> pixels;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                pixels.push_back(image.pixelColor(x, y));
        const auto lighter = [](const QColor& a, const QColor& b) {
            return ContrastRatio(a, Qt::black) < ContrastRatio(b, Qt::black);
        };
        std::sort(pixels.begin(), pixels.end(), lighter);
        // Dark palettes: the text is the lightest; the background, on the light side
        // of any gradient, still below the text's share of the box.
        return {pixels.back(), pixels[pixels.size() * 6 / 10]};
    }

    // Every coloured text of both pages, rendered as the window shows it.
    void ExpectReadableAsPainted() const {
        auto* pages = Part<QTabWidget>("pages");
        Part<QAction>("extractModeAction")->trigger(); // the end of the range shows
        AddToMergeList(Path("Cuted.QXJ"));
        AddToMergeList(Path("Cuted.QXK"));
        std::vector<std::pair<std::string, QRect>> boxes;
        const auto inWindow = [&](const QWidget* widget, QRect rect) {
            return QRect(widget->mapTo(window_.get(), rect.topLeft()), rect.size());
        };
        for (const char* page : {"cutPage", "mergePage"}) {
            pages->setCurrentWidget(Part<QWidget>(page));
            const QImage shot = window_->grab().toImage();
            ASSERT_FALSE(shot.isNull());
            std::vector<std::pair<std::string, QRect>> here;
            for (QLabel* label : Part<QWidget>(page)->findChildren<QLabel*>())
                if (label->isVisible() && !label->text().isEmpty() && label->pixmap().isNull())
                    here.push_back({label->objectName().toStdString(),
                                    inWindow(label, label->contentsRect())});
            for (QLineEdit* edit : Part<QWidget>(page)->findChildren<QLineEdit*>())
                if (edit->isVisible())
                    here.push_back({edit->objectName().toStdString(),
                                    inWindow(edit, edit->rect().adjusted(3, 3, -3, -3))});
            if (std::string(page) == "mergePage") {
                const QWidget* list = Part<QListWidget>("mergeList")->viewport();
                here.push_back({"mergeList", inWindow(list, QRect(0, 0, list->width(), 30))});
            }
            const QTabBar* tabs = pages->tabBar();
            for (int i = 0; i < tabs->count(); ++i)
                here.push_back({"tab " + tabs->tabText(i).toStdString() + " over " + page,
                                inWindow(tabs, tabs->tabRect(i).adjusted(4, 4, -4, -4))});
            ASSERT_GE(here.size(), 4u) << page;
            for (const auto& [what, box] : here) {
                SCOPED_TRACE(what);
                const Painted painted = Measure(shot, box);
                EXPECT_GE(ContrastRatio(painted.text, painted.background), kReadableContrast)
                    << painted.text.name().toStdString() << " on "
                    << painted.background.name().toStdString();
            }
        }
    }

    QPalette original_;
};

TEST_F(ContrastTest, DesignedColoursOnALightPaletteReadableOnesOnADarkOne) {
    Create();
    ExpectDesigned();

    // The theme switched to dark while the window is open.
    SwitchTheme(DarkPalette());
    ExpectReadable();
    ExpectReadableAsPainted();

    SwitchTheme(original_);
    ExpectDesigned();
}

TEST_F(ContrastTest, AWindowMadeOnADarkPaletteReadsAsPainted) {
    SwitchTheme(DarkPalette());
    Create();
    ExpectReadable();
    ExpectReadableAsPainted();
}

TEST_F(ContrastTest, Qt6ctsDarkSchemeReadsAsPainted) {
    SwitchTheme(Qt6ctPalette(QString::fromLatin1(kQt6ctDarkScheme)));
    Create();
    ExpectReadable();
    ExpectReadableAsPainted();
}

} // namespace
} // namespace zarvok::test
