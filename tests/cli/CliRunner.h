#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zarvok::cli::test {

struct CliResult {
    int exitCode = -1; // -1 when the program did not exit normally or had to be killed
    std::string out;
    std::string err; // on a terminal run: all the terminal showed
};

// Runs the real zarvok-cli in folder with no terminal: a session of its own
// (so /dev/tty cannot be opened) and standard input from /dev/null.
CliResult RunCli(const std::vector<std::string>& args, const std::string& folder);

// Runs it on a new pseudo-terminal and types the next answer each time a question
// ends in "[y/n] " or "[OK/Cancel] ". Running out of answers closes the input.
CliResult RunCliOnTerminal(const std::vector<std::string>& args, const std::string& folder,
                           std::vector<std::string> answers);

// A fresh folder under the temporary directory, removed with all it holds.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string RandomBytes(std::size_t size, std::uint64_t seed);
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
// Counts the occurrences of needle in text.
int Count(const std::string& text, const std::string& needle);

} // namespace zarvok::cli::test
