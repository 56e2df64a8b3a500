// A split stopped at any point, by SIGKILL too, through the real zarvok-cli.
#include "CliRunner.h"
#include "TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace zarvok::cli::test {
namespace {

using namespace zarvok::test;

// The split reads a pipe that goes quiet after fed bytes, and is killed once
// they are all in its pieces: no join exits 0 unless it gives the source back,
// and neither verify nor sha256sum -c passes what is left.
TEST(CliStoppedSplitTest, KilledSplitIsNeverTakenForWhole) {
    const struct {
        long fed;
        const char* options;
        const char* stopWith;
    } cases[] = {
        {500000, "", "KILL"},               // inside the first piece
        {1048576, "", "KILL"},              // one whole piece, the next not begun
        {2500000, "", "KILL"},              // inside the third
        {2500000, "--no-checksum", "KILL"}, // no checksum file asked for
        {1048576, "--no-checksum", "KILL"},
        {500000, "", "INT"}, // Ctrl-C inside the first piece
        {500000, "--no-checksum", "INT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fed) + " " + c.options + " " + c.stopWith);
        TempFolder dir;
        const std::string fed = std::to_string(c.fed);
        const ShellRun run = Shell(dir.Path(), R"sh(
            head -c 3000000 /dev/urandom > src
            mkfifo feed
            { head -c )sh" + fed + R"sh( src; exec sleep 60; } > feed &
            writer=$!
            $Z split - --size 1M --to s.000 --quiet )sh" +
                                                   c.options + R"sh( < feed &
            split=$!
            for i in $(seq 600); do
                [ "$(cat s.0?? 2>/dev/null | wc -c)" -ge )sh" +
                                                   fed + R"sh( ] && break
                sleep 0.05
            done
            sleep 0.3
            # Ctrl-C reaches the whole pipeline, as on a terminal.
            if [ )sh" + std::string(c.stopWith) + R"sh( = INT ]; then kill -INT $split $writer
            else kill -KILL $split; kill $writer; fi
            wait $split
            $Z join s.001 --to out --quiet 2>/dev/null; echo "join $?"
            if [ -e out ]; then cmp -s out src && echo "out whole" || echo "out wrong"; fi
            $Z verify s.sha256 >/dev/null 2>&1; echo "verify $?"
            sha256sum -c --ignore-missing s.sha256 >/dev/null 2>&1; echo "sha256sum $?"
        )sh");
        EXPECT_NE(run.out.find("join 1\n"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("out wrong"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("verify 1\n"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("sha256sum 0\n"), std::string::npos) << run.out;
    }
}

// A disk that fills to its last byte, every question for a new one answered
// OK: the split gives up, and nothing it leaves is taken for whole.
TEST(CliStoppedSplitTest, FullDiskLeavesASeriesNeverTakenForWhole) {
    if (std::system("unshare -rm true 2>/dev/null") != 0)
        GTEST_SKIP() << "no mount namespace for a small disk here";
    for (const std::string options : {"", "--no-checksum"}) {
        SCOPED_TRACE(options);
        TempFolder dir;
        const ShellRun run = Shell(dir.Path(), R"sh(
            head -c 5000000 /dev/urandom > src
            mkdir stick
            unshare -rm sh -c "mount -t tmpfs -o size=3m tmpfs stick &&
                $Z split src --size 1M --to stick/s.000 --yes --quiet )sh" +
                                                   options + R"sh(;
                echo split \$?;
                $Z join stick/s.001 --to out --quiet 2>/dev/null; echo join \$?;
                if [ -e out ]; then cmp -s out src && echo out whole || echo out wrong; fi;
                cd stick && sha256sum -c s.sha256 >/dev/null 2>&1; echo sha256sum \$?"
        )sh");
        EXPECT_NE(run.out.find("split 1\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("join 1\n"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("out "), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("sha256sum 0\n"), std::string::npos) << run.out;
    }
}

// A split that finishes leaves a checksum file sha256sum -c passes, and without
// one no mark.
TEST(CliStoppedSplitTest, FinishedSplitPassesSha256sum) {
    TempFolder dir;
    const ShellRun run = Shell(dir.Path(), R"sh(
        head -c 2500000 /dev/urandom > src
        $Z split - --size 1M --to s.000 --quiet < src; echo "split $?"
        sha256sum -c --ignore-missing s.sha256 >/dev/null 2>&1; echo "sha256sum $?"
        $Z split src --size 1M --to n.000 --quiet --no-checksum; echo "plain $?"
        LC_ALL=C ls -A | tr "\n" " "
    )sh");
    EXPECT_EQ(run.out, "split 0\nsha256sum 0\nplain 0\n"
                       "err n.001 n.002 n.003 s.001 s.002 s.003 s.sha256 src ")
        << run.out;
}

} // namespace
} // namespace zarvok::cli::test
