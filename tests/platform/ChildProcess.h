#pragma once

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

// A helper program run with pipes on its stdin and stdout. Helpers report one line
// per step and hold what they took until their stdin ends or they are killed.
class ChildProcess {
public:
    // env entries are added to (or replace those of) this process's environment.
    // stdinFd, when given, is the read end the child gets as its stdin (shared by
    // several children); otherwise the child gets a pipe of its own.
    explicit ChildProcess(const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env = {}, int stdinFd = -1);
    // Kills the child if it is still running, so a failed test never waits on it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line the child wrote, without its newline; empty at the end of its output.
    std::string ReadLine();
    // Lets the child finish: its stdin reaches its end.
    void CloseStdin();
    // Kills the child with SIGKILL and reaps it.
    void Kill();
    // Waits for the child to end; returns its wait status.
    int Wait();

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    std::string pending_;
};

// A pipe whose ends close with the object.
struct Pipe {
    Pipe();
    ~Pipe();
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void CloseWrite();

    int read = -1;
    int write = -1;
};
