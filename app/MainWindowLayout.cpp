// The window's design: every control, page and menu with its place, size, font,
// colours, caption, hint and state at start.
#include "app/MainWindow.h"
#include "app/Pictures.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"
#include "platform/qt/GaugeWidget.h"
#include "platform/qt/PopupMenuRouter.h"
#include "platform/qt/PositionSlider.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace zarvok {

namespace {

// Families named in the design first, then fonts Debian ships with similar
// shapes, then a Chinese font for the characters the first ones lack.
const QStringList kSansSerif = {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans",
                                "Nimbus Sans",   "DejaVu Sans",          "WenQuanYi Micro Hei"};
const QStringList kSystem = {"System", "DejaVu Sans", "Nimbus Sans", "WenQuanYi Micro Hei"};
const QStringList kSongTi = {"宋体",
                             "SimSun",
                             "NSimSun",
                             "AR PL UMing CN",
                             "AR PL SungtiL GB",
                             "Noto Serif CJK SC",
                             "WenQuanYi Micro Hei",
                             "Droid Sans Fallback"};

const QColor kGreen(0, 128, 0);
const QColor kTeal(0, 128, 128);
const QColor kBlue(0, 0, 255);
const QColor kSilver(192, 192, 192);
const QColor kGaugeBack(0, 128, 64);

QFont MakeFont(const QStringList& families, int pixelSize, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

template <typename Widget>
Widget* Make(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

// A label in the label font on a background of its own.
QLabel* MakeLabel(QWidget* page, const char* name, QRect geometry, const QString& caption,
                  const QColor& background) {
    auto* label = Make<QLabel>(page, name, geometry.left(), geometry.top(), geometry.width(),
                               geometry.height());
    label->setText(caption);
    label->setFont(MakeFont(kSystem, 13, true));
    SetColor(label, QPalette::WindowText, kTeal);
    SetColor(label, QPalette::Window, background);
    label->setAutoFillBackground(true);
    return label;
}

QToolButton* MakeSpeedButton(QWidget* page, const char* name, int left, int top,
                             const QPixmap& picture, const QString& hint) {
    auto* button = Make<QToolButton>(page, name, left, top, 25, 25);
    button->setIcon(QIcon(picture));
    button->setIconSize(QSize(17, 17));
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(hint);
    return button;
}

FileNameEdit* MakeNameEdit(QWidget* page, const char* name, QRect geometry, const QString& text,
                           const QString& hint) {
    auto* edit = Make<FileNameEdit>(page, name, geometry.left(), geometry.top(), geometry.width(),
                                    geometry.height());
    edit->setText(text);
    edit->setToolTip(hint);
    return edit;
}

QLineEdit* MakeSizeEdit(QWidget* page, const char* name, int left, int top) {
    auto* edit = Make<QLineEdit>(page, name, left, top, 33, 21);
    edit->setText(QStringLiteral("1423"));
    edit->setToolTip(QStringLiteral("单位为KB"));
    edit->setFont(MakeFont(kSansSerif, 11, false));
    SetColor(edit, QPalette::Text, QApplication::palette().color(QPalette::Text));
    edit->setAcceptDrops(false);
    return edit;
}

TrackBar* MakeTrackBar(QWidget* page, const char* name, int top) {
    auto* bar = Make<TrackBar>(page, name, 8, top, 225, 25);
    bar->SetMax(2048);
    bar->SetPosition(1423);
    bar->setSingleStep(1);
    bar->setPageStep(2);
    return bar;
}

GaugeWidget* MakeGauge(QWidget* page, const char* name, const QString& hint) {
    auto* gauge = Make<GaugeWidget>(page, name, 13, 207, 212, 30);
    gauge->SetColors(kBlue, kGaugeBack);
    gauge->SetMaxValue(100);
    gauge->SetProgress(0);
    SetColor(gauge, QPalette::WindowText, Qt::black);
    gauge->setToolTip(hint);
    return gauge;
}

QLabel* MakeImage(QWidget* page, const char* name, const QString& hint) {
    auto* image = Make<QLabel>(page, name, 234, 205, 32, 32);
    image->setPixmap(LabelledDiskIcon().pixmap(32, 32));
    image->setToolTip(hint);
    return image;
}

QAction* AddMenuItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QAction* AddSeparator(QMenu* menu, const char* name) {
    QAction* action = menu->addSeparator();
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QMenu* MakeMenu(QWidget* owner, const char* name) {
    auto* menu = new QMenu(owner);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

} // namespace

void TForm1::BuildDesign() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Zarvok 1.33版        1999.05"));
    setWindowIcon(WindowIcon());
    // Fixed size: a frame that cannot be resized and offers no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(281, 280);
    setFont(MakeFont(kSansSerif, 11, false));

    PageControl1 = Make<QTabWidget>(this, "PageControl1", 0, 0, 281, 280);
    PageControl1->setFont(MakeFont(kSongTi, 14, false));
    SetColor(PageControl1, QPalette::WindowText, kGreen);
    SetColor(PageControl1, QPalette::Text, kGreen);
    PageControl1->tabBar()->setCursor(Qt::PointingHandCursor);

    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet2->setToolTip(QStringLiteral("按鼠标右键弹出菜单"));
    PageControl1->addTab(TabSheet3, QStringLiteral("合并文件"));
    PageControl1->addTab(TabSheet2, QStringLiteral("切割文件"));
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->tabBar()->setTabTextColor(i, kGreen);

    BuildMenus();
    BuildCutPage();
    BuildMergePage();

    PopupMenus = new PopupMenuRouter(this);
    PopupMenus->setObjectName(QStringLiteral("PopupMenus"));
    PopupMenus->SetPopupMenu(TabSheet2, PopupMenu1);
    PopupMenus->SetPopupMenu(TabSheet3, PopupMenu1);
    PopupMenus->SetPopupMenu(Size1Edit, PopupMenu3);
    PopupMenus->SetPopupMenu(ListBox1, PopupMenu4);
    PopupMenus->Route(TabSheet2);
    PopupMenus->Route(TabSheet3);

    // F1 runs the help command wherever the focus is inside either page.
    TabSheet2->addAction(Help1);
    TabSheet3->addAction(Help1);

    setTabOrder(PageControl1, CutEdit);
    setTabOrder(CutEdit, Size1Edit);
    setTabOrder(Size1Edit, SaveEdit);
    setTabOrder(SaveEdit, Size2Edit);
    setTabOrder(Size2Edit, TrackBar1);
    setTabOrder(TrackBar1, TrackBar2);
    setTabOrder(TrackBar2, ListBox1);
    setTabOrder(ListBox1, CopyEdit);

    PageControl1->setCurrentWidget(TabSheet2);
    CutEdit->setFocus();
    UpdateCommandStates();
}

void TForm1::BuildMenus() {
    PopupMenu1 = MakeMenu(this, "PopupMenu1");
    StayOnTop = AddMenuItem(PopupMenu1, "StayOnTop", QStringLiteral("&S保持在最前面"));
    StayOnTop->setCheckable(true);
    Help1 = AddMenuItem(PopupMenu1, "Help1", QStringLiteral("&H帮助"));
    Help1->setShortcut(QKeySequence(Qt::Key_F1));
    Help1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    N3 = AddSeparator(PopupMenu1, "N3");
    CutAverage = AddMenuItem(PopupMenu1, "CutAverage", QStringLiteral("&C显示切割文件界面"));
    CutOnlyOne = AddMenuItem(PopupMenu1, "CutOnlyOne", QStringLiteral("&I显示截取文件界面"));
    CutModeGroup = new QActionGroup(this);
    CutModeGroup->setObjectName(QStringLiteral("CutModeGroup"));
    CutModeGroup->setExclusive(true);
    for (QAction* item : {CutAverage, CutOnlyOne}) {
        item->setCheckable(true);
        CutModeGroup->addAction(item);
    }
    CutAverage->setChecked(true);
    N2 = AddSeparator(PopupMenu1, "N2");
    CutFile = AddMenuItem(PopupMenu1, "CutFile", QStringLiteral("&Go,进行切割"));
    N5 = AddSeparator(PopupMenu1, "N5");
    ReturnToForm1 = AddMenuItem(PopupMenu1, "ReturnToForm1", QStringLiteral("&x退出程序"));

    PopupMenu2 = MakeMenu(this, "PopupMenu2");
    ShowWindow = AddMenuItem(PopupMenu2, "ShowWindow", QStringLiteral("&S显示主画面"));
    HelpMenu = AddMenuItem(PopupMenu2, "HelpMenu", QStringLiteral("&H帮助"));
    About1 = AddMenuItem(PopupMenu2, "About1", QStringLiteral("&b关于"));
    N1 = AddSeparator(PopupMenu2, "N1");
    AddToSystemMenu =
        AddMenuItem(PopupMenu2, "AddToSystemMenu", QStringLiteral("&A将功能添加到系统菜单"));
    DelSystemMenu =
        AddMenuItem(PopupMenu2, "DelSystemMenu", QStringLiteral("&D将功能从系统菜单中删除"));
    Exit = AddMenuItem(PopupMenu2, "Exit", QStringLiteral("&x退出程序"));

    PopupMenu3 = MakeMenu(this, "PopupMenu3");
    N288M1 = AddMenuItem(PopupMenu3, "N288M1", QStringLiteral("2.88M"));
    N144M1 = AddMenuItem(PopupMenu3, "N144M1", QStringLiteral("1.44M"));
    N120M1 = AddMenuItem(PopupMenu3, "N120M1", QStringLiteral("1.20M"));
    N720K1 = AddMenuItem(PopupMenu3, "N720K1", QStringLiteral("720K"));
    N360K1 = AddMenuItem(PopupMenu3, "N360K1", QStringLiteral("360K"));

    PopupMenu4 = MakeMenu(this, "PopupMenu4");
    SortFiles1 = AddMenuItem(PopupMenu4, "SortFiles1", QStringLiteral("&S按文件名排序"));
    SortFiles1->setCheckable(true);
    SortFiles1->setChecked(true);
    AddItem = AddMenuItem(PopupMenu4, "AddItem", QStringLiteral("&A添加合并文件"));
    DeleteItem = AddMenuItem(PopupMenu4, "DeleteItem", QStringLiteral("&D删除选定文件"));
    N4 = AddSeparator(PopupMenu4, "N4");
    CopyFiles1 = AddMenuItem(PopupMenu4, "CopyFiles1", QStringLiteral("&C执行文件合并"));
    CancelCopyMenu = AddMenuItem(PopupMenu4, "CancelCopyMenu", QStringLiteral("&N取消文件合并"));
}

void TForm1::BuildCutPage() {
    QWidget* page = TabSheet2;
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);

    Label3 =
        MakeLabel(page, "Label3", {16, 16, 100, 16}, QStringLiteral("被切割文件名:"), buttonFace);
    SpeedButton4 = MakeSpeedButton(page, "SpeedButton4", 236, 29, OpenFolderPicture(),
                                   QStringLiteral("调入要切割的文件名"));
    CutEdit = MakeNameEdit(page, "CutEdit", {13, 32, 214, 22}, QString(),
                           QStringLiteral("在此键入要切割的文件名及路径"));
    Label4 = MakeLabel(page, "Label4", {16, 64, 205, 16},
                       QStringLiteral("设置切割后小文件的大小(Kb):"), buttonFace);
    TrackBar1 = MakeTrackBar(page, "TrackBar1", 80);
    Size1Edit = MakeSizeEdit(page, "Size1Edit", 232, 80);
    // Sizes are typed in digits; no input method in between.
    Size1Edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    Label5 = MakeLabel(page, "Label5", {16, 106, 173, 16},
                       QStringLiteral("设置截取块结束位置(Kb):"), buttonFace);
    Label5->hide();
    Size2Edit = MakeSizeEdit(page, "Size2Edit", 232, 120);
    Size2Edit->hide();
    TrackBar2 = MakeTrackBar(page, "TrackBar2", 122);
    TrackBar2->hide();
    Label6 = MakeLabel(page, "Label6", {16, 152, 132, 16}, QStringLiteral("切割后的小文件名:"),
                       buttonFace);
    SaveEdit = MakeNameEdit(page, "SaveEdit", {13, 168, 212, 24}, QStringLiteral("Cuted.QXJ"),
                            QStringLiteral("在此键入切割后要存盘的小文件名"));
    SaveEdit->setFont(MakeFont(kSystem, 13, true));
    SetColor(SaveEdit, QPalette::Text, kBlue);
    SpeedButton5 = MakeSpeedButton(page, "SpeedButton5", 236, 168, FloppyPicture(),
                                   QStringLiteral("调入要存盘的文件名"));
    Gauge2Widget = MakeGauge(page, "Gauge2", QStringLiteral("显示切割文件的进度"));
    Image4 = MakeImage(page, "Image4", QStringLiteral("www.zarvok.example.com"));
}

void TForm1::BuildMergePage() {
    QWidget* page = TabSheet3;

    Label7 = MakeLabel(page, "Label7", {8, 8, 112, 16}, QStringLiteral("合并文件列表："), kSilver);
    ListBox1 = Make<ListBox>(page, "ListBox1", 8, 24, 249, 113);
    ListBox1->SetItemHeight(14);
    ListBox1->setToolTip(QStringLiteral("按鼠标右键弹出菜单"));
    Label8 = MakeLabel(page, "Label8", {16, 150, 144, 16}, QStringLiteral("合并后存盘文件名："),
                       kSilver);
    CopyEdit = MakeNameEdit(page, "CopyEdit", {13, 168, 212, 24}, QStringLiteral("Saved.dat"),
                            QStringLiteral("在此键入要存盘的文件名及路径"));
    CopyEdit->setFont(MakeFont(kSystem, 16, true));
    SetColor(CopyEdit, QPalette::Text, kBlue);
    SpeedButton6 = MakeSpeedButton(page, "SpeedButton6", 236, 168, FloppyPicture(),
                                   QStringLiteral("Load File Name Which Want to Save"));
    Gauge3Widget = MakeGauge(page, "Gauge3", QStringLiteral("显示执行合并文件时的进度"));
    Image1 = MakeImage(page, "Image1", QStringLiteral("zarvok@example.com"));
}

} // namespace zarvok
