#include "shell/AboutBox.h"

#include "platform/qt/FontFallbacks.h"
#include "platform/qt/QtTranslate.h"
#include "platform/qt/ReadableColor.h"
#include "platform/qt/SvgPicture.h"
#include "platform/qt/WindowPlacement.h"
#include "zarvok/Version.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSvgRenderer>
#include <algorithm>

// Pictures of the box, compiled into the static library; outside any namespace
// as the resource system wants.
static void InitAboutPictures() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(about);
        return true;
    }();
    (void)registered;
}

namespace zarvok {

namespace {

const QColor kMailColor(0, 128, 0);
const QColor kHomePageColor(0, 0, 255);

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    auto* result = new QLabel(text, parent);
    result->setObjectName(QLatin1String(name));
    result->setGeometry(geometry);
    return result;
}

QLabel* MakePicture(QWidget* parent, const char* name, const QString& resource,
                    const QRect& geometry) {
    auto* result = new PictureLabel(parent);
    result->setObjectName(QLatin1String(name));
    result->setGeometry(geometry);
    result->setAlignment(Qt::AlignCenter);
    const QSize size = QSvgRenderer(resource).defaultSize();
    result->SetPicture(SvgIcon(resource, {std::max(size.width(), size.height())}), size);
    return result;
}

// Labels size themselves to their text: where a substitute font is wider than
// the designed one, the text grows to the right instead of being cut.
void FitWidth(QLabel* label) {
    const int needed = label->sizeHint().width();
    if (needed > label->width()) {
        label->resize(needed, label->height());
    }
}

// A word-wrapped label takes the room up to maxWidth before it breaks a line,
// and then the height its lines need: a second line is never cut away.
void FitWrapped(QLabel* label, int maxWidth) {
    const int oneLine = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin();
    if (oneLine > label->width())
        label->resize(std::min(std::max(oneLine + 1, label->width()), maxWidth), label->height());
    const int needed = label->heightForWidth(label->width());
    if (needed > label->height())
        label->resize(label->width(), needed);
}

// An underlined, coloured label that opens an address when clicked. The
// addresses hold no blank, so they never wrap; Qt would break them after '-'
// and '/', which the designed word wrap never did.
void MakeLink(QLabel* link) {
    QFont font = FallbackFont(FontFamily::SansSerif, 11);
    font.setUnderline(true);
    link->setFont(font);
    link->setCursor(Qt::PointingHandCursor);
    FitWidth(link);
}

} // namespace

AboutBox::AboutBox(DesktopServices& desktop, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      desktop_(desktop) {
    InitAboutPictures();
    setObjectName(QStringLiteral("aboutBox"));
    setWindowTitle(QString::fromStdString(TrFormat("About Zarvok {0}", {std::string(kVersion)})));
    setFixedSize(298, 213);
    setFont(FallbackFont(FontFamily::SansSerif, 11));
    // Closing the box must never end the program, even while the main window is
    // hidden in the notification area.
    setAttribute(Qt::WA_QuitOnClose, false);
    setModal(false);

    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("panel"));
    panel_->setGeometry(8, 8, 281, 161);
    // A lowered outer and a raised inner bevel: Qt's sunken box.
    panel_->setFrameStyle(QFrame::Box | QFrame::Sunken);
    panel_->setLineWidth(1);

    programIcon_ = MakePicture(panel_, "programIcon", QStringLiteral(":/shell/about_sigma.svg"),
                               QRect(8, 8, 65, 49));
    productLabel_ = MakeLabel(panel_, "productLabel", QStringLiteral("Zarvok For Win95 /98 /NT"),
                              QRect(88, 16, 160, 13));
    nameLabel_ = MakeLabel(panel_, "nameLabel", QStringLiteral("Zarvok"), QRect(88, 42, 73, 15));
    nameLabel_->setFont(FallbackFont(FontFamily::SongTi, 12));
    nameLabel_->setWordWrap(true);
    versionLabel_ =
        MakeLabel(panel_, "versionLabel", QStringLiteral("Version ") + QLatin1String(kVersion),
                  QRect(176, 40, 59, 13));
    copyrightLabel_ = MakeLabel(panel_, "copyrightLabel", QStringLiteral("Copyright © 1999 Zarvok"),
                                QRect(8, 78, 101, 13));
    makerLabel_ =
        MakeLabel(panel_, "makerLabel", TrQ("Zarvok developers, Beijing"), QRect(8, 98, 129, 12));
    makerLabel_->setFont(FallbackFont(FontFamily::SongTi, 12));
    makerLabel_->setWordWrap(true);
    // Up to the floppy picture, clear of it.
    FitWrapped(makerLabel_, 208 - 8 - 4);
    mailLink_ = MakeLabel(panel_, "mailLink", QStringLiteral("E-mail:") + kMakerMail,
                          QRect(10, 120, 119, 13));
    MakeLink(mailLink_);
    homePageLink_ = MakeLabel(panel_, "homePageLink", kMakerHomePage, QRect(10, 136, 168, 13));
    MakeLink(homePageLink_);
    downloadPicture_ =
        MakePicture(panel_, "downloadPicture", QStringLiteral(":/shell/floppy_label.svg"),
                    QRect(208, 104, 65, 49));
    downloadPicture_->setToolTip(kMakerDownloadPage);
    for (QLabel* text : {productLabel_, versionLabel_, copyrightLabel_}) {
        FitWidth(text);
    }

    okButton_ = new QPushButton(QStringLiteral("&OK"), this);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setGeometry(111, 180, 75, 25);
    okButton_->setDefault(true);
    // Hides the box with modal result 1, accepted.
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

    homePageLink_->installEventFilter(this);
    mailLink_->installEventFilter(this);
    applyColors();
}

void AboutBox::applyColors() {
    const QPalette& own = palette();
    const bool dark = IsDarkPalette(own);
    const QColor back = own.color(QPalette::Window);
    SetOwnColors(mailLink_, {{QPalette::WindowText, ReadableColor(kMailColor, back, dark)}});
    SetOwnColors(homePageLink_,
                 {{QPalette::WindowText, ReadableColor(kHomePageColor, back, dark)}});
}

void AboutBox::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyColors();
}

void AboutBox::showAbout() {
    if (!isVisible()) {
        CentreOnScreen(*this);
    }
    show();
    raise();
    activateWindow();
}

void AboutBox::openHomePage() {
    desktop_.openUrl(QUrl(kMakerHomePage));
}

void AboutBox::openMail() {
    desktop_.openUrl(QUrl(QStringLiteral("mailto:") + kMakerMail));
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == homePageLink_ || watched == mailLink_)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* link = static_cast<QLabel*>(watched);
        if (mouse->button() == Qt::LeftButton &&
            link->rect().contains(mouse->position().toPoint())) {
            if (watched == homePageLink_) {
                openHomePage();
            } else {
                openMail();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zarvok
