/*
 * Starts a helper with posix_spawn, its stdin and stdout joined to pipes, and owns the parent's
 * ends and the pid until the child is reaped. Closed descriptors and a reaped pid are both set to
 * -1, which lets the closing and waiting calls be repeated and lets the destructor run them after
 * a test already has.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace {

void CloseFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& extra) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // The key is the text before the first '=': "PATH=/bin" gives "PATH". An overridden entry
        // is dropped here, so the child doesn't see the key twice.
        if (!extra.contains(text.substr(0, text.find('='))))
            merged.push_back(text);
    }
    for (const auto& [key, value] : extra)
        merged.push_back(key + "=" + value);
    return merged;
}

// The pointers lead into texts, which must outlive their use and stay unchanged. The closing null
// marks the end of the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

Pipe::Pipe() {
    int fds[2];
    // O_CLOEXEC keeps these ends out of spawned children, except for the dup2 copies. A stray
    // write end in another child would keep a reader from ever seeing the end.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    read = fds[0];
    write = fds[1];
}

Pipe::~Pipe() {
    CloseFd(read);
    CloseFd(write);
}

void Pipe::CloseWrite() {
    CloseFd(write);
}

ChildProcess::ChildProcess(const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env, int stdinFd) {
    Pipe in;
    Pipe out;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, stdinFd >= 0 ? stdinFd : in.read, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);

    std::vector<std::string> argTexts = args;
    std::vector<std::string> envTexts = MergedEnvironment(env);
    const int error = ::posix_spawn(&pid_, argTexts.front().c_str(), &actions, nullptr,
                                    Pointers(argTexts).data(), Pointers(envTexts).data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + args.front() + ": " + std::strerror(error));

    // Ownership moves to this object; -1 stops the Pipe destructors from closing these two. They
    // still close the child's ends, so ReadLine can meet the end of the output once the child
    // exits.
    stdin_ = in.write;
    in.write = -1;
    stdout_ = out.read;
    out.read = -1;
}

ChildProcess::~ChildProcess() {
    CloseStdin();
    Kill();
    CloseFd(stdout_);
}

std::string ChildProcess::ReadLine() {
    for (;;) {
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        char buffer[256];
        const ssize_t n = ::read(stdout_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // At the end or on an error, a last line without a newline is handed out once; later calls
        // give an empty string.
        if (n <= 0)
            return std::exchange(pending_, {});
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

void ChildProcess::CloseStdin() {
    CloseFd(stdin_);
}

void ChildProcess::Kill() {
    // The guard matters: kill with pid -1 would signal every process this one may signal.
    if (pid_ > 0)
        ::kill(pid_, SIGKILL);
    Wait();
}

int ChildProcess::Wait() {
    if (pid_ <= 0)
        return 0;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
}
