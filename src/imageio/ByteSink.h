#pragma once
// Where a writer puts its bytes as it makes them: a file (a CMirrorFile, so that a failed write
// leaves the target as it was), a file descriptor such as standard output, or memory.

#include "platform/Types.h"

#include <span>
#include <string>
#include <vector>

class CFile;

class ByteSink {
public:
    explicit ByteSink(std::string name) : m_name(std::move(name)) {}
    virtual ~ByteSink() = default;
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    // Takes all the bytes or throws.
    virtual void write(std::span<const BYTE> bytes) = 0;
    // What errors call the destination.
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
};

// Writes through an open file; closing it (the rename of a CMirrorFile) is the caller's.
class FileSink : public ByteSink {
public:
    explicit FileSink(CFile& file);
    void write(std::span<const BYTE> bytes) override;

private:
    CFile& m_file;
};

// Writes to a descriptor the caller owns, such as 1 for standard output; a failure throws
// CFileException naming the sink.
class DescriptorSink : public ByteSink {
public:
    DescriptorSink(int fd, std::string name) : ByteSink(std::move(name)), m_fd(fd) {}
    void write(std::span<const BYTE> bytes) override;

private:
    int m_fd;
};

// Keeps the bytes.
class MemorySink : public ByteSink {
public:
    MemorySink() : ByteSink("memory") {}
    void write(std::span<const BYTE> bytes) override;
    const std::vector<BYTE>& bytes() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};
