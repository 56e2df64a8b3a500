/*
 * Runs the file primitives against real files in a temporary folder. The sharing rules sit in one
 * table that two tests walk: one takes both opens in this process, the other gives one of the two
 * to a probe run through ChildProcess. The probe's line tells the test that its open has been
 * tried, and the end of its stdin lets it exit. The other tests pin returned counts, failure
 * values, errno, dates and identities.
 */
#include "platform/FilePrimitives.h"

#include "ChildProcess.h"
#include "FileBytes.h"
#include "TempFolder.h"
#include "platform/Errors.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zarvok;
using namespace zarvok::test;
namespace fs = std::filesystem;

namespace {

enum class Open { ReadShared, ReadNotShared, Write, Create };

// These words are also the probe's command-line modes, so a change here must be made in the
// probe's main too.
const char* Name(Open how) {
    switch (how) {
    case Open::ReadShared:
        return "read-shared";
    case Open::ReadNotShared:
        return "read-not-shared";
    case Open::Write:
        return "write";
    case Open::Create:
        return "create";
    }
    return "?";
}

FileHandle OpenAs(Open how, const std::string& name) {
    switch (how) {
    case Open::ReadShared:
        return FileOpenRead(name, ShareMode::Shared);
    case Open::ReadNotShared:
        return FileOpenRead(name, ShareMode::NotShared);
    case Open::Write:
        return FileOpenWrite(name);
    case Open::Create:
        return FileCreate(name);
    }
    return {};
}

// Which opens of one file may be held at the same time.
struct ShareCase {
    // The held open is taken first and the second is tried against it, so a pair can appear in
    // both orders with each order tested on its own.
    Open held;
    Open second;
    bool coexist;
};

// Two shared reads are the one pair that coexists. Create has rows of its own because it could
// empty a file that someone else still holds.
constexpr ShareCase kShareCases[] = {
    {Open::ReadShared, Open::ReadShared, true},
    {Open::ReadShared, Open::ReadNotShared, false},
    {Open::ReadNotShared, Open::ReadShared, false},
    {Open::ReadNotShared, Open::ReadNotShared, false},
    {Open::ReadShared, Open::Write, false},
    {Open::Write, Open::ReadShared, false},
    {Open::Write, Open::Write, false},
    {Open::ReadShared, Open::Create, false},
    {Open::ReadNotShared, Open::Create, false},
    {Open::Write, Open::Create, false},
    {Open::Create, Open::ReadShared, false},
    {Open::Create, Open::Create, false},
};

const std::string kOriginal = "original bytes";

class FilePrimitives : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test. dir must stay declared before file, whose
    // initializer uses it.
    TempFolder dir;
    const std::string file = dir / "data.bin";
};

std::string Trace(const ShareCase& c) {
    return std::string("held ") + Name(c.held) + ", then " + Name(c.second);
}

TEST_F(FilePrimitives, ShareModesWithinOneProcess) {
    for (const ShareCase& c : kShareCases) {
        SCOPED_TRACE(Trace(c));
        // Written anew for each row, since a create in the row before leaves the file empty.
        WriteFile(file, kOriginal);
        FileHandle held = OpenAs(c.held, file);
        ASSERT_TRUE(held);
        // Read after the first open, not before it: a held create has already emptied the file,
        // and only changes made by the second open should count.
        const std::string before = ReadFile(file);

        FileHandle second = OpenAs(c.second, file);
        // Saved at once, because the checks that follow may make calls that overwrite errno.
        const int error = errno;
        EXPECT_EQ(second.IsOpen(), c.coexist);
        if (!c.coexist) {
            EXPECT_EQ(error, EBUSY) << ErrorText(error);
            // This catches a create that truncates first and checks for other holders afterwards.
            EXPECT_EQ(ReadFile(file), before) << "a refused open changed the file";
        }

        // Once the first is closed, the second opens: the hold was the only obstacle.
        second.Close();
        held.Close();
        EXPECT_TRUE(OpenAs(c.second, file));
    }
}

