#include "shell/AboutBox.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>

// Pictures of the box, compiled into the static library; outside any namespace
// as the resource system wants.
static void initAboutPictures() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(about);
        return true;
    }();
    (void)registered;
}

namespace zarvok {

namespace {

// "MS Sans Serif" and "宋体" with the nearest families Debian ships; heights are
// character heights in pixels.
QFont sansSerif(int pixels) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                      QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(pixels);
    return font;
}

QFont songTi(int pixels) {
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(pixels);
    return font;
}

QPixmap renderPicture(const QString& resource, qreal devicePixelRatio) {
    QSvgRenderer renderer(resource);
    const QSize size = renderer.defaultSize();
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    auto* result = new QLabel(text, parent);
    result->setObjectName(QLatin1String(name));
    result->setGeometry(geometry);
    return result;
}

QLabel* picture(QWidget* parent, const char* name, const QString& resource, const QRect& geometry,
                qreal devicePixelRatio) {
    QLabel* result = label(parent, name, QString(), geometry);
    result->setAlignment(Qt::AlignCenter);
    result->setPixmap(renderPicture(resource, devicePixelRatio));
    return result;
}

// Labels size themselves to their text: where a substitute font is wider than
// the designed one, the text grows to the right instead of being cut.
void fitWidth(QLabel* label) {
    const int needed = label->sizeHint().width();
    if (needed > label->width()) {
        label->resize(needed, label->height());
    }
}

// An underlined, coloured label that opens an address when clicked. The
// addresses hold no blank, so they never wrap; Qt would break them after '-'
// and '/', which the designed word wrap never did.
void makeLink(QLabel* link, const QColor& colour) {
    QFont font = sansSerif(11);
    font.setUnderline(true);
    link->setFont(font);
    QPalette palette = link->palette();
    palette.setColor(QPalette::WindowText, colour);
    link->setPalette(palette);
    link->setCursor(Qt::PointingHandCursor);
    fitWidth(link);
}

} // namespace

TAboutBox::TAboutBox(DesktopServices& desktop, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      desktop_(desktop) {
    initAboutPictures();
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("关于Zarvok 1.33版"));
    setFixedSize(298, 213);
    setFont(sansSerif(11));
    // Closing the box must never end the program, even while the main window is
    // hidden in the notification area.
    setAttribute(Qt::WA_QuitOnClose, false);
    setModal(false);

    const qreal dpr = devicePixelRatioF();

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 281, 161);
    // A lowered outer and a raised inner bevel: Qt's sunken box.
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setLineWidth(1);

    ProgramIcon = picture(Panel1, "ProgramIcon", QStringLiteral(":/shell/about_sigma.svg"),
                          QRect(8, 8, 65, 49), dpr);
    ProductName = label(Panel1, "ProductName", QStringLiteral("Zarvok For Win95 /98 /NT"),
                        QRect(88, 16, 160, 13));
    Label4 = label(Panel1, "Label4", QStringLiteral("Zarvok"), QRect(88, 42, 73, 15));
    Label4->setFont(songTi(12));
    Label4->setWordWrap(true);
    Version = label(Panel1, "Version", QStringLiteral("Version 1.33"), QRect(176, 40, 59, 13));
    Copyright = label(Panel1, "Copyright", QStringLiteral("Copyright © 1999 Zarvok"),
                      QRect(8, 78, 101, 13));
    Label1 = label(Panel1, "Label1", QStringLiteral("Zarvok开发组 北京"), QRect(8, 98, 129, 12));
    Label1->setFont(songTi(12));
    Label1->setWordWrap(true);
    Label3 =
        label(Panel1, "Label3", QStringLiteral("E-mail:") + kMakerMail, QRect(10, 120, 119, 13));
    makeLink(Label3, QColor(0, 128, 0));
    Label2 = label(Panel1, "Label2", kMakerHomePage, QRect(10, 136, 168, 13));
    makeLink(Label2, QColor(0, 0, 255));
    Image1 = picture(Panel1, "Image1", QStringLiteral(":/shell/floppy_label.svg"),
                     QRect(208, 104, 65, 49), dpr);
    Image1->setToolTip(kMakerDownloadPage);
    for (QLabel* text : {ProductName, Version, Copyright}) {
        fitWidth(text);
    }

    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(111, 180, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);

    Label2->installEventFilter(this);
    Label3->installEventFilter(this);
}

void TAboutBox::showAbout() {
    if (!isVisible()) {
        centreOnScreen();
    }
    show();
    raise();
    activateWindow();
}

void TAboutBox::OKButtonClick() {
    done(QDialog::Accepted);
}

void TAboutBox::Label2Click() {
    desktop_.openUrl(QUrl(kMakerHomePage));
}

void TAboutBox::Label3Click() {
    desktop_.openUrl(QUrl(QStringLiteral("mailto:") + kMakerMail));
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && (watched == Label2 || watched == Label3)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* link = static_cast<QLabel*>(watched);
        if (mouse->button() == Qt::LeftButton &&
            link->rect().contains(mouse->position().toPoint())) {
            if (watched == Label2) {
                Label2Click();
            } else {
                Label3Click();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::centreOnScreen() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    QRect frame = frameGeometry();
    frame.moveCenter(screen->geometry().center());
    move(frame.topLeft());
}

} // namespace zarvok
