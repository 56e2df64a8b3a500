/*
 * Gives a window test its own current folder and a main window built on scripted dialogs, and
 * takes both down again. The constructor enters the folder before Create() builds the window,
 * because the default file names are made from the current folder. The name helpers then read the
 * window's fields through Part(), so they need Create() to have run.
 */
#include "WindowFixture.h"

#include "platform/qt/FileNameEdit.h"
#include "platform/qt/FileNameList.h"

#include <unistd.h>

namespace zarvok::test {

CurrentDirectory::CurrentDirectory(const std::string& path) {
    char buffer[4096];
    previous_ = getcwd(buffer, sizeof buffer) != nullptr ? buffer : "/";
    EXPECT_EQ(chdir(path.c_str()), 0);
}

CurrentDirectory::~CurrentDirectory() {
    EXPECT_EQ(chdir(previous_.c_str()), 0);
}

WindowTest::WindowTest() {
    inFolder_ = std::make_unique<CurrentDirectory>(folder_.Path());
}

WindowTest::~WindowTest() {
    // The window goes while its folder is still current; the previous folder is back before
    // folder_ is destroyed.
    window_.reset();
    inFolder_.reset();
}

MainWindow& WindowTest::Create(const std::vector<std::string>& arguments,
                               DesktopIntegration* desktop) {
    window_ = std::make_unique<MainWindow>(dialogs_, files_);
    window_->finishCreation(arguments, desktop);
    return *window_;
}

std::string WindowTest::Path(const std::string& name) const {
    return folder_ / name;
}

std::string WindowTest::SourceName() const {
    return Part<FileNameEdit>("sourceEdit")->Name();
}

std::string WindowTest::TargetName() const {
    return Part<FileNameEdit>("targetEdit")->Name();
}

std::string WindowTest::OutputName() const {
    return Part<FileNameEdit>("outputEdit")->Name();
}

std::vector<std::string> WindowTest::MergeItems() const {
    return Part<FileNameList>("mergeList")->Names();
}

void WindowTest::AddToMergeList(const std::string& name) const {
    Part<FileNameList>("mergeList")->AddName(name);
}

} // namespace zarvok::test
