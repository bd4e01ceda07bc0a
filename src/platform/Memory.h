#pragma once
// Memory that is about to be written whole.

#include <cstddef>

// Backs the whole pages inside the size bytes at block with memory now, in one system call
// instead of a page fault for each page as they are first written. Where the system cannot, the
// pages fault in as ever.
void backPagesNow(void* block, std::size_t size);
