/*
 * Checks that clearing a series of files removes the temporaries left by dead runs but spares a
 * live one, other series and names of another form.
 */
#include "platform/TemporaryFile.h"

#include "FileBytes.h"
#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace zarvok {
namespace {

using namespace zarvok::test;

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A killed run's temporaries say whose they are, and the next run of the same
// series removes them; a live run's temporary, and anything else, stays.
TEST(TemporaryFileTest, StaleTemporariesOfASeriesGoLiveOnesStay) {
    TempFolder folder;
    std::string live;
    // The handle stays open to the end of the test and plays the part of a run still at work.
    const FileHandle held = CreateTemporaryBeside(folder / "x.par2", live);
    ASSERT_TRUE(held);
    const std::string liveName = std::filesystem::path(live).filename().string();
    EXPECT_TRUE(liveName.starts_with(".x.par2.zarvok-tmp.")) << liveName;
    // The first two match a series below and end in six characters. The third has another stem,
    // the fourth an ending of five characters, and the fifth no leading dot.
    for (const char* name : {".x$bin.003.zarvok-tmp.AbCd12", ".x.vol0+1.par2.zarvok-tmp.Zz0099",
                             ".other.001.zarvok-tmp.AbCd12", ".x$bin.003.zarvok-tmp.short",
                             "x$bin.003.zarvok-tmp.AbCd12"})
        WriteFile(folder / name, "left");

    // The live file also matches "x.", so only its being in use spares it.
    const std::vector<std::string> removed =
        RemoveStaleTemporaries(folder.Path(), {"x$bin.", "x."});
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{liveName, ".other.001.zarvok-tmp.AbCd12",
                                                           ".x$bin.003.zarvok-tmp.short",
                                                           "x$bin.003.zarvok-tmp.AbCd12"}));
}

} // namespace
} // namespace zarvok
