#pragma once
// Memory that is about to be written whole.

#include <cstddef>
#include <memory>

// Backs the whole pages inside the size bytes at block with memory now, in one system call
// instead of a page fault for each page as they are first written. Where the system cannot, the
// pages fault in as ever.
void backPagesNow(void* block, std::size_t size);

// One large block of memory for many blocks that are written whole soon after: the pixels of a
// set read from a file. Its pages are asked to come in huge pages where the system has them,
// which fault in and are cleared a huge page at a time instead of a small page at a time. It comes
// from the C allocator, which takes a block this large straight from the system and gives it back
// when it goes.
class LargeBlock {
public:
    // size bytes, starting on a 64-byte line; throws std::bad_alloc when memory cannot hold them.
    explicit LargeBlock(std::size_t size);
    ~LargeBlock();
    LargeBlock(const LargeBlock&) = delete;
    LargeBlock& operator=(const LargeBlock&) = delete;

    std::byte* data() const { return m_start; }
    std::size_t size() const { return m_size; }
    // Gives the whole pages inside the size bytes at part, which lie in the block and will not
    // be used again, back to the system now.
    void giveBack(void* part, std::size_t size) const;

private:
    std::byte* m_start;
    std::size_t m_size;
};
