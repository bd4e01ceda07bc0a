#include "platform/Memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14; older systems refuse it, which costs nothing
#endif

namespace {

struct PageRange {
    std::uintptr_t start;
    std::uintptr_t end;
};

// The whole pages inside the size bytes at block.
PageRange wholePages(void* block, std::size_t size) {
    static const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = (std::uintptr_t(block) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (std::uintptr_t(block) + size) & ~(page - 1);
    return {start, end > start ? end : start};
}

} // namespace

void backPagesNow(void* block, std::size_t size) {
    const PageRange pages = wholePages(block, size);
    if (pages.end > pages.start)
        ::madvise(reinterpret_cast<void*>(pages.start), pages.end - pages.start,
                  MADV_POPULATE_WRITE);
}

LargeBlock::LargeBlock(std::size_t size) : m_size(size) {
    constexpr std::size_t LINE = 64;
    const std::size_t lines = std::max<std::size_t>((size + LINE - 1) & ~(LINE - 1), LINE);
    m_start = static_cast<std::byte*>(std::aligned_alloc(LINE, lines));
    if (!m_start)
        throw std::bad_alloc();
    // A system without huge pages refuses, and the pages come one at a time as ever.
    const PageRange pages = wholePages(m_start, size);
    if (pages.end > pages.start)
        ::madvise(reinterpret_cast<void*>(pages.start), pages.end - pages.start, MADV_HUGEPAGE);
}

LargeBlock::~LargeBlock() {
    std::free(m_start);
}

void LargeBlock::giveBack(void* part, std::size_t size) const {
    const PageRange pages = wholePages(part, size);
    if (pages.end > pages.start)
        ::madvise(reinterpret_cast<void*>(pages.start), pages.end - pages.start, MADV_DONTNEED);
}
