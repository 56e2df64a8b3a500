// The .par2 reader on any bytes: the set's packets found, decoded and checked,
// and the packet decoders on the raw bytes.
#include "engine/recovery/Packets.h"
#include "engine/recovery/Recovery.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The input as a file without touching the disk.
class MemoryFile {
public:
    MemoryFile() : fd_(::memfd_create("fuzz.par2", 0)) {}
    ~MemoryFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool Set(const std::uint8_t* data, std::size_t size) {
        if (fd_ < 0 || ::ftruncate(fd_, 0) != 0)
            return false;
        for (std::size_t done = 0; done < size;) {
            const ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace pk = zarvok::recovery::packet;
    const std::span<const std::uint8_t> bytes(data, size);
    (void)pk::DecodeMain(bytes);
    (void)pk::DecodeFileDescription(bytes);
    (void)pk::DecodeSliceChecksums(bytes);
    (void)pk::DecodeText(bytes);
    if (size >= pk::kHeaderSize)
        (void)pk::ParseHeader(data);

    static MemoryFile file;
    if (!file.Set(data, size))
        return 0;
    zarvok::recovery::RecoverySet set;
    if (zarvok::recovery::LoadRecoverySet({file.Path()}, set))
        return 0;
    // A set that loads names files and blocks within its own limits.
    std::uint64_t blocks = 0;
    for (const auto& f : set.files)
        blocks += f.slices.size();
    if (blocks != set.totalBlocks)
        __builtin_trap();
    return 0;
}
