// Command lines as a user types them, with the status each ends in and what it
// says: streams, folders, ranges and the words of the system, in Chinese.
#include "CliRunner.h"
#include "FileBytes.h"
#include "ProgramTexts.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <string>

namespace zarvok::cli::test {
namespace {

using namespace zarvok::test;

struct StatusRow {
    const char* script; // bash; $Z is zarvok-cli
    int status;
    const char* err; // a part of standard error ("" for none)
    const char* out; // a part of standard output ("" for none)
};

TEST(CliStatusTest, CommandLinesEndInTheirStatus) {
    TempFolder dir;
    const std::string source = RandomBytes(10 * 1024 + 1, 21);
    WriteFile(dir / "src.bin", source);
    ASSERT_EQ(Shell(dir.Path(), "$Z split src.bin --size 4 --to s.000 --quiet").exitCode, 0);
    const StatusRow rows[] = {
        // Standard streams: "-" is no name for pieces; closed streams fail as cat's do.
        {"$Z split -", 2, "split - (标准输入) 需要 --to FIRST_PIECE", ""},
        {"$Z split - --to in.000 <&-", 1, "(错误的文件描述符)", ""},
        {"$Z join s.001 --to - >&-", 1, "(错误的文件描述符)", ""},
        {"$Z --help >&-", 1, "zarvok-cli: 不能写标准输出: 错误的文件描述符", ""},
        // Results that never reach their reader fail, as sha256sum -c's do.
        {"$Z verify s.sha256 > /dev/full", 1, "zarvok-cli: verify: 不能写标准输出: 设备上没有空间",
         ""},
        {"$Z verify s.001 >&-", 1, "zarvok-cli: verify: 不能写标准输出: 错误的文件描述符", ""},
        {"$Z verify --json s.001 > /dev/full", 1,
         "zarvok-cli: verify: 不能写标准输出: 设备上没有空间", ""},
        {"$Z list s.001 > /dev/full", 1, "zarvok-cli: list: 不能写标准输出: 设备上没有空间", ""},
        {"$Z list --json s.001 >&-", 1, "zarvok-cli: list: 不能写标准输出: 错误的文件描述符", ""},
        // A join never writes over the series' checksum file, by its name or through a link.
        {"cp s.sha256 kept && $Z join s.001 --to s.sha256 --yes; s=$?; cmp s.sha256 kept && exit "
         "$s",
         1, "s.sha256 是这套存盘文件的校验文件或恢复文件, 合并从不覆盖它", ""},
        {"ln -s s.sha256 link && $Z join s.002 --to link --yes; s=$?; cmp s.sha256 kept && exit "
         "$s",
         1, "link 是这套存盘文件的校验文件或恢复文件", ""},
        // Ranges and options are usage errors, in the user's language.
        {"$Z extract src.bin 10 5", 2, "从 10 KB 到 5 KB 的范围结束在开始之前", ""},
        {"$Z extract src.bin 5 5 && wc -c < src.bin.part", 0, "从 5 KB 到 5 KB 的范围是空的",
         "0\n"},
        {"$Z extract src.bin -- -1 5", 2, "START_KB -1 小于 0", ""},
        {"$Z split src.bin --recovery 101", 2, kRecoveryAtMost100.c_str(), ""},
        {"$Z verify s.sha256 --to x", 2, "verify 不接受 --to", ""},
        {"$Z join absent/nothing.001", 1, "absent (没有那个文件或目录)", ""},
        // A folder takes the default name; one ending in '/' is made for a split or extract.
        {"mkdir d && $Z split src.bin --size 4 --to d --quiet && ls d", 0, "",
         "src$bin.001\nsrc$bin.002\nsrc$bin.003\nsrc.bin.sha256\n"},
        {"mkdir j && $Z join s.002 --to j --yes --quiet && cmp j/src.bin src.bin && echo same", 0,
         "", "same"},
        {"mkdir m && $Z merge m/ s.001 s.002 s.003 --yes --quiet && cmp m/src.bin src.bin && "
         "echo same",
         0, "", "same"},
        {"$Z extract src.bin 0 4 --to e/ --quiet && ls e", 0, "", "src.bin.part\n"},
        {"$Z merge . notapiece s.001 --yes", 2, "merge: . 是文件夹, 而 notapiece 不是存盘文件", ""},
        // Dotted names keep a series with its checksum and recovery files under one glob.
        {"$Z split src.bin --size 4 --to NAME.000 --recovery 50 --quiet && ls NAME.*", 0, "",
         "NAME.001\nNAME.002\nNAME.003\nNAME.par2\nNAME.sha256\nNAME.vol0+1.par2\n"},
        // ...nor over one of its recovery files.
        {"cp NAME.vol0+1.par2 kept && $Z join NAME.001 --to NAME.vol0+1.par2 --yes; s=$?; cmp "
         "NAME.vol0+1.par2 kept && exit $s",
         1, "NAME.vol0+1.par2 是这套存盘文件的校验文件或恢复文件", ""},
        {"cp NAME.par2 kept && $Z join NAME.sha256 --to NAME.par2 --yes; s=$?; cmp NAME.par2 kept "
         "&& exit $s",
         1, "NAME.par2 是这套存盘文件的校验文件或恢复文件", ""},
        // A name with a newline takes one line, escaped as sha256sum -c escapes it; the
        // whole file's line, which sha256sum reads as a comment, comes last.
        {"n=$(printf \"new\\\\\\\\line\\\\n2\") && cp src.bin \"$n\" && $Z split \"$n\" --size 4 "
         "--quiet && "
         "$Z verify \"$n.sha256\" | head -n -1 > ours && LC_ALL=C sha256sum -c "
         "\"$n.sha256\" > theirs && cmp ours theirs && cat ours",
         0, "", "\\new\\\\line\\n2.001: OK\n"},
        // A join into a folder not there yet makes it, as a split does.
        {"$Z join s.001 --to made/ --yes --quiet && ls made", 0, "", "src.bin\n"},
        // The join says it replaces a file of that name.
        {"$Z join s.001 --to src.bin --yes", 0, "(src.bin 已存在, 将被替换) [y/n] Yes", ""},
        // A signal while the FIFO has no reader is a cancel.
        {"mkfifo f && { $Z join s.001 --to f & } && sleep 1 && kill $! ; wait $!", 3,
         "zarvok-cli: join 已取消", ""},
        // What a killed repair left of this series goes; another series' stays.
        {"touch .s.002.zarvok-tmp.AbCd12 .t.002.zarvok-tmp.AbCd12 && $Z repair s.001 --yes; ls -a "
         "| grep -c zarvok-tmp",
         0, "已删除 .s.002.zarvok-tmp.AbCd12, 这是之前一次被中止的运行留下的", "1\n"},
        // A GB18030 locale reads its own charset; the system's words come in Chinese.
        {"LANG=zh_CN.GB18030 $Z join absent/nothing.001 2>&1 | iconv -f GB18030 -t UTF-8", 0, "",
         ": 不能找到整套存盘文件: absent (没有那个文件或目录)"},
    };
    for (const StatusRow& row : rows) {
        const ShellRun run = Shell(dir.Path(), row.script);
        const std::string err = ReadFile(dir / "err");
        EXPECT_EQ(run.exitCode, row.status) << row.script << "\n" << err;
        EXPECT_NE(err.find(row.err), std::string::npos) << row.script << "\n" << err;
        EXPECT_NE(run.out.find(row.out), std::string::npos) << row.script << "\n" << run.out;
        EXPECT_EQ(err.find("被中断的系统调用"), std::string::npos) << row.script << "\n" << err;
    }
}

} // namespace
} // namespace zarvok::cli::test
