#pragma once

#include <cstddef>

// Memory for the big bump-allocated regions (object pools, the XML reader's arena). A region of
// 2 MiB or more is mapped on a 2 MiB boundary and offered to the system for huge pages: a large
// document touches hundreds of megabytes in order, and one fault per 2 MiB instead of one per
// 4 KiB takes a good part of its load time away. Smaller regions come from the general heap.
// Throws std::bad_alloc when no memory is left.
void* AllocateLargeBlock(std::size_t size);
// Gives back a block of AllocateLargeBlock; size must be the size it was asked for.
void FreeLargeBlock(void* block, std::size_t size);
