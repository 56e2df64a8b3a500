#pragma once

#include "FileBytes.h"
#include "ScriptedDialogs.h"
#include "TempFolder.h"
#include "app/MainWindow.h"
#include "engine/FileSystem.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zarvok::test {

// Runs the test from inside a folder of its own, back to the previous one after.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::string& path);
    ~CurrentDirectory();

private:
    std::string previous_;
};

// A fresh main window in a temporary folder that is its current directory, with
// scripted dialogs and the real file system.
class WindowTest : public ::testing::Test {
protected:
    WindowTest();
    ~WindowTest() override;

    // Builds the window and runs its creation steps with these arguments, and
    // with the desktop integration when one is given (destroy it before window_).
    MainWindow& Create(const std::vector<std::string>& arguments = {},
                       DesktopIntegration* desktop = nullptr);
    std::string Path(const std::string& name) const;

    // A widget, menu or action of the window by its object name; throws, failing
    // the test, when the window has none of that name and type.
    template <class T> T* Part(const char* name) const {
        T* found = window_->findChild<T*>(QString::fromLatin1(name));
        if (found == nullptr)
            throw std::logic_error(std::string("the window has no part named ") + name);
        return found;
    }

    // The names in the window's fields and on its merge list.
    std::string SourceName() const;
    std::string TargetName() const;
    std::string OutputName() const;
    std::vector<std::string> MergeItems() const;
    void AddToMergeList(const std::string& name) const;

    TempFolder folder_;
    std::unique_ptr<CurrentDirectory> inFolder_;
    ScriptedDialogs dialogs_;
    FileSystem files_;
    std::unique_ptr<MainWindow> window_;
};

} // namespace zarvok::test