TEST_F(FilePrimitives, ShareModesHoldBetweenProcesses) {
    for (const ShareCase& c : kShareCases) {
        SCOPED_TRACE(Trace(c));
        {
            SCOPED_TRACE("the other process holds");
            WriteFile(file, kOriginal);
            ChildProcess holder({FILE_SHARE_PROBE, Name(c.held), file});
            // ReadLine blocks until the probe has made its open. Without this step the second open
            // could run first and succeed.
            ASSERT_EQ(holder.ReadLine(), "opened");
            const std::string before = ReadFile(file);

            EXPECT_EQ(OpenAs(c.second, file).IsOpen(), c.coexist);
            EXPECT_EQ(ReadFile(file), before);

            holder.CloseStdin();
            // Waiting for the exit makes sure the probe's hold is gone before the next open;
            // closing its stdin merely asks it to leave.
            holder.Wait();
            EXPECT_TRUE(OpenAs(c.second, file));
        }
        {
            SCOPED_TRACE("this process holds");
            WriteFile(file, kOriginal);
            FileHandle held = OpenAs(c.held, file);
            ASSERT_TRUE(held);
            const std::string before = ReadFile(file);

            ChildProcess other({FILE_SHARE_PROBE, Name(c.second), file});
            EXPECT_EQ(other.ReadLine(), c.coexist ? "opened" : "failed");
            EXPECT_EQ(ReadFile(file), before);
            // The probe waits for the end of its stdin even after a failed open, so Wait without
            // this close would block.
            other.CloseStdin();
            other.Wait();
        }
    }
}

