// Stands in for the program in the file-manager verb tests: appends one record
// per run to the file named by ZARVOK_ARGV_LOG: "run", each argument, "end",
// every field ended by a NUL byte.
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const char* log = std::getenv("ZARVOK_ARGV_LOG");
    if (log == nullptr) {
        return 2;
    }
    std::FILE* out = std::fopen(log, "ab");
    if (out == nullptr) {
        return 3;
    }
    std::fwrite("run", 1, 4, out);
    for (int i = 1; i < argc; ++i) {
        std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, out);
    }
    std::fwrite("end", 1, 4, out);
    return std::fclose(out) == 0 ? 0 : 4;
}
