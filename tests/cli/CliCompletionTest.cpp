// The bash completion of zarvok-cli, loaded in a real bash.
#include "FileBytes.h"
#include "TempFolder.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <pty.h>
#include <sstream>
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
    // Only the single quote needs care, since bash takes everything else between single quotes as
    // it stands: the quote is closed, an escaped one added, and a new quote opened, so a'b becomes
    // 'a'\''b'. An empty text becomes '', which is still a word.
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Every test gets a fresh folder whose names each need care in a shell: a '$', a blank, letters
// beyond ASCII. The one subfolder also has a blank, so a completion that offers only folders has
// exactly one answer in it.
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
        // The steps are chained with &&, so the function runs only after the script is sourced and
        // the folder entered: file offers depend on the current folder.
        std::string line = "source " + Quoted(ZARVOK_BASH_COMPLETION) + " && cd " +
                           Quoted(folder_.Path()) + " && COMP_WORDS=(";
        for (const std::string& word : words)
            line += Quoted(word) + " ";
        // COMP_CWORD counts from 0 and points at the last word: for zarvok-cli, j it is 1. So
        // words must hold at least one entry. The printf comes after a ';' and sets the exit
        // status, whatever the completion function returned.
        line += ") && COMP_CWORD=" + std::to_string(words.size() - 1) +
                " && _zarvok_cli 2>/dev/null; printf '%s\\n' \"${COMPREPLY[@]}\"";
        // Quoted a second time: popen hands the command to sh, which must pass the whole script on
        // to bash as one argument.
        std::FILE* bash = ::popen(("bash --norc --noprofile -c " + Quoted(line)).c_str(), "r");
        std::vector<std::string> offered;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, bash)) {
            std::string word(buffer);
            if (!word.empty() && word.back() == '\n')
                word.pop_back();
            // With an empty COMPREPLY printf still writes one bare newline. Dropping empty lines
            // turns that into an empty list, which the cases with no offers expect.
            if (!word.empty())
                offered.push_back(word);
        }
        EXPECT_EQ(::pclose(bash), 0);
        // The order of the offers is not under test, so they are sorted by bytes, and the expected
        // lists must be written in that order.
        std::sort(offered.begin(), offered.end());
        return offered;
    }

    TempFolder folder_;
};

using Words = std::vector<std::string>;

// The two lists are compared whole, so an offer too many, too few or given twice fails the case.
struct CompletionCase {
    Words words;
    Words offered; // sorted
};

