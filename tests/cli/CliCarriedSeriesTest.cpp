// One glob carries a series with its checksum and recovery files, through the
// real zarvok-cli.
#include "CliRunner.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <string>

namespace zarvok::cli::test {
namespace {

using namespace zarvok::test;

// The plan names the files the split will make; join, verify, list and repair
// take the whole glob; a plain merge of it is refused before anything is
// written, and merges the pieces alone.
TEST(CliCarriedSeriesTest, OneGlobCarriesTheSeries) {
    TempFolder dir;
    const ShellRun run = Shell(dir.Path(), R"sh(
        head -c 3000000 /dev/urandom > src
        $Z split src --size 700K --to s.000 --recovery 1 2>plan; echo "split $?"
        mkdir carried && cp s.* carried/ && cd carried
        $Z join s.* --to joined --yes --quiet 2>/dev/null; echo "join $?"
        cmp -s joined ../src && echo "joined whole"
        $Z verify s.* >/dev/null 2>&1; echo "verify $?"
        $Z list s.* >/dev/null 2>&1; echo "list $?"
        $Z repair s.* --yes >/dev/null 2>&1; echo "repair $?"
        $Z merge --yes merged s.* 2>/dev/null; echo "merge $?"
        [ -e merged ] && echo "merged written"
        $Z merge --yes merged s.[0-9]* --quiet 2>/dev/null; echo "pieces merged $?"
        cmp -s merged ../src && echo "merged whole"
    )sh");
    EXPECT_EQ(run.out, "split 0\njoin 0\njoined whole\nverify 0\nlist 0\nrepair 0\nmerge 1\n"
                       "pieces merged 0\nmerged whole\n")
        << run.out;
    const ShellRun plan = Shell(dir.Path(), "cat plan");
    EXPECT_NE(plan.out.find(" s.001 ... s.005, s.sha256, s.par2, s.vol*.par2\n"), std::string::npos)
        << plan.out;
}

} // namespace
} // namespace zarvok::cli::test
