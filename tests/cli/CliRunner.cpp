/*
 * Starts zarvok-cli as a child process and gives the test its exit code and what it wrote. The
 * argument array is built before the fork, so the child only sets up its streams and folder and
 * then execs. A plain run collects output in temporary files, read once the child has ended; a
 * terminal run reads while the child is alive, counting the questions shown so far and typing an
 * answer to each. Both finish in the same wait, which collects the child and kills it past the
 * time limit. Shell scripts go through popen instead, without that limit.
 */
#include "CliRunner.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zarvok::cli::test {

namespace {

// The pointers lead into words, which must outlive the result and stay unchanged until execv. The
// closing null is how execv finds the end.
std::vector<char*> ArgV(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

std::vector<std::string> CommandLine(const std::vector<std::string>& args) {
    std::vector<std::string> words{ZARVOK_CLI_PATH};
    words.insert(words.end(), args.begin(), args.end());
    return words;
}

// A program that hangs (a question asked for ever, say) is killed after this, so
// the test fails instead of hanging; it is no measure of speed.
constexpr auto kHangLimit = std::chrono::seconds(120);

// Polls every 5 ms instead of blocking, so the deadline can be noticed. Death by a signal gives
// -1, and so does a failed wait.
int ExitCodeOf(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            return -1;
        // The loop goes on after the kill, so the next waitpid collects the child and leaves no
        // zombie.
        if (std::chrono::steady_clock::now() > deadline)
            ::kill(pid, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In the child: a test killed by its time limit takes the program with it.
void DieWithTheTest() {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

// The child wrote through the same open file and left its position at the end, hence the rewind.
// Closes the file, which also deletes it.
std::string ReadAllOf(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

} // namespace

// folder and script are placed between single quotes, so neither may contain one. The quotes leave
// $Z for bash to expand.
ShellRun Shell(const std::string& folder, const std::string& script) {
    const std::string command = "cd '" + folder + "' && Z='" ZARVOK_CLI_PATH "' bash -c '" +
                                script + "' 2>'" + folder + "/err'";
    ShellRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[65536];
    // Read to the end before pclose, or a script with much output could block on a full pipe.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

CliResult RunCli(const std::vector<std::string>& args, const std::string& folder,
                 const std::function<void()>& inChild) {
    std::vector<std::string> words = CommandLine(args);
    std::vector<char*> argv = ArgV(words);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    if (!out || !err)
        throw std::runtime_error("tmpfile failed");
    // Text still buffered would be copied into the child and could come out twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        DieWithTheTest();
        ::setsid();
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
        ::dup2(::fileno(out), STDOUT_FILENO);
        ::dup2(::fileno(err), STDERR_FILENO);
        // 126 means the folder could not be entered, 127 that the program could not be started.
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        if (inChild)
            inChild();
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    CliResult result;
    // Waiting before reading is possible because files, unlike a pipe, do not fill up and stall
    // the child.
    result.exitCode = ExitCodeOf(pid);
    result.out = ReadAllOf(out);
    result.err = ReadAllOf(err);
    return result;
}

CliResult RunCliOnTerminal(const std::vector<std::string>& args, const std::string& folder,
                           std::vector<std::string> answers, const TerminalSetup& setup) {
    std::vector<std::string> words = CommandLine(args);
    std::vector<char*> argv = ArgV(words);
    std::fflush(nullptr);
    int master = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(setup.columns);
    // The child gets the new terminal as its three standard streams and as its controlling
    // terminal.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, setup.columns > 0 ? &size : nullptr);
    if (pid < 0)
        throw std::runtime_error("forkpty failed");
    if (pid == 0) {
        DieWithTheTest();
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    CliResult result;
    std::size_t answered = 0; // questions answered so far
    for (;;) {
        pollfd p{master, POLLIN, 0};
        // A minute of silence ends the conversation.
        if (::poll(&p, 1, 60000) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            break; // EIO once the program has ended
        result.err.append(buffer, static_cast<std::size_t>(n));
        // Counted over all the text so far, since a question may arrive split between two reads.
        const int asked = Count(result.err, "[y/n] ") + Count(result.err, "[OK/Cancel] ") +
                          Count(result.err, "[DIR/Enter/Ctrl-D] ");
        while (answered < static_cast<std::size_t>(asked)) {
            if (setup.beforeEachAnswer)
                setup.beforeEachAnswer();
            if (answered < answers.size()) {
                const std::string line = answers[answered] + "\n";
                if (::write(master, line.data(), line.size()) < 0)
                    break;
            } else {
                const char endOfInput = 4; // Ctrl-D
                if (::write(master, &endOfInput, 1) < 0)
                    break;
            }
            ++answered;
        }
    }
    ::close(master);
    // Closing the master first hangs up the terminal, so a program still waiting for input does
    // not hold up this wait.
    result.exitCode = ExitCodeOf(pid);
    return result;
}

// Matches do not overlap: "aa" occurs twice in "aaaa". needle must not be empty, or the search
// would not advance.
int Count(const std::string& text, const std::string& needle) {
    int count = 0;
    for (auto at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

} // namespace zarvok::cli::test
