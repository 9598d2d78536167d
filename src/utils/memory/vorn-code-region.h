// The one region of executable memory. On first use it reserves (without committing) a range
// of address space placed so that any address in it and any address of the executable's own
// image lie less than 2 GiB apart: a rel32 call or jump between generated code, trampolines
// and the executable always reaches, and call sites can be patched in place.
// Pages inside the region are handed out and taken back by the virtual-memory layer; a page
// range is committed with the caller's protection when handed out and decommitted (its
// contents dropped, access removed) when taken back, so reused pages read as zero.
#pragma once

#include <cstddef>
#include <cstdint>

// The least the region is reserved at; below it the region is not reserved at all.
constexpr size_t VORN_CODE_REGION_MIN_SIZE = size_t(64) << 20;

// Hands out `length` bytes (rounded up to whole pages) with protection `prot` (PROT_ bits).
// With a hint inside the region the range starts exactly there when those pages are free;
// otherwise (or without a hint) the lowest free range is used, unless `exact` demands the
// hint. Null when the region cannot be reserved or has no room.
void* vorn_code_region_alloc(void* hint, size_t length, int prot, bool exact);
// Takes back pages handed out by vorn_code_region_alloc; -1 when the range is not in use.
int vorn_code_region_free(void* addr, size_t length);
// True when the whole range lies inside the region.
bool vorn_code_region_contains(const void* addr, size_t length);
// True when any byte of the range lies inside the region.
bool vorn_code_region_overlaps(const void* addr, size_t length);
// The region's bounds (null and 0 before it is reserved or when it could not be).
void vorn_code_region_bounds(uint8_t** start, size_t* size);
// The executable's own image bounds used for the placement.
void vorn_code_region_executable_bounds(uintptr_t* low, uintptr_t* high);
