/*
 * Serves a file's bytes in order through one window, m_ahead, over either the caller's memory or
 * m_block. read and skip loop over take, which calls refill when the window is empty.
 */
#include "imageio/ImageInput.h"

#include "imageio/ImageError.h"
#include "platform/File.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t BLOCK = std::size_t(1) << 16;

} // namespace

ImageInput::ImageInput(std::span<const BYTE> bytes, std::string name)
    : m_name(std::move(name)), m_ahead(bytes), m_length(bytes.size()) {}

// A small file takes a block no larger than itself.
ImageInput::ImageInput(CFile& file)
    : m_name(file.GetFilePath()), m_file(&file), m_length(file.GetLength()) {
    m_block.resize(std::size_t(std::min<std::uint64_t>(BLOCK, m_length)));
    // refill throws when nothing is left, so an empty file is let through here and is later
    // refused as not an image.
    if (m_length > 0)
        refill();
}

void ImageInput::refill() {
    const std::size_t wanted = std::size_t(std::min<std::uint64_t>(BLOCK, remaining()));
    // A memory input has no file to read more from, so running out of its span ends in the same
    // error.
    const std::size_t got = m_file && wanted ? m_file->Read(m_block.data(), wanted) : 0;
    if (got == 0)
        throw ImageError(ImageError::Reason::truncated, m_name, {.value = m_position});
    // The block is reused, so spans handed out earlier now show new bytes.
    m_ahead = std::span<const BYTE>(m_block.data(), got);
}

std::span<const BYTE> ImageInput::take(std::uint64_t most) {
    if (m_ahead.empty())
        refill();
    // May give less than asked: reading 100000 bytes from a fresh large file can take 65536 first,
    // then 34464.
    const std::size_t count = std::size_t(std::min<std::uint64_t>(most, m_ahead.size()));
    const std::span<const BYTE> taken = m_ahead.first(count);
    m_ahead = m_ahead.subspan(count);
    m_position += count;
    return taken;
}

void ImageInput::read(BYTE* out, std::size_t count) {
    while (count > 0) {
        const std::span<const BYTE> taken = take(count);
        std::memcpy(out, taken.data(), taken.size());
        out += taken.size();
        count -= taken.size();
    }
}

void ImageInput::skip(std::uint64_t count) {
    while (count > 0)
        count -= take(count).size();
}
