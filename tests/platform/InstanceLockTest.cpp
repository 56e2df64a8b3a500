/*
 * Checks that a lock name admits one holder per runtime dir, within this process and between
 * processes. The fixture points XDG_RUNTIME_DIR at a new folder, and the in-process locks and most
 * of the probes meet there. A probe is a child process that gets the name as its argument, waits
 * for the end of its input, prints its result as one line and keeps what it got until it is
 * killed. So a test starts a probe, ends its input, reads the line, and keeps the ChildProcess
 * object for as long as the lock should count as held.
 */
#include "platform/InstanceLock.h"

#include "ChildProcess.h"
#include "FileBytes.h"
#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using zarvok::InstanceGuardResult;
using zarvok::InstanceLock;
using zarvok::test::ReadFile;
using zarvok::test::TempFolder;
using zarvok::test::WriteFile;
namespace fs = std::filesystem;

namespace {

const std::string kName = "Zarvok For Windows95/98/NT";
// Blanks and slashes of kName become underscores, and 16 hex digits follow. The name is written
// out rather than computed, so a change of the naming scheme fails here; copies that used
// different schemes would not see each other's lock.
const std::string kFileName = "Zarvok_For_Windows95_98_NT-b362273cb0ff6bc1.lock";

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* key, const std::optional<std::string>& value) : key_(key) {
        // Copied before Set runs, because the pointer from getenv may go stale once the variable
        // changes. A variable that was not set leaves old_ empty and is later removed again, not
        // set to an empty string.
        if (const char* old = std::getenv(key))
            old_ = old;
        Set(value);
    }
    ~ScopedEnv() { Set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // No value removes the variable, while an empty string sets it to empty; the fallback test
    // needs both states.
    void Set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(key_, value->c_str(), 1);
        else
            ::unsetenv(key_);
    }
    // Only the pointer is kept, so the key must outlive the object; the tests pass string
    // literals.
    const char* key_;
    std::optional<std::string> old_;
};

// Each test has a runtime dir of its own: never the lock of a running copy.
class InstanceLockTest : public ::testing::Test {
protected:
    // Must stay declared before xdg, whose initialiser reads its path. Destruction runs the other
    // way, so the environment is restored before the folder goes.
    TempFolder runtime;
    ScopedEnv xdg{"XDG_RUNTIME_DIR", runtime.Path()};
};

// A copy of the program as the probe helper, started in the given runtime dir.
std::unique_ptr<ChildProcess> StartProbe(const std::string& runtimeDir, int goFd = -1) {
    // With the default goFd a test starts the probe through its stdin; the race test passes the
    // read end of a shared pipe instead.
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{INSTANCE_LOCK_PROBE, kName},
        std::map<std::string, std::string>{{"XDG_RUNTIME_DIR", runtimeDir}}, goFd);
}

// Gives a probe its start signal and reads its result; it holds what it got until
// it is killed (at the latest when its ChildProcess goes).
std::string StartedProbeResult(ChildProcess& probe) {
    // Closing has to come first: the probe prints nothing until its input ends, so reading first
    // would wait for a line that has no cause to come.
    probe.CloseStdin();
    return probe.ReadLine();
}

TEST_F(InstanceLockTest, LockFileIsNamedAfterTheExactName) {
    EXPECT_EQ(InstanceLock::LockFilePath(kName), runtime / kFileName);
    // Names that differ only in case, blanks or replaced characters keep apart.
    for (const std::string& other :
         {std::string("zarvok for windows95/98/nt"), std::string("Zarvok  For Windows95/98/NT"),
          std::string("Zarvok_For_Windows95_98_NT"), std::string("Zarvok For Windows95/98/NT ")}) {
        SCOPED_TRACE(other);
        // The third name is what kName looks like after the replacement, so only the digits at the
        // end tell those two files apart.
        EXPECT_NE(InstanceLock::LockFilePath(other), InstanceLock::LockFilePath(kName));
        // Lives to the end of the loop body, so each other name is tried while kName is locked.
        const InstanceLock held = InstanceLock::Acquire(kName);
        EXPECT_EQ(InstanceLock::Acquire(other).Outcome(), InstanceGuardResult::Acquired);
    }
}

