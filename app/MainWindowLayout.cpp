// The window's layout: every widget, page and menu with its place, size, font,
#include "platform/qt/QtTranslate.h"
// colours, caption, hint and state at start.
#include "app/MainWindow.h"
#include "app/Pictures.h"
#include "engine/Sizes.h"
#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"
#include "platform/qt/FontFallbacks.h"
#include "platform/qt/GaugeWidget.h"
#include "platform/qt/PaintedBackground.h"
#include "platform/qt/PopupMenuRouter.h"
#include "platform/qt/PositionSlider.h"
#include "platform/qt/ReadableColor.h"
#include "platform/qt/SvgPicture.h"
#include "platform/qt/TabHighlight.h"
#include "zarvok/Version.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <utility>

namespace zarvok {

namespace {

// The text colours are starting points: applyColors passes them through ReadableColor to suit the
// current background. The gauges take kBlue and kGaugeBack exactly as written here.
const QColor kGreen(0, 128, 0);
const QColor kTeal(0, 128, 128);
const QColor kBlue(0, 0, 255);
const QColor kGaugeBack(0, 128, 64);

// The size edit's menu: caption and piece size in KB, in menu order.
struct SizePreset {
    // Goes through TrQ when the menu is built. N_ marks the entry that has words to translate.
    const char* caption;
    // Counted in units of 1024 bytes: 700 MB is 700 * 1024 = 716800. For mail, 18000 KB is
    // 18,432,000 bytes, which base64 turns into 24,576,000 before line breaks, still under
    // 25,000,000.
    int kb;
};
// Beyond the floppies: a CD, a single-layer DVD (4.7 GB of 10^9 bytes, less the
// file system), the largest file FAT32 holds (4 GiB less a byte, in whole KB), and
// what a 25 MB mail limit takes once base64 has added its third.
constexpr SizePreset kSizePresets[] = {
    {"2.88M", 2846},
    {"1.44M", kFloppyPieceKb},
    {"1.20M", 1184},
    {"720K", 713},
    {"360K", 353},
    {"CD 700M", 716800},
    {"DVD 4.7G", 4590208},
    {"FAT32 4G", 4194303},
    {N_("Mail attachment 25M"), 18000},
};

// The parent owns the new widget, so the raw pointer is never deleted by hand. The geometry is in
// pixels relative to the parent and no layout manager adjusts it, so moving one control means
// checking its neighbours.
template <typename Widget>
Widget* Make(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

// A label in the label font on the page's own background.
QLabel* MakeLabel(QWidget* page, const char* name, QRect geometry, const QString& caption) {
    // The braces that callers pass, such as {16, 16, 100, 16}, are left, top, width and height,
    // not two corners.
    auto* label = Make<QLabel>(page, name, geometry.left(), geometry.top(), geometry.width(),
                               geometry.height());
    label->setText(caption);
    label->setFont(FallbackFont(FontFamily::System, /*pixelSize=*/13, /*bold=*/true));
    return label;
}

// The button shows no text, so the hint also serves as its accessible name. With NoFocus a click
// leaves the keyboard focus where it was, and the button takes no place in the tab order.
QToolButton* MakePictureButton(QWidget* page, const char* name, int left, int top,
                               const QIcon& picture, const QString& hint) {
    auto* button = Make<QToolButton>(page, name, left, top, 25, 25);
    button->setIcon(picture);
    button->setIconSize(QSize(17, 17));
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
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

// A size row: the slider leaves the edit room for the largest number the page
// takes, "-2147483648", in any of the edit font's families, with the frame.
constexpr int kSizeEditLeft = 185;
constexpr int kSizeEditWidth = 84;
// 185 - 4 - 8 = 173: the slider starts at 8 and ends at 181, leaving 4 pixels before the edit at
// 185. A change to kSizeEditLeft therefore resizes the slider too.
constexpr int kSliderWidth = kSizeEditLeft - 4 - 8;

// Used for both the size and the segment end, and starts at the same kFloppyPieceKb as the slider
// beside it, so the pair agrees from the start. Drops are refused because a line edit would
// otherwise insert dropped text among the digits.
QLineEdit* MakeSizeEdit(QWidget* page, const char* name, int top) {
    auto* edit = Make<QLineEdit>(page, name, kSizeEditLeft, top, kSizeEditWidth, 21);
    edit->setText(QString::number(kFloppyPieceKb));
    edit->setToolTip(TrQ("In KB"));
    edit->setFont(FallbackFont(FontFamily::SansSerif, 11));
    edit->setAcceptDrops(false);
    return edit;
}

// The range is set before the position so that the starting value has its final limits. The slider
// reaches only 2048 KB, while the edit beside it can hold more: presets such as 2846 or 716800 lie
// beyond the slider's end.
PositionSlider* MakeSlider(QWidget* page, const char* name, int top) {
    auto* slider = Make<PositionSlider>(page, name, 8, top, kSliderWidth, 25);
    slider->SetMax(2048);
    slider->SetPosition(static_cast<int>(kFloppyPieceKb));
    slider->setSingleStep(1);
    slider->setPageStep(2);
    return slider;
}

// The place is fixed, so both pages show their gauge at the same spot. With a maximum of 100,
// progress is given in percent.
GaugeWidget* MakeGauge(QWidget* page, const char* name, const QString& hint) {
    auto* gauge = Make<GaugeWidget>(page, name, 13, 207, 212, 30);
    gauge->SetColors(kBlue, kGaugeBack);
    gauge->SetMaxValue(100);
    gauge->SetProgress(0);
    gauge->setToolTip(hint);
    gauge->setAccessibleName(hint);
    return gauge;
}

// Sits beside the gauge on either page: the gauge ends at 13 + 212 = 225 and the picture starts at
// 234. A picture has no text to read out, so the hint is its accessible name as well.
QLabel* MakePicture(QWidget* page, const char* name, const QString& hint) {
    auto* picture = Make<PictureLabel>(page, name, 234, 205, 32, 32);
    picture->SetPicture(LabelledDiskIcon(), QSize(32, 32));
    picture->setToolTip(hint);
    picture->setAccessibleName(hint);
    return picture;
}

// What a screen reader says for a control: the caption beside it, without the
// colon that ends it.
QString CaptionOf(const QLabel* label) {
    // Works on a copy, so the visible caption keeps its colon. U+FF1A is the fullwidth colon found
    // in Chinese and Japanese text. "File to split:" becomes "File to split"; an empty caption
    // stays empty.
    QString caption = label->text();
    while (caption.endsWith(u':') || caption.endsWith(u'\uff1a'))
        caption.chop(1);
    return caption;
}

// The menu that creates the action owns it. Adding the same action to a second menu later shares
// it without moving ownership.
QAction* AddMenuItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QMenu* MakeMenu(QWidget* owner, const char* name) {
    auto* menu = new QMenu(owner);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

} // namespace

// Builds the window in an order that matters. The menus and both pages must exist before
// applyColors, setCutMode, the menu router and the tab order use their members. None of these
// pointers may be used before this has run.
void MainWindow::buildLayout() {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(
        QString::fromStdString(TrFormat("Zarvok {0}        1999.05", {std::string(kVersion)})));
    setWindowIcon(WindowIcon());
    // Fixed size: a frame that cannot be resized and offers no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The same 281 x 280 as the tab widget below, which fills the window. The controls have fixed
    // pixel positions, so a different size would leave them where they are.
    setFixedSize(281, 280);
    setFont(FallbackFont(FontFamily::SansSerif, 11));

    pages_ = Make<QTabWidget>(this, "pages", 0, 0, 281, 280);
    pages_->setFont(FallbackFont(FontFamily::SongTi, 14));
    pages_->tabBar()->setCursor(Qt::PointingHandCursor);
    HighlightTabUnderMouse(*pages_->tabBar());

    // Both pages are created without a parent; addTab hands them to the tab widget, which owns
    // them from then on.
    mergePage_ = new QWidget;
    mergePage_->setObjectName(QStringLiteral("mergePage"));
    cutPage_ = new QWidget;
    cutPage_->setObjectName(QStringLiteral("cutPage"));
    cutPage_->setToolTip(TrQ("Right-click for the menu"));
    pages_->addTab(mergePage_, TrQ("Merge files"));
    pages_->addTab(cutPage_, TrQ("Split files"));

    buildMenus();
    buildCutPage();
    buildMergePage();
    applyColors();
    // Split mode at start: the end of a range hidden.
    setCutMode(false);

    menuRouter_ = new PopupMenuRouter(this);
    menuRouter_->setObjectName(QStringLiteral("menuRouter"));
    // Both pages share one menu, so a change to an action's state shows on either. The size edit
    // and the merge list have menus of their own.
    menuRouter_->SetPopupMenu(cutPage_, pageMenu_);
    menuRouter_->SetPopupMenu(mergePage_, pageMenu_);
    menuRouter_->SetPopupMenu(sizeEdit_, sizePresetMenu_);
    menuRouter_->SetPopupMenu(mergeList_, mergeListMenu_);
    menuRouter_->Route(cutPage_);
    menuRouter_->Route(mergePage_);

    // F1 runs the help command wherever the focus is inside either page.
    cutPage_->addAction(helpAction_);
    mergePage_->addAction(helpAction_);

    // Each call puts its second widget right after its first, so the pairs must form one chain in
    // this order. The chain spans both pages; Tab passes over widgets that are hidden, such as the
    // segment end in split mode.
    setTabOrder(pages_, sourceEdit_);
    setTabOrder(sourceEdit_, sizeEdit_);
    setTabOrder(sizeEdit_, targetEdit_);
    setTabOrder(targetEdit_, endEdit_);
    setTabOrder(endEdit_, sizeSlider_);
    setTabOrder(sizeSlider_, endSlider_);
    setTabOrder(endSlider_, mergeList_);
    setTabOrder(mergeList_, outputEdit_);

    // The first tab added, the merge page, is current by default, so the split page has to be
    // chosen explicitly before its source edit is given the focus.
    pages_->setCurrentWidget(cutPage_);
    sourceEdit_->setFocus();
    updateCommandStates();
    updateSplitOptionStates();
}

// Derives each text colour from the fixed constants and the window's current palette. A repeated
// call starts again from the constants, so its results do not build on earlier ones. The colours
// for all of pages_ are set first, and the exceptions on single widgets follow.
void MainWindow::applyColors() {
    // A reference is enough: the colours below are set on child widgets and the window's own
    // palette is not changed.
    const QPalette& own = palette();
    const bool dark = IsDarkPalette(own);
    // What the style paints behind the texts, which is not always the Window colour.
    const QColor back = PaintedTabPageColor(*pages_);
    const QColor field = own.color(QPalette::Base);
    const QColor green = ReadableColor(kGreen, back, dark);
    // Every field inside the pages writes in green, but for those below.
    // The merge list paints the item under the mouse and its current one on tints.
    std::vector<QColor> fieldBacks = PaintedItemColors(*mergeList_);
    // The plain field background joins the list's item tints, since one Text colour has to serve
    // the edits and the list alike.
    fieldBacks.push_back(field);
    // Picks one background out of the candidates, the one hardest on green, so that a colour
    // readable there suits the others too.
    const QColor fields = WorstBackground(kGreen, fieldBacks);
    SetOwnColors(pages_, {{QPalette::WindowText, green},
                          {QPalette::Text, ReadableColor(kGreen, fields, dark)}});
    // Tabs can be painted on different backgrounds, for example the selected one, yet all get one
    // text colour. It is fitted to the background that suits green least.
    const std::vector<QColor> tabBacks = PaintedTabColors(*pages_->tabBar());
    const QColor tabGreen = ReadableColor(kGreen, WorstBackground(kGreen, tabBacks), dark);
    for (int i = 0; i < pages_->count(); ++i)
        pages_->tabBar()->setTabTextColor(i, tabGreen);
    // Labels lie directly on the page, so teal is fitted to the painted page colour. The blue
    // below is fitted to the Base colour instead, because it is written inside edits.
    const QColor teal = ReadableColor(kTeal, back, dark);
    for (QLabel* label :
         {sourceLabel_, sizeLabel_, endLabel_, targetLabel_, mergeListLabel_, outputLabel_})
        SetOwnColors(label, {{QPalette::WindowText, teal}});
    const QColor blue = ReadableColor(kBlue, field, dark);
    SetOwnColors(targetEdit_, {{QPalette::Text, blue}});
    SetOwnColors(outputEdit_, {{QPalette::Text, blue}});
    // Without colours of their own these two would inherit the green set on pages_; giving them
    // the window's Text colour undoes that.
    for (QLineEdit* edit : {sizeEdit_, endEdit_})
        SetOwnColors(edit, {{QPalette::Text, own.color(QPalette::Text)}});
    // The gauges' frames: black as designed, the palette's text where that is light.
    for (GaugeWidget* gauge : {cutProgress_, mergeProgress_})
        SetOwnColors(gauge,
                     {{QPalette::WindowText, dark ? own.color(QPalette::WindowText) : Qt::black}});
}

// Copies the captions as they stand at the time of the call. It has to run again whenever a
// caption changes, as those of sizeLabel_ and targetLabel_ do with the mode, or a screen reader
// would read the old words.
void MainWindow::applyAccessibleNames() {
    sourceLabel_->setBuddy(sourceEdit_);
    sizeLabel_->setBuddy(sizeEdit_);
    endLabel_->setBuddy(endEdit_);
    targetLabel_->setBuddy(targetEdit_);
    mergeListLabel_->setBuddy(mergeList_);
    outputLabel_->setBuddy(outputEdit_);
    // A label can have only one buddy, which is the edit. The sliders get their names through this
    // table alone, so sizeLabel_ and endLabel_ each appear twice.
    const std::pair<QLabel*, QWidget*> named[] = {
        {sourceLabel_, sourceEdit_},   {sizeLabel_, sizeEdit_},    {sizeLabel_, sizeSlider_},
        {endLabel_, endEdit_},         {endLabel_, endSlider_},    {targetLabel_, targetEdit_},
        {mergeListLabel_, mergeList_}, {outputLabel_, outputEdit_}};
    for (const auto& [label, control] : named)
        control->setAccessibleName(CaptionOf(label));
}

// The tray menu comes first because the page menu reuses three of its actions: about, and adding
// and removing the file manager entry. These are the same objects, so enabling or disabling one
// affects both menus.
void MainWindow::buildMenus() {
    trayMenu_ = MakeMenu(this, "trayMenu");
    showWindowAction_ = AddMenuItem(trayMenu_, "showWindowAction", TrQ("&Show the window"));
    trayHelpAction_ = AddMenuItem(trayMenu_, "trayHelpAction", TrQ("&Help"));
    aboutAction_ = AddMenuItem(trayMenu_, "aboutAction", TrQ("A&bout"));
    trayMenu_->addSeparator();
    addFileManagerEntryAction_ =
        AddMenuItem(trayMenu_, "addFileManagerEntryAction", TrQ("&Add to the file manager's menu"));
    removeFileManagerEntryAction_ = AddMenuItem(trayMenu_, "removeFileManagerEntryAction",
                                                TrQ("&Delete from the file manager's menu"));
    exitAction_ = AddMenuItem(trayMenu_, "exitAction", TrQ("E&xit"));

    pageMenu_ = MakeMenu(this, "pageMenu");
    stayOnTopAction_ = AddMenuItem(pageMenu_, "stayOnTopAction", TrQ("&Stay on top"));
    stayOnTopAction_->setCheckable(true);
    helpAction_ = AddMenuItem(pageMenu_, "helpAction", TrQ("&Help"));
    helpAction_->setShortcut(QKeySequence(Qt::Key_F1));
    // This context fires only while the focus is in a widget that holds the action or in one of
    // its children. That is why buildLayout also adds the action to both pages.
    helpAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The tray menu's own commands, here too: a tray menu opens by mouse only,
    // and many desktops have no tray at all.
    pageMenu_->addAction(aboutAction_);
    pageMenu_->addSeparator();
    pageMenu_->addAction(addFileManagerEntryAction_);
    pageMenu_->addAction(removeFileManagerEntryAction_);
    pageMenu_->addSeparator();
    cutModeAction_ = AddMenuItem(pageMenu_, "cutModeAction", TrQ("S&plit into pieces"));
    extractModeAction_ = AddMenuItem(pageMenu_, "extractModeAction", TrQ("Ex&tract a segment"));
    cutModeGroup_ = new QActionGroup(this);
    cutModeGroup_->setObjectName(QStringLiteral("cutModeGroup"));
    // Checking one mode unchecks the other, so exactly one of the two stays checked once the first
    // is set below.
    cutModeGroup_->setExclusive(true);
    for (QAction* item : {cutModeAction_, extractModeAction_}) {
        item->setCheckable(true);
        cutModeGroup_->addAction(item);
    }
    // Must agree with the setCutMode(false) call in buildLayout, or the menu would mark one mode
    // while the page shows the other.
    cutModeAction_->setChecked(true);
    checksumsAction_ = AddMenuItem(pageMenu_, "checksumsAction", TrQ("Write chec&ksum files"));
    checksumsAction_->setCheckable(true);
    checksumsAction_->setChecked(true);
    // The percentage comes from kRecoveryPercent, so the caption follows the constant. Unlike the
    // checksum files, this option starts unchecked.
    recoveryAction_ = AddMenuItem(
        pageMenu_, "recoveryAction",
        QString::fromStdString(TrFormat("Write &recovery files {0}%",
                                        {std::to_string(MainWindow::kRecoveryPercent)})));
    recoveryAction_->setCheckable(true);
    pageMenu_->addSeparator();
    // Both captions follow the mode (setCutMode).
    goAction_ = AddMenuItem(pageMenu_, "goAction", QString());
    cancelCutAction_ = AddMenuItem(pageMenu_, "cancelCutAction", QString());
    pageMenu_->addSeparator();
    quitAction_ = AddMenuItem(pageMenu_, "quitAction", TrQ("E&xit"));

    sizePresetMenu_ = MakeMenu(this, "sizePresetMenu");
    for (const SizePreset& preset : kSizePresets) {
        QAction* item = sizePresetMenu_->addAction(TrQ(preset.caption));
        // The handler runs long after this loop, so it captures the number by value. With the
        // window as the connection's context, the connection ends when the window is destroyed.
        const int kb = preset.kb;
        connect(item, &QAction::triggered, this,
                [this, kb] { runHandler([this, kb] { applySizePreset(kb); }); });
    }

    mergeListMenu_ = MakeMenu(this, "mergeListMenu");
    sortAction_ = AddMenuItem(mergeListMenu_, "sortAction", TrQ("&Sort by name"));
    sortAction_->setCheckable(true);
    // toggleSorting flips the list's own flag and does not read this check mark. The mark and the
    // list must therefore start in agreement, or they would stay opposite after each click.
    sortAction_->setChecked(true);
    addFilesAction_ = AddMenuItem(mergeListMenu_, "addFilesAction", TrQ("&Add files"));
    addSeriesAction_ =
        AddMenuItem(mergeListMenu_, "addSeriesAction", TrQ("Add a &whole series..."));
    removeSelectedAction_ =
        AddMenuItem(mergeListMenu_, "removeSelectedAction", TrQ("&Delete the selected files"));
    mergeListMenu_->addSeparator();
    mergeAction_ = AddMenuItem(mergeListMenu_, "mergeAction", TrQ("&Merge the files"));
    cancelMergeAction_ = AddMenuItem(mergeListMenu_, "cancelMergeAction", TrQ("Ca&ncel the merge"));
}

// Fills cutPage_, which must exist already. sizeLabel_ and targetLabel_ are left empty here and
// get their captions from setCutMode, so that call has to follow.
void MainWindow::buildCutPage() {
    QWidget* page = cutPage_;
    sourceLabel_ = MakeLabel(page, "sourceLabel", {16, 16, 100, 16}, TrQ("File to split:"));
    pickSourceButton_ = MakePictureButton(page, "pickSourceButton", 236, 29, OpenFolderPicture(),
                                          TrQ("Choose the file to split"));
    sourceEdit_ = MakeNameEdit(page, "sourceEdit", {13, 32, 214, 22}, QString(),
                               TrQ("Type the path of the file to split here"));
    // Its caption follows the mode (setCutMode).
    sizeLabel_ = MakeLabel(page, "sizeLabel", {16, 64, 205, 16}, QString());
    sizeSlider_ = MakeSlider(page, "sizeSlider", 80);
    sizeEdit_ = MakeSizeEdit(page, "sizeEdit", 80);
    // Sizes are typed in digits; no input method in between.
    sizeEdit_->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The segment end row is always created, and setCutMode hides or shows it. Code that touches
    // these widgets needs no null check once the page is built.
    endLabel_ = MakeLabel(page, "endLabel", {16, 106, 173, 16}, TrQ("Segment end (KB):"));
    endEdit_ = MakeSizeEdit(page, "endEdit", 120);
    endSlider_ = MakeSlider(page, "endSlider", 122);
    // Its caption follows the mode (setCutMode).
    targetLabel_ = MakeLabel(page, "targetLabel", {16, 152, 132, 16}, QString());
    // A file name rather than a caption, so it is not translated and is the same in each language.
    targetEdit_ = MakeNameEdit(page, "targetEdit", {13, 168, 212, 24}, QStringLiteral("Cuted.QXJ"),
                               TrQ("Type the name of the first piece here"));
    targetEdit_->setFont(FallbackFont(FontFamily::System, /*pixelSize=*/13, /*bold=*/true));
    pickTargetButton_ = MakePictureButton(page, "pickTargetButton", 236, 168, FloppyPicture(),
                                          TrQ("Choose the name to save under"));
    cutProgress_ = MakeGauge(page, "cutProgress", TrQ("Progress of the split"));
    // host() keeps only the host name for the hint. It would be empty if the constant lacked a
    // scheme, because QUrl then reads the text as a path.
    cutPicture_ = MakePicture(page, "cutPicture", QUrl(QString::fromLatin1(kHomePage)).host());
}

// The lower controls use the same coordinates as on the split page: name edit and button at 168,
// gauge at 207, picture at 205. They stay in place when the user changes tabs, so move them on
// both pages together.
void MainWindow::buildMergePage() {
    QWidget* page = mergePage_;

    mergeListLabel_ = MakeLabel(page, "mergeListLabel", {8, 8, 112, 16}, TrQ("Files to merge:"));
    mergeList_ = Make<FileNameList>(page, "mergeList", 8, 24, 249, 113);
    // At 14 pixels an item, the 113 pixel high list shows about eight names before it scrolls.
    mergeList_->SetItemHeight(14);
    mergeList_->setToolTip(TrQ("Right-click for the menu"));
    outputLabel_ = MakeLabel(page, "outputLabel", {16, 150, 144, 16}, TrQ("Merged file name:"));
    // This default lasts while the list is empty. Once it has items, applyOutputNameRule replaces
    // it with the name restored from the first one.
    outputEdit_ = MakeNameEdit(page, "outputEdit", {13, 168, 212, 24}, QStringLiteral("Saved.dat"),
                               TrQ("Type the path to save under here"));
    outputEdit_->setFont(FallbackFont(FontFamily::System, 16, true));
    // The helper also sets the hint as the accessible name, so the translated name must be set
    // after this call.
    pickOutputButton_ = MakePictureButton(page, "pickOutputButton", 236, 168, FloppyPicture(),
                                          QStringLiteral("Load File Name Which Want to Save"));
    // The hint stays as designed; a screen reader says the button in the user's language.
    pickOutputButton_->setAccessibleName(TrQ("Choose the name to save under"));
    mergeProgress_ = MakeGauge(page, "mergeProgress", TrQ("Progress of the merge"));
    mergePicture_ = MakePicture(page, "mergePicture", QString::fromLatin1(kMail));
}

} // namespace zarvok
