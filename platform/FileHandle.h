#pragma once

namespace zarvok {

// Owns one open file descriptor; closes it exactly once.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() { Close(); }

    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept;

    // Negative when nothing is open, as the file primitives report a failure.
    int Fd() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    explicit operator bool() const { return IsOpen(); }

    // Closes the descriptor if one is open. Returns false when close reported
    // an error (a write-back failure the caller must not pass as success).
    bool Close();

private:
    int fd_ = -1;
};

} // namespace zarvok
