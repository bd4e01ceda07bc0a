#pragma once
// The bytes of one image file, read front to back by the decoders: a span held in memory, or a
// file read a block at a time, so that a large image never sits in memory twice.

#include "platform/Types.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CFile;

class ImageInput {
public:
    ImageInput(std::span<const BYTE> bytes, std::string name);
    explicit ImageInput(CFile& file); // a file just opened, read to the length it has now

    const std::string& name() const { return m_name; }
    std::uint64_t length() const { return m_length; }
    std::uint64_t position() const { return m_position; }
    std::uint64_t remaining() const { return m_length - m_position; }

    // The next unread bytes at hand: all that are left, or at least a block's worth.
    std::span<const BYTE> ahead() const { return m_ahead; }

    // Each throws ImageError (truncated) when the input ends first.
    void read(BYTE* out, std::size_t count);
    void skip(std::uint64_t count);
    BYTE readByte() {
        if (m_ahead.empty())
            refill();
        const BYTE byte = m_ahead.front();
        m_ahead = m_ahead.subspan(1);
        ++m_position;
        return byte;
    }

private:
    void refill(); // throws when nothing is left
    std::span<const BYTE> take(std::uint64_t most);

    std::string m_name;
    CFile* m_file = nullptr;
    std::vector<BYTE> m_block;
    std::span<const BYTE> m_ahead;
    std::uint64_t m_length = 0;
    std::uint64_t m_position = 0;
};
