// The designed colours of the window's texts: kept on a light palette, lightened
// (hue kept) to WCAG AA on a dark one, following a theme switched while running.
#include "DarkPalette.h"
#include "WindowFixture.h"
#include "platform/qt/GaugeWidget.h"
#include "platform/qt/ReadableColor.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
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

    QPalette original_;
};

TEST_F(ContrastTest, DesignedColoursOnALightPaletteReadableOnesOnADarkOne) {
    Create();
    ExpectDesigned();

    // The theme switched to dark while the window is open.
    SwitchTheme(DarkPalette());
    ExpectReadable();

    SwitchTheme(original_);
    ExpectDesigned();
}

TEST_F(ContrastTest, AWindowMadeOnADarkPaletteReadsAtOnce) {
    SwitchTheme(DarkPalette());
    Create();
    ExpectReadable();
}

} // namespace
} // namespace zarvok::test