// An option that takes a value ends in '=' once it is the only match: --recovery-b gives
// --recovery-blocks=, while --rec still fits two options and both come bare. A lone "=" as the
// last word asks for all values of the option before it.
TEST_F(CliCompletionTest, CommandsOptionsPresetsAndFiles) {
    for (const CompletionCase& c : {
             // Only the first row names its type. The bare braces after it give the compiler
             // nothing to deduce the list's type from.
             CompletionCase{{"zarvok-cli", ""},
                            {"--help", "--version", "extract", "help", "join", "list", "merge",
                             "repair", "split", "verify"}},
             {{"zarvok-cli", "j"}, {"join"}},
             {{"zarvok-cli", "r"}, {"repair"}},
             {{"zarvok-cli", "split", "--rec"}, {"--recovery", "--recovery-blocks"}},
             {{"zarvok-cli", "split", "--recovery-b"}, {"--recovery-blocks="}},
             {{"zarvok-cli", "repair", "--"},
              {"--from", "--help", "--progress", "--quiet", "--yes"}},
             {{"zarvok-cli", "join", "x", "--from", ""}, {"sub\\ dir/"}},
             {{"zarvok-cli", "split", "--s"}, {"--size="}},
             {{"zarvok-cli", "split", "--n"}, {"--no-checksum"}},
             {{"zarvok-cli", "join", "--"},
              {"--from", "--help", "--progress", "--quiet", "--to", "--yes"}},
             {{"zarvok-cli", "verify", "--"}, {"--from", "--help", "--json", "--quiet"}},
             {{"zarvok-cli", "list", "--j"}, {"--json"}},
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
        // Brackets keep an empty last word visible in a failure: [zarvok-cli][split][x][--size][].
        std::string line;
        for (const std::string& word : c.words)
            line += "[" + word + "]";
        EXPECT_EQ(Complete(c.words), c.offered) << line;
    }
}

// An interactive shell on a pseudo-terminal, typed at as a person does.
class PromptSession {
public:
    // forkpty returns in both processes. The parent, or a failed fork, leaves here with pid_ set;
    // the child goes on to become the shell, with the pseudo-terminal as its input and output, and
    // is killed if its parent dies first.
    PromptSession(const std::string& folder, std::vector<std::string> argv) {
        pid_ = ::forkpty(&terminal_, nullptr, nullptr, nullptr);
        if (pid_ != 0)
            return;
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The child leaves only by execvp or _exit, so it never runs on into the test or the
        // parent's exit handlers. The fixed prompt, empty readline settings and dumb terminal keep
        // the user's own setup out of what is read back.
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        ::setenv("PS1", "$ ", 1);
        ::setenv("INPUTRC", "/dev/null", 1);
        ::setenv("TERM", "dumb", 1);
        // execvp wants writable, null-terminated pointers. They point into argv, this call's own
        // copy, which lives until the shell replaces the process.
        std::vector<char*> args;
        for (std::string& word : argv)
            args.push_back(word.data());
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ~PromptSession() {
        // Ctrl-U first clears a half-typed line, so that exit stands alone. The literal is split
        // because 'e' is a hex digit and would otherwise become part of the \x15 escape.
        Type("\x15"
             "exit\n");
        ::close(terminal_);
        // Reaps the shell, so no zombie stays behind; this blocks until it has ended.
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    // Tells only that the fork worked. A shell that could not be executed shows up later, as a
    // ReadUntil that does not find its text.
    bool Started() const { return pid_ > 0; }

    void Type(const std::string& keys) {
        EXPECT_EQ(::write(terminal_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    // Reads until the text shows; a hang fails the test after a generous wait.
    bool ReadUntil(const std::string& expected) {
        // The search covers all output since the session began, so a text that was shown before is
        // found at once. Wait for something that has not appeared yet.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (seen_.find(expected) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd p{terminal_, POLLIN, 0};
            // Waits at most 100 ms at a time, so the deadline is looked at again even when the
            // shell stays silent.
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(terminal_, buffer, sizeof buffer);
            // Nothing more can come once the shell has closed its side, so there is no point in
            // waiting out the deadline.
            if (n <= 0)
                break;
            for (const char c : std::string_view(buffer, static_cast<std::size_t>(n))) {
                if (c != '\a') // the shell rings when it cannot complete further
                    seen_ += c;
            }
        }
        return seen_.find(expected) != std::string::npos;
    }
    const std::string& Seen() const { return seen_; }

private:
    int terminal_ = -1;
    pid_t pid_ = -1;
    // Grows over the whole session and is not cleared between calls.
    std::string seen_;
};

// Through readline at an interactive prompt: what a person sees after Tab.
TEST_F(CliCompletionTest, TabAtAPromptEscapesTheDollar) {
    PromptSession bash(folder_.Path(), {"bash", "--norc", "--noprofile", "-i"});
    ASSERT_TRUE(bash.Started());
    bash.Type("source " + Quoted(ZARVOK_BASH_COMPLETION) + "; echo loaded\n");
    EXPECT_TRUE(bash.ReadUntil("loaded\r\n")) << bash.Seen();
    // The part both pieces share, then the one piece.
    bash.Type("zarvok-cli join rep\t");
    EXPECT_TRUE(bash.ReadUntil("zarvok-cli join report\\$doc.00")) << bash.Seen();
    bash.Type("2\t");
    // With the 2 typed only one piece fits. The blank after the name shows that readline took the
    // word as finished.
    EXPECT_TRUE(bash.ReadUntil("report\\$doc.002 ")) << bash.Seen();
}

// zsh, with its completion system loaded as a user's .zshrc does: commands,
// options with their values, and pieces with their '$' escaped.
TEST_F(CliCompletionTest, ZshCompletesCommandsOptionsAndPieces) {
    // compinit finds completion functions by file name in the folders of fpath, so the script must
    // be copied as _zarvok-cli before the shell loads it.
    std::filesystem::create_directory(folder_ / "zfunc");
    std::filesystem::copy_file(ZARVOK_ZSH_COMPLETION, folder_ / "zfunc/_zarvok-cli");
    PromptSession zsh(folder_.Path(), {"zsh", "-f", "-i"});
    ASSERT_TRUE(zsh.Started());
    // x is unset, so the command prints loaded, while its echo on the terminal reads load${x}ed.
    // ReadUntil therefore waits for the output and cannot be satisfied by the typed line. The -D
    // keeps compinit from writing a dump file.
    zsh.Type("fpath=(zfunc $fpath); autoload -U compinit; compinit -u -D; echo load${x}ed\n");
    EXPECT_TRUE(zsh.ReadUntil("loaded")) << zsh.Seen();
    // Each shown text goes beyond what was typed, so the echo of the keys alone does not match it.
    for (const auto& [typed, shown] : std::vector<std::pair<std::string, std::string>>{
             {"zarvok-cli rep\t", "zarvok-cli repair "},
             {"zarvok-cli li\t", "zarvok-cli list "},
             {"zarvok-cli split x --recovery-b\t", "--recovery-blocks="},
             {"zarvok-cli split x --size d\t", "--size dvd "},
             {"zarvok-cli join --fr\t", "--from="},
             {"zarvok-cli verify --js\t", "--json "},
             {"zarvok-cli join rep\t", "zarvok-cli join report\\$doc.00"},
         }) {
        // Clears the line the row before left behind; none of these commands is ever run.
        zsh.Type("\x15" + typed);
        EXPECT_TRUE(zsh.ReadUntil(shown)) << typed << "\n" << zsh.Seen();
    }
}

// fish asked as its own prompt asks: every command, the options of each.
TEST_F(CliCompletionTest, FishCompletesCommandsAndOptions) {
    // One fish run answers all lines. Before each answer the script prints the line itself after
    // "# ", which is how the output is taken apart below.
    std::string script =
        "source " + Quoted(ZARVOK_FISH_COMPLETION) + "; cd " + Quoted(folder_.Path());
    const char* const lines[] = {
        "zarvok-cli ",        "zarvok-cli split --r", "zarvok-cli split x --size ",
        "zarvok-cli join --", "zarvok-cli list --",   "zarvok-cli join rep"};
    for (const char* line : lines)
        script += std::string("; echo '# ") + line + "'; complete -C " + Quoted(line);
    std::FILE* fish = ::popen(("fish --no-config -c " + Quoted(script)).c_str(), "r");
    ASSERT_NE(fish, nullptr);
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, fish)) > 0;)
        output.append(buffer, n);
    EXPECT_EQ(::pclose(fish), 0) << output;
    // The offers after each line, descriptions left off.
    std::map<std::string, std::vector<std::string>> offered;
    std::string current;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        // "# zarvok-cli join --" makes that line the key for the offers that follow. An offer ends
        // at the tab before its description; without a tab the whole line is kept.
        if (line.starts_with("# "))
            current = line.substr(2);
        else
            offered[current].push_back(line.substr(0, line.find('\t')));
    }
    using Words = std::vector<std::string>;
    // Unlike the bash offers these are not sorted here, so fish's own order is compared. A line
    // without offers yields an empty list and fails the comparison.
    EXPECT_EQ(offered["zarvok-cli "],
              (Words{"extract", "help", "join", "list", "merge", "repair", "split", "verify"}));
    EXPECT_EQ(offered["zarvok-cli split --r"], (Words{"--recovery", "--recovery-blocks"}));
    EXPECT_EQ(offered["zarvok-cli split x --size "],
              (Words{"cd", "dvd", "fat32", "floppy", "mail"}));
    EXPECT_EQ(offered["zarvok-cli join --"],
              (Words{"--from", "--help", "--progress", "--quiet", "--to", "--yes"}));
    EXPECT_EQ(offered["zarvok-cli list --"], (Words{"--from", "--help", "--json", "--quiet"}));
    EXPECT_EQ(offered["zarvok-cli join rep"], (Words{"report$doc.001", "report$doc.002"}));
}

} // namespace
} // namespace zarvok::cli::test
