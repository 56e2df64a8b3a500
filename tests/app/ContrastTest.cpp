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
#include <functional>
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

    // Qt tells the widgets of a new palette through the event loop, and the
    // window measures its colours once they all have it: two turns.
    static void SwitchTheme(const QPalette& palette) {
        QApplication::setPalette(palette);
        QCoreApplication::processEvents();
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

    // One coloured text on screen: its box in the window, and how to paint it
    // invisible and back again, so that what lies behind it can be seen.
    struct Shown {
        std::string what;
        QRect box;
        std::function<void(bool visible)> show;
    };

    // A widget whose text in this role can be hidden.
    Shown TextOf(QWidget* widget, QPalette::ColorRole role, QRect inWidget) const {
        const QPalette own = widget->palette();
        return {widget->objectName().toStdString(),
                QRect(widget->mapTo(window_.get(), inWidget.topLeft()), inWidget.size()),
                [widget, role, own](bool visible) {
                    QPalette palette = own;
                    if (!visible)
                        palette.setColor(role, Qt::transparent);
                    widget->setPalette(palette);
                }};
    }

    // Every coloured text of both pages, rendered as the window shows it: the
    // stroke painted against the worst of what is painted behind the text.
    void ExpectReadableAsPainted() const {
        window_->show();
        auto* pages = Part<QTabWidget>("pages");
        Part<QAction>("extractModeAction")->trigger(); // the end of the range shows
        AddToMergeList(Path("Cuted.QXJ"));
        AddToMergeList(Path("Cuted.QXK"));
        Part<QLineEdit>("sourceEdit")->setText(QString::fromStdString(Path("data.bin")));
        // No caret blinking in a field between the two pictures.
        pages->tabBar()->setFocus();
        for (const char* page : {"cutPage", "mergePage"}) {
            pages->setCurrentWidget(Part<QWidget>(page));
            std::vector<Shown> texts;
            for (QLabel* label : Part<QWidget>(page)->findChildren<QLabel*>())
                if (!label->isHidden() && !label->text().isEmpty())
                    texts.push_back(TextOf(label, QPalette::WindowText, label->rect()));
            for (QLineEdit* edit : Part<QWidget>(page)->findChildren<QLineEdit*>())
                if (!edit->isHidden())
                    texts.push_back(TextOf(edit, QPalette::Text, edit->rect()));
            if (std::string(page) == "mergePage") {
                QListWidget* list = Part<QListWidget>("mergeList");
                Shown items = TextOf(list, QPalette::Text, list->viewport()->geometry());
                items.what = "mergeList";
                texts.push_back(items);
            }
            QTabBar* tabs = pages->tabBar();
            for (int i = 0; i < tabs->count(); ++i) {
                const QColor colour = tabs->tabTextColor(i);
                texts.push_back({"tab " + tabs->tabText(i).toStdString() + " over " + page,
                                 QRect(tabs->mapTo(window_.get(), tabs->tabRect(i).topLeft()),
                                       tabs->tabRect(i).size()),
                                 [tabs, i, colour](bool visible) {
                                     tabs->setTabTextColor(i, visible ? colour : Qt::transparent);
                                 }});
            }
            ASSERT_GE(texts.size(), 5u) << page;
            for (const Shown& text : texts)
                text.show(false);
            QCoreApplication::processEvents();
            const QImage behind = window_->grab().toImage();
            for (const Shown& text : texts)
                text.show(true);
            QCoreApplication::processEvents();
            const QImage shown = window_->grab().toImage();
            for (const Shown& text : texts) {
                SCOPED_TRACE(text.what);
                ExpectStrokeReadable(shown, behind, text.box);
            }
        }
    }

    // The stroke is the pixel that stands out most from what lies behind it;
    // every pixel behind the text must leave that stroke readable.
    static void ExpectStrokeReadable(const QImage& shown, const QImage& behind, QRect box) {
        QColor stroke;
        double best = 0;
        std::vector<QColor> backgrounds;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor front = shown.pixelColor(x, y);
                const QColor back = behind.pixelColor(x, y);
                if (front == back)
                    continue;
                backgrounds.push_back(back);
                if (ContrastRatio(front, back) > best) {
                    best = ContrastRatio(front, back);
                    stroke = front;
                }
            }
        }
        ASSERT_FALSE(backgrounds.empty()) << "no text painted";
        QColor worst = backgrounds.front();
        for (const QColor& back : backgrounds)
            if (ContrastRatio(stroke, back) < ContrastRatio(stroke, worst))
                worst = back;
        EXPECT_GE(ContrastRatio(stroke, worst), kReadableContrast)
            << stroke.name().toStdString() << " on " << worst.name().toStdString();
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
