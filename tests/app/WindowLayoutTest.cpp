// Every control, menu and item is there under its design name, in its place.
#include "WindowFixture.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace zarvok::test {
namespace {

struct Control {
    const char* name;
    const char* page; // "TabSheet2", "TabSheet3"
    QRect geometry;
    const char* hint;
};

const Control kControls[] = {
    {"Label3", "TabSheet2", {16, 16, 100, 16}, ""},
    {"SpeedButton4", "TabSheet2", {236, 29, 25, 25}, "调入要切割的文件名"},
    {"CutEdit", "TabSheet2", {13, 32, 214, 22}, "在此键入要切割的文件名及路径"},
    {"Label4", "TabSheet2", {16, 64, 205, 16}, ""},
    {"TrackBar1", "TabSheet2", {8, 80, 225, 25}, ""},
    {"Size1Edit", "TabSheet2", {232, 80, 33, 21}, "单位为KB"},
    {"Label5", "TabSheet2", {16, 106, 173, 16}, ""},
    {"Size2Edit", "TabSheet2", {232, 120, 33, 21}, "单位为KB"},
    {"TrackBar2", "TabSheet2", {8, 122, 225, 25}, ""},
    {"Label6", "TabSheet2", {16, 152, 132, 16}, ""},
    {"SpeedButton5", "TabSheet2", {236, 168, 25, 25}, "调入要存盘的文件名"},
    {"Gauge2", "TabSheet2", {13, 207, 212, 30}, "显示切割文件的进度"},
    {"Image4", "TabSheet2", {234, 205, 32, 32}, "www.zarvok.example.com"},
    {"Label7", "TabSheet3", {8, 8, 112, 16}, ""},
    {"ListBox1", "TabSheet3", {8, 24, 249, 113}, "按鼠标右键弹出菜单"},
    {"Label8", "TabSheet3", {16, 150, 144, 16}, ""},
    {"SpeedButton6", "TabSheet3", {236, 168, 25, 25}, "Load File Name Which Want to Save"},
    {"Gauge3", "TabSheet3", {13, 207, 212, 30}, "显示执行合并文件时的进度"},
    {"Image1", "TabSheet3", {234, 205, 32, 32}, "zarvok@example.com"},
};

TEST_F(WindowTest, ControlsStandWhereTheDesignPutsThem) {
    TForm1& form = Create();
    for (const Control& c : kControls) {
        SCOPED_TRACE(c.name);
        auto* widget = form.findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName().toStdString(), c.page);
        EXPECT_EQ(widget->geometry(), c.geometry);
        EXPECT_EQ(widget->toolTip().toStdString(), c.hint);
    }
}

struct Menu {
    const char* name;
    std::vector<std::pair<const char*, const char*>> items; // name, caption ("-": separator)
};

TEST_F(WindowTest, MenusHoldTheirItemsInOrder) {
    const Menu menus[] = {
        {"PopupMenu1",
         {{"StayOnTop", "&S保持在最前面"},
          {"Help1", "&H帮助"},
          {"N3", "-"},
          {"CutAverage", "&C显示切割文件界面"},
          {"CutOnlyOne", "&I显示截取文件界面"},
          {"N2", "-"},
          {"CutFile", "&Go,进行切割"},
          {"N5", "-"},
          {"ReturnToForm1", "&x退出程序"}}},
        {"PopupMenu2",
         {{"ShowWindow", "&S显示主画面"},
          {"HelpMenu", "&H帮助"},
          {"About1", "&b关于"},
          {"N1", "-"},
          {"AddToSystemMenu", "&A将功能添加到系统菜单"},
          {"DelSystemMenu", "&D将功能从系统菜单中删除"},
          {"Exit", "&x退出程序"}}},
        {"PopupMenu3",
         {{"N288M1", "2.88M"},
          {"N144M1", "1.44M"},
          {"N120M1", "1.20M"},
          {"N720K1", "720K"},
          {"N360K1", "360K"}}},
        {"PopupMenu4",
         {{"SortFiles1", "&S按文件名排序"},
          {"AddItem", "&A添加合并文件"},
          {"DeleteItem", "&D删除选定文件"},
          {"N4", "-"},
          {"CopyFiles1", "&C执行文件合并"},
          {"CancelCopyMenu", "&N取消文件合并"}}},
    };
    TForm1& form = Create();
    for (const Menu& m : menus) {
        SCOPED_TRACE(m.name);
        auto* menu = form.findChild<QMenu*>(QString::fromLatin1(m.name));
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(m.items.size()));
        for (std::size_t i = 0; i < m.items.size(); ++i) {
            QAction* action = actions[static_cast<qsizetype>(i)];
            EXPECT_EQ(action->objectName().toStdString(), m.items[i].first);
            if (std::string(m.items[i].second) == "-")
                EXPECT_TRUE(action->isSeparator());
            else
                EXPECT_EQ(action->text().toStdString(), m.items[i].second);
        }
    }
    EXPECT_EQ(form.Help1->shortcut(), QKeySequence(Qt::Key_F1));
}

} // namespace
} // namespace zarvok::test
