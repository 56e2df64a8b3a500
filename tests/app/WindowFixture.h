#pragma once

#include "ScriptedDialogs.h"
#include "app/MainWindow.h"
#include "engine/FileSystem.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace zarvok::test {

// Makes a file of the given size filled with a pattern that differs per offset.
void WriteFile(const std::string& path, std::int64_t size);
std::string ReadAll(const std::string& path);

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
    // with the desktop integration when one is given (destroy it before form_).
    TForm1& Create(const std::vector<std::string>& arguments = {},
                   DesktopIntegration* desktop = nullptr);
    std::string Path(const std::string& name) const;

    QTemporaryDir folder_;
    std::unique_ptr<CurrentDirectory> inFolder_;
    ScriptedDialogs dialogs_;
    FileSystem files_;
    std::unique_ptr<TForm1> form_;
};

} // namespace zarvok::test
