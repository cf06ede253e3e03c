#pragma once

#include <cstddef>

// Memory for the big bump-allocated regions (object pools, the XML reader's arena). A region of
// 2 MiB or more is mapped with all its pages provided in one step: a large document fills
// hundreds of megabytes in order, and one request per region instead of one page fault per
// 4 KiB takes a good part of its load time away. Smaller regions come from the general heap.
// Throws std::bad_alloc when no memory is left.
void* AllocateLargeBlock(std::size_t size);
// Gives back a block of AllocateLargeBlock; size must be the size it was asked for.
void FreeLargeBlock(void* block, std::size_t size);
