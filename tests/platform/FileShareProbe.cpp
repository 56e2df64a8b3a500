// Opens a file the way a second copy of the program would, reports "opened" or
// "failed", and holds the open until its stdin ends.
#include "platform/FilePrimitives.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace zarvok;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s read-shared|read-not-shared|write|create FILE\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const std::string name = argv[2];
    FileHandle file;
    if (mode == "read-shared")
        file = FileOpenRead(name, ShareMode::Shared);
    else if (mode == "read-not-shared")
        file = FileOpenRead(name, ShareMode::NotShared);
    else if (mode == "write")
        file = FileOpenWrite(name);
    else if (mode == "create")
        file = FileCreate(name);
    else
        return 2;

    std::printf("%s\n", file ? "opened" : "failed");
    std::fflush(stdout);
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 0;
}
