// The command line on any words: the input's NUL-separated parts are argv.
#include "cli/CliArguments.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> argv{"zarvok-cli"};
    // The bound includes text.size(), so empty input or a trailing NUL still gives an empty
    // argument: "a" and a NUL become "a" and "".
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\0', at), text.size());
        argv.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    // A usage error is a proper answer to bad words; any other exception escapes and stops the
    // run.
    try {
        (void)zarvok::cli::ParseArguments(argv);
    } catch (const zarvok::cli::UsageError&) {
    }
    return 0;
}
