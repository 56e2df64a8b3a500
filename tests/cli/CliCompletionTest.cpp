// The bash completion of zarvok-cli, loaded in a real bash.
#include "FileBytes.h"
#include "TempFolder.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zarvok::cli::test {
namespace {

using namespace zarvok::test;

// A single-quoted word for bash.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class CliCompletionTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"report$doc.001", "report$doc.002", "a b.txt", "备份$x.001"})
            WriteFile(folder_ / name, "x");
        std::filesystem::create_directory(folder_ / "sub dir");
    }

    // What the completion function offers for the words of a command line, the
    // last one being completed, as bash passes them (--size=c is --size, =, c).
    std::vector<std::string> Complete(const std::vector<std::string>& words) {
        std::string line = "source " + Quoted(ZARVOK_BASH_COMPLETION) + " && cd " +
                           Quoted(folder_.Path()) + " && COMP_WORDS=(";
        for (const std::string& word : words)
            line += Quoted(word) + " ";
        line += ") && COMP_CWORD=" + std::to_string(words.size() - 1) +
                " && _zarvok_cli 2>/dev/null; printf '%s\\n' \"${COMPREPLY[@]}\"";
        std::FILE* bash = ::popen(("bash --norc --noprofile -c " + Quoted(line)).c_str(), "r");
        std::vector<std::string> offered;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, bash)) {
            std::string word(buffer);
            if (!word.empty() && word.back() == '\n')
                word.pop_back();
            if (!word.empty())
                offered.push_back(word);
        }
        EXPECT_EQ(::pclose(bash), 0);
        std::sort(offered.begin(), offered.end());
        return offered;
    }

    TempFolder folder_;
};

using Words = std::vector<std::string>;

struct CompletionCase {
    Words words;
    Words offered; // sorted
};

TEST_F(CliCompletionTest, CommandsOptionsPresetsAndFiles) {
    for (const CompletionCase& c : {
             CompletionCase{
                 {"zarvok-cli", ""},
                 {"--help", "--version", "extract", "help", "join", "merge", "split", "verify"}},
             {{"zarvok-cli", "j"}, {"join"}},
             {{"zarvok-cli", "split", "--s"}, {"--size="}},
             {{"zarvok-cli", "split", "--n"}, {"--no-checksum"}},
             {{"zarvok-cli", "join", "--"}, {"--help", "--progress", "--quiet", "--to", "--yes"}},
             {{"zarvok-cli", "verify", "--"}, {"--help", "--quiet"}},
             {{"zarvok-cli", "split", "x", "--size", ""}, {"cd", "dvd", "fat32", "floppy", "mail"}},
             {{"zarvok-cli", "split", "x", "-s", "f"}, {"fat32", "floppy"}},
             {{"zarvok-cli", "split", "x", "--size", "=", "d"}, {"dvd"}},
             {{"zarvok-cli", "split", "x", "--size", "="},
              {"cd", "dvd", "fat32", "floppy", "mail"}},
             {{"zarvok-cli", "split", "x", "--pieces", ""}, {}},
             // Pieces come with their '$' escaped, so the shell does not expand it.
             {{"zarvok-cli", "join", "rep"}, {"report\\$doc.001", "report\\$doc.002"}},
             {{"zarvok-cli", "join", "report\\$doc.00"}, {"report\\$doc.001", "report\\$doc.002"}},
             {{"zarvok-cli", "join", "report$doc.002"}, {"report\\$doc.002"}},
             {{"zarvok-cli", "verify", "备"}, {"备份\\$x.001"}},
             {{"zarvok-cli", "merge", "out", "a"}, {"a\\ b.txt"}},
             {{"zarvok-cli", "split", "a\\ "}, {"a\\ b.txt"}},
             {{"zarvok-cli", "split", "x", "--to", "su"}, {"sub\\ dir/"}},
             // After an opening quote readline quotes: the names come bare.
             {{"zarvok-cli", "join", "'rep"}, {"report$doc.001", "report$doc.002"}},
             {{"zarvok-cli", "join", "nothing"}, {}},
         }) {
        std::string line;
        for (const std::string& word : c.words)
            line += "[" + word + "]";
        EXPECT_EQ(Complete(c.words), c.offered) << line;
    }
}

// Through readline at an interactive prompt: what a person sees after Tab.
TEST_F(CliCompletionTest, TabAtAPromptEscapesTheDollar) {
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::chdir(folder_.Path().c_str()) != 0)
            ::_exit(126);
        ::setenv("PS1", "$ ", 1);
        ::setenv("INPUTRC", "/dev/null", 1);
        ::setenv("TERM", "dumb", 1);
        ::execlp("bash", "bash", "--norc", "--noprofile", "-i", nullptr);
        ::_exit(127);
    }
    std::string seen;
    // Reads until the text shows; a hang fails the test after a generous wait.
    auto readUntil = [&](const std::string& expected) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (seen.find(expected) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd p{terminal, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(terminal, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (const char c : std::string_view(buffer, static_cast<std::size_t>(n))) {
                if (c != '\a') // readline rings when it cannot complete further
                    seen += c;
            }
        }
        return seen.find(expected) != std::string::npos;
    };
    auto type = [&](const std::string& keys) {
        ASSERT_EQ(::write(terminal, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    };
    type("source " + Quoted(ZARVOK_BASH_COMPLETION) + "; echo loaded\n");
    EXPECT_TRUE(readUntil("loaded\r\n")) << seen;
    // The part both pieces share, then the one piece.
    type("zarvok-cli join rep\t");
    EXPECT_TRUE(readUntil("zarvok-cli join report\\$doc.00")) << seen;
    type("2\t");
    EXPECT_TRUE(readUntil("report\\$doc.002 ")) << seen;
    type("\x15"
         "exit\n");
    ::close(terminal);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

} // namespace
} // namespace zarvok::cli::test
