#include "engine/copy/FreeSpace.h"

#include "FaultFileSystem.h"
#include "TempFolder.h"
#include "platform/PathNames.h"

#include <cerrno>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace zarvok;
using namespace zarvok::test;

namespace {

TEST(FreeSpace, DirectoryOf) {
    const struct {
        const char* name;
        const char* folder;
    } cases[] = {
        {"/media/floppy/a.001", "/media/floppy"},
        {"/a.001", "/"},
        {"a.001", "."},
        {"sub/a.001", "sub"},
        {"sub//a.001", "sub"},
        {"../a.001", ".."},
        {"", "."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DirectoryOf(c.name), c.folder) << c.name;
}

// A missing folder is answered by the nearest one that exists, so the creation
// of the piece, not the disk question, tells the user.
TEST(FreeSpace, MissingFolderIsAnsweredByItsAncestor) {
    TempFolder dir;
    FaultFileSystem files;
    EXPECT_GT(FreeBytesFor(files, dir / "missing/deeper/a.001"), 0);
    EXPECT_EQ(files.freeAsked.back(), dir.Path());
}

TEST(FreeSpace, UnreadableFolderHasNoRoom) {
    FaultFileSystem files;
    files.freeBytes = [](const std::string&) {
        errno = EIO;
        return std::int64_t{-1};
    };
    EXPECT_EQ(FreeBytesFor(files, "/media/floppy/a.001"), 0);
    EXPECT_EQ(files.freeAsked.size(), 1u);
}

} // namespace
