/*
 * Shrinks a block to its whole pages and asks the kernel to populate them, ignoring the result.
 */
#include "platform/Memory.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14; older systems refuse it, which costs nothing
#endif

void backPagesNow(void* block, std::size_t size) {
    static const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, 10000 bytes at address 5000 give start 8192 and end 12288, one page.
    const std::uintptr_t start = (std::uintptr_t(block) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (std::uintptr_t(block) + size) & ~(page - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
}