TEST_F(InstanceLockTest, FallsBackToTheTempDirWithTheUserId) {
    TempFolder tmp;
    ScopedEnv tmpdir("TMPDIR", tmp.Path());
    // The user id is part of this name because a temp dir may be shared by several users, unlike a
    // runtime dir.
    const std::string expected = tmp / ("zarvok-" + std::to_string(::geteuid()) + "-" + kFileName);
    // Unset, empty and relative values all count as having no runtime dir.
    for (const std::optional<std::string>& xdgValue :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("relative/dir")}) {
        SCOPED_TRACE(xdgValue.value_or("(unset)"));
        ScopedEnv unset("XDG_RUNTIME_DIR", xdgValue);
        EXPECT_EQ(InstanceLock::LockFilePath(kName), expected);
        const InstanceLock lock = InstanceLock::Acquire(kName);
        EXPECT_EQ(lock.Outcome(), InstanceGuardResult::Acquired);
        EXPECT_EQ(lock.Path(), expected);
    }
}

TEST_F(InstanceLockTest, HeldForTheLifeOfTheObject) {
    // Optional, so that the holder can be destroyed in the middle of the test.
    std::optional<InstanceLock> first = InstanceLock::Acquire(kName);
    ASSERT_EQ(first->Outcome(), InstanceGuardResult::Acquired);
    EXPECT_EQ(first->Errno(), 0);
    struct stat st {};
    ASSERT_EQ(::stat(first->Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the lock file is the user's alone";

    // The second attempt comes from the same process. A lock owned by the process, as fcntl record
    // locks are, would not by itself refuse it.
    const InstanceLock refused = InstanceLock::Acquire(kName);
    EXPECT_EQ(refused.Outcome(), InstanceGuardResult::AlreadyRunning);

    // A moved lock still holds; destroying the holder releases it.
    InstanceLock moved = std::move(*first);
    // Destroys the moved-from object, which must not release the lock that now belongs to moved.
    first.reset();
    EXPECT_EQ(InstanceLock::Acquire(kName).Outcome(), InstanceGuardResult::AlreadyRunning);
    // Move assignment has to let go of kName before or while taking over the other lock; the next
    // line sees the name free again.
    moved = InstanceLock::Acquire("another name");
    EXPECT_EQ(InstanceLock::Acquire(kName).Outcome(), InstanceGuardResult::Acquired);
}

TEST_F(InstanceLockTest, ExactlyOneOfSimultaneousStartsAcquires) {
    constexpr int kRounds = 8;
    constexpr int kStarts = 6;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        TempFolder roundDir;
        // Declared after roundDir, so the probes are gone before their folder is removed.
        std::vector<std::unique_ptr<ChildProcess>> probes;
        Pipe go;
        // All six are started before the write end closes, because a pipe reports its end only
        // when no write end is left open.
        for (int i = 0; i < kStarts; ++i)
            probes.push_back(StartProbe(roundDir.Path(), go.read));
        // The end of the shared pipe wakes all of them at once to race for the lock.
        go.CloseWrite();

        int acquired = 0;
        // The probes stay alive until the round ends, so the winner still holds the lock when the
        // last line is read. A slow probe therefore cannot acquire it second and raise the count
        // to 2.
        for (auto& probe : probes) {
            const std::string result = probe->ReadLine();
            if (result == "Acquired")
                ++acquired;
            else
                EXPECT_EQ(result, "AlreadyRunning");
        }
        EXPECT_EQ(acquired, 1);
    }
}

TEST_F(InstanceLockTest, AStartAfterTheHolderWasKilledAcquires) {
    auto first = StartProbe(runtime.Path());
    ASSERT_EQ(StartedProbeResult(*first), "Acquired");
    auto second = StartProbe(runtime.Path());
    EXPECT_EQ(StartedProbeResult(*second), "AlreadyRunning");

    // The lock must end with the process that held it; a lock file found in the folder is not by
    // itself a sign of a running copy.
    first->Kill();
    auto third = StartProbe(runtime.Path());
    EXPECT_EQ(StartedProbeResult(*third), "Acquired");
}

TEST_F(InstanceLockTest, UnavailableWhenNoLockFileOfOurOwnCanBeOpened) {
    const std::string lockPath = runtime / kFileName;
    const std::string victim = runtime / "victim";
    WriteFile(victim, "keep");
    WriteFile(runtime / "plain-file", "x");
    fs::create_directory(runtime / "read-only");
    // Without the write right no new file can be made in this folder, except by root.
    fs::permissions(runtime / "read-only", fs::perms::owner_read | fs::perms::owner_exec);

    const struct {
        const char* what;
        std::string runtimeDir;
        std::function<void()> plant; // what is found where the lock file goes
        bool rootOnly;
        bool nonRootOnly;
    } cases[] = {
        {"runtime dir is a file", runtime / "plain-file", [] {}, false, false},
        {"runtime dir is missing", runtime / "missing", [] {}, false, false},
        {"runtime dir is not writable", runtime / "read-only", [] {}, false, true},
        {"symlink planted", runtime.Path(), [&] { fs::create_symlink(victim, lockPath); }, false,
         false},
        {"FIFO planted", runtime.Path(), [&] { ::mkfifo(lockPath.c_str(), 0600); }, false, false},
        {"folder planted", runtime.Path(), [&] { fs::create_directory(lockPath); }, false, false},
        {"another user's file planted", runtime.Path(),
         [&] {
             WriteFile(lockPath, "");
             // ASSERT_EQ leaves only this lambda, so after a failed chown the loop still runs the
             // case, with the failure recorded.
             ASSERT_EQ(::chown(lockPath.c_str(), 65534, 65534), 0);
         },
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.rootOnly && ::geteuid() != 0) || (c.nonRootOnly && ::geteuid() == 0))
            continue; // root writes every folder; only root can give a file away
        // Clears what the case before planted. For a symlink this removes the link and not its
        // target, so victim survives.
        fs::remove_all(lockPath);
        c.plant();
        // Hides the fixture's value for this case only, so that the Acquire below looks in the
        // folder of the case.
        ScopedEnv xdg("XDG_RUNTIME_DIR", c.runtimeDir);

        const InstanceLock lock = InstanceLock::Acquire(kName);
        EXPECT_EQ(lock.Outcome(), InstanceGuardResult::Unavailable);
        EXPECT_NE(lock.Errno(), 0);
        // The temporary probe lives to the end of this statement, long enough to be read, and is
        // gone before the next case.
        EXPECT_EQ(StartedProbeResult(*StartProbe(c.runtimeDir)), "Unavailable");
    }
    EXPECT_EQ(ReadFile(victim), "keep") << "a planted symlink was followed";
    // Gives the owner full rights back before the fixture removes the folder.
    fs::permissions(runtime / "read-only", fs::perms::owner_all);
}

TEST_F(InstanceLockTest, RuntimeDirsAreIndependent) {
    TempFolder otherRuntime;
    auto first = StartProbe(runtime.Path());
    EXPECT_EQ(StartedProbeResult(*first), "Acquired");
    auto sameDir = StartProbe(runtime.Path());
    EXPECT_EQ(StartedProbeResult(*sameDir), "AlreadyRunning");
    // The first probe still holds the same name in its own folder, so what is locked is the name
    // within a folder, not the name alone.
    auto otherDir = StartProbe(otherRuntime.Path());
    EXPECT_EQ(StartedProbeResult(*otherDir), "Acquired");
}

} // namespace