TEST_F(FilePrimitives, CreateMakesAnEmptyReadWriteFile) {
    const struct {
        const char* what;
        bool exists;
    } cases[] = {{"new file", false}, {"existing file that nobody holds", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, so that "new file" really starts without one. The
        // other case then starts from 14 bytes, and a size of 0 proves they were dropped.
        fs::remove(file);
        if (c.exists)
            WriteFile(file, kOriginal);

        FileHandle created = FileCreate(file);
        ASSERT_TRUE(created) << ErrorText(errno);
        EXPECT_EQ(fs::file_size(file), 0u);
        EXPECT_EQ(FileWrite(created, "abc", 3), 3);
        EXPECT_EQ(FileSeek(created, 0, SeekOrigin::Start), 0);
        char back[8] = {};
        EXPECT_EQ(FileRead(created, back, sizeof back), 3);
        EXPECT_EQ(std::string(back, 3), "abc");
    }
}

TEST_F(FilePrimitives, OneFileUnderEveryNameHasOneIdentity) {
    WriteFile(file, kOriginal);
    fs::create_hard_link(file, dir / "hard.bin");
    fs::create_symlink(file, dir / "soft.bin");
    // The folder has to exist, because the system walks through it to resolve sub/../data.bin.
    fs::create_directory(dir / "sub");
    const auto expected = IdentityOf(file);
    ASSERT_TRUE(expected);

    for (const std::string& name : {fs::relative(file).string(), dir / "hard.bin", dir / "soft.bin",
                                    dir / "sub/../data.bin"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(IdentityOf(name), expected);
        // The identity taken from an open handle must equal the one taken from a name.
        EXPECT_EQ(IdentityOf(FileOpenRead(name, ShareMode::Shared)), expected);
    }

    // Same bytes in a different file: identity must not come from the contents.
    WriteFile(dir / "other.bin", kOriginal);
    EXPECT_NE(IdentityOf(dir / "other.bin"), expected);
    EXPECT_EQ(IdentityOf(dir / "missing.bin"), std::nullopt);
    EXPECT_EQ(IdentityOf(FileHandle()), std::nullopt);
}

TEST_F(FilePrimitives, ReadWriteAndSeekReturnCounts) {
    FileHandle out = FileCreate(file);
    ASSERT_TRUE(out);
    EXPECT_EQ(FileWrite(out, "0123456789", 10), 10);
    out.Close();

    FileHandle in = FileOpenRead(file, ShareMode::NotShared);
    ASSERT_TRUE(in);
    char buffer[32];
    // Seeks return the new position from the start of the file. With ten digits, the end is 10 and
    // -3 from the end is 7, where the byte '7' stands; reading 4 from the start leaves 6 for the
    // next, larger request.
    EXPECT_EQ(FileSeek(in, 0, SeekOrigin::End), 10) << "a seek to the end gives the size";
    EXPECT_EQ(FileRead(in, buffer, sizeof buffer), 0) << "0 at the end";
    EXPECT_EQ(FileSeek(in, 0, SeekOrigin::Start), 0);
    EXPECT_EQ(FileRead(in, buffer, 4), 4);
    EXPECT_EQ(FileRead(in, buffer, sizeof buffer), 6) << "a short read before the end";
    EXPECT_EQ(FileSeek(in, 2, SeekOrigin::Start), 2);
    EXPECT_EQ(FileSeek(in, -3, SeekOrigin::End), 7);
    EXPECT_EQ(FileRead(in, buffer, 1), 1);
    EXPECT_EQ(buffer[0], '7');
}

TEST_F(FilePrimitives, FailedTransfersReturnMinusOne) {
    WriteFile(file, kOriginal);
    char buffer[8] = {};
    FileHandle reader = FileOpenRead(file, ShareMode::Shared);
    ASSERT_TRUE(reader);
    EXPECT_EQ(FileWrite(reader, "x", 1), -1) << "write to a read-only open";
    EXPECT_EQ(FileSeek(reader, -1, SeekOrigin::Start), -1) << "seek before the start";
    reader.Close();

    FileHandle writer = FileOpenWrite(file);
    ASSERT_TRUE(writer);
    EXPECT_EQ(FileRead(writer, buffer, sizeof buffer), -1) << "read from a write-only open";
    writer.Close();

    // A handle that was never opened must fail in the same way as a wrong open mode.
    const FileHandle closed;
    EXPECT_EQ(FileRead(closed, buffer, sizeof buffer), -1);
    EXPECT_EQ(FileWrite(closed, "x", 1), -1);
    EXPECT_EQ(FileSeek(closed, 0, SeekOrigin::End), -1);
    // Besides the refused writes, this shows that FileOpenWrite keeps the existing contents,
    // unlike FileCreate.
    EXPECT_EQ(ReadFile(file), kOriginal);
}

TEST_F(FilePrimitives, OpensOfWhatIsNoFileFailWithTheCause) {
    const std::string missing = dir / "missing.bin";
    // Reads of a folder are listed because a plain read-only open of one succeeds on POSIX, so the
    // primitive has to refuse it itself. The create row names a file in a folder that doesn't
    // exist, since creating missing.bin would simply work.
    const struct {
        Open how;
        std::string name;
        int error;
    } cases[] = {
        {Open::ReadShared, dir.Path(), EISDIR}, {Open::ReadNotShared, dir.Path(), EISDIR},
        {Open::Write, dir.Path(), EISDIR},      {Open::Create, dir.Path(), EISDIR},
        {Open::ReadShared, missing, ENOENT},    {Open::ReadNotShared, missing, ENOENT},
        {Open::Write, missing, ENOENT},         {Open::Create, dir / "no/such.bin", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Name(c.how)) + " " + c.name);
        // Cleared so that a value left by the previous row can't satisfy the check. The returned
        // handle is destroyed before errno is read, so its cleanup must leave errno alone.
        errno = 0;
        EXPECT_LT(OpenAs(c.how, c.name).Fd(), 0);
        EXPECT_EQ(errno, c.error) << ErrorText(errno);
    }
    EXPECT_FALSE(fs::exists(missing)) << "only a create makes a file";
    // The tests run in Chinese: glibc's own words for it (English in the C locale).
    EXPECT_EQ(ErrorText(ENOENT), "没有那个文件或目录");
}

// A FIFO blocks a plain open until its other end opens: the program would hang.
TEST_F(FilePrimitives, OpeningAFifoNeverWaits) {
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    FileHandle reader = FileOpenRead(fifo, ShareMode::Shared);
    ASSERT_TRUE(reader) << ErrorText(errno);
    char buffer[8];
    EXPECT_EQ(FileRead(reader, buffer, sizeof buffer), 0) << "no writer: the end at once";
    reader.Close();

    // The reader had to be closed first: with it open, the FIFO would have a reader and this open
    // could succeed.
    EXPECT_FALSE(FileOpenWrite(fifo)) << "no reader: refused, not awaited";
    EXPECT_FALSE(FileCreate(fifo)) << "a FIFO cannot be emptied into a file";
}

TEST_F(FilePrimitives, DateRoundTripsWithNanoseconds) {
    // The nanoseconds show any loss of precision: cut to microseconds, 456789012 would come back
    // as 456789000. The second date uses the largest valid value, where rounding up would spill
    // into the seconds.
    const FileDate dates[] = {{1'000'000'123, 456'789'012}, {1'700'000'000, 999'999'999}};
    for (const FileDate& date : dates) {
        SCOPED_TRACE(date.tv_sec);
        {
            FileHandle out = FileCreate(file);
            ASSERT_TRUE(out);
            ASSERT_EQ(FileWrite(out, "x", 1), 1);
            // Set after the write, because writing stamps a file with the current time. The block
            // then ends the writer before the shared read, which a held create would refuse.
            EXPECT_TRUE(FileSetDate(out, date));
        }
        const auto back = FileGetDate(FileOpenRead(file, ShareMode::Shared));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->tv_sec, date.tv_sec);
        EXPECT_EQ(back->tv_nsec, date.tv_nsec);
    }
    EXPECT_EQ(FileGetDate(FileHandle()), std::nullopt);
    EXPECT_FALSE(FileSetDate(FileHandle(), dates[0]));
}

TEST_F(FilePrimitives, FreeBytesOfTheFileSystemHoldingAPath) {
    WriteFile(file, kOriginal);
    EXPECT_GT(FreeBytes(dir.Path()), 0);
    EXPECT_GT(FreeBytes(file), 0);
    // Failure is -1 rather than 0, so it can't be mistaken for a full disk.
    EXPECT_EQ(FreeBytes(dir / "missing/folder"), -1);
}

} // namespace
