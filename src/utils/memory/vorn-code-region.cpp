// The executable region near the executable's image.
// Placement: the region is reserved with MAP_FIXED_NOREPLACE at candidate addresses below the
// image (then above it), each chosen so that the span from the lowest to the highest byte of
// image and region stays under 2 GiB. Its size shrinks when the image is large, and halves (down
// to a minimum) while the address space will not take it, as under a limit on its size.
// Page bookkeeping is a bitmap under one mutex: reservations of code chunks are rare (one per
// 64 KiB or more of code), so a first-fit scan is cheap enough.
#include "utils/memory/vorn-code-region.h"

#include <atomic>
#include <link.h>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

namespace {

constexpr uintptr_t kReach = uintptr_t(1) << 31;
constexpr uintptr_t kReachMargin = uintptr_t(16) << 20;
constexpr uintptr_t kPreferredSize = uintptr_t(1) << 30;
constexpr uintptr_t kMinimumSize = VORN_CODE_REGION_MIN_SIZE;
constexpr uintptr_t kPlacementStep = uintptr_t(64) << 20;
constexpr uintptr_t kAlign = uintptr_t(2) << 20;
constexpr size_t kMaxPages = kPreferredSize / 4096;

std::once_flag reserve_once;
std::mutex region_lock;
uint8_t* region_start;
std::atomic<bool> region_published{false}; // set once the bounds below are final
size_t region_size;
size_t page_size;
size_t page_count;
uint64_t used_pages[kMaxPages / 64];
size_t first_maybe_free; // pages below this index are all in use

uintptr_t image_low, image_high;

int note_main_image(struct dl_phdr_info* info, size_t, void*)
{
    uintptr_t low = UINTPTR_MAX, high = 0;
    for (int i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD)
            continue;
        uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        low = start < low ? start : low;
        high = start + segment.p_memsz > high ? start + segment.p_memsz : high;
    }
    image_low = low & ~uintptr_t(4095);
    image_high = high;
    return 1; // the first object is the executable itself
}

uintptr_t align_down(uintptr_t value, uintptr_t align) { return value & ~(align - 1); }
uintptr_t align_up(uintptr_t value, uintptr_t align) { return (value + align - 1) & ~(align - 1); }

bool within_reach(uintptr_t start, uintptr_t size)
{
    uintptr_t low = start < image_low ? start : image_low;
    uintptr_t high = start + size > image_high ? start + size : image_high;
    return high - low <= kReach - kReachMargin;
}

bool try_reserve_at(uintptr_t start, uintptr_t size)
{
    void* got = mmap(reinterpret_cast<void*>(start), size, PROT_NONE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    if (got == MAP_FAILED)
        return false;
    if (reinterpret_cast<uintptr_t>(got) != start) { // a kernel that took the address as a hint
        munmap(got, size);
        return false;
    }
    region_start = static_cast<uint8_t*>(got);
    region_size = size;
    return true;
}

bool reserve_below(uintptr_t size)
{
    if (image_low < size + kAlign)
        return false;
    for (uintptr_t start = align_down(image_low - size, kAlign); within_reach(start, size); start -= kPlacementStep) {
        if (try_reserve_at(start, size))
            return true;
        if (start < kPlacementStep + kAlign)
            break;
    }
    return false;
}

bool reserve_above(uintptr_t size)
{
    for (uintptr_t start = align_up(image_high, kAlign) + kPlacementStep; within_reach(start, size);
         start += kPlacementStep) {
        if (try_reserve_at(start, size))
            return true;
    }
    return false;
}

void reserve_region()
{
    page_size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    dl_iterate_phdr(note_main_image, nullptr);
    if (image_high <= image_low || image_high - image_low >= kReach - kReachMargin - kMinimumSize)
        return;
    uintptr_t room = kReach - kReachMargin - (image_high - image_low) - kPlacementStep;
    uintptr_t size = align_down(room < kPreferredSize ? room : kPreferredSize, kAlign);
    // Under an address-space limit the preferred size may not be had: halve down to the minimum.
    while (size >= kMinimumSize && !reserve_below(size) && !reserve_above(size))
        size = align_down(size / 2, kAlign);
    if (!region_start)
        return;
    page_count = region_size / page_size;
    if (page_count > kMaxPages)
        page_count = kMaxPages;
    region_published.store(true, std::memory_order_release);
}

bool ensure_region()
{
    std::call_once(reserve_once, reserve_region);
    return region_start != nullptr;
}

bool page_used(size_t page) { return used_pages[page / 64] & (uint64_t(1) << (page % 64)); }

void mark_pages(size_t first, size_t count, bool used)
{
    for (size_t page = first; page < first + count; page++) {
        if (used)
            used_pages[page / 64] |= uint64_t(1) << (page % 64);
        else
            used_pages[page / 64] &= ~(uint64_t(1) << (page % 64));
    }
}

bool pages_free(size_t first, size_t count)
{
    if (first + count > page_count)
        return false;
    for (size_t page = first; page < first + count; page++) {
        if (page_used(page))
            return false;
    }
    return true;
}

// First fit from the lowest page that may be free; SIZE_MAX when nothing fits.
size_t find_free_run(size_t count)
{
    size_t run_start = first_maybe_free, run_length = 0;
    for (size_t page = first_maybe_free; page < page_count; page++) {
        if (page % 64 == 0 && used_pages[page / 64] == ~uint64_t(0)) {
            page += 63;
            run_length = 0;
            run_start = page + 1;
            continue;
        }
        if (page_used(page)) {
            run_length = 0;
            run_start = page + 1;
        } else if (++run_length == count) {
            return run_start;
        }
    }
    return SIZE_MAX;
}

size_t page_index_of(const void* addr)
{
    return static_cast<size_t>(static_cast<const uint8_t*>(addr) - region_start) / page_size;
}

void advance_first_maybe_free()
{
    while (first_maybe_free < page_count && page_used(first_maybe_free))
        first_maybe_free++;
}

} // namespace

void* vorn_code_region_alloc(void* hint, size_t length, int prot, bool exact)
{
    if (length == 0 || !ensure_region())
        return nullptr;
    size_t count = (length + page_size - 1) / page_size;
    std::lock_guard<std::mutex> guard(region_lock);
    size_t first = SIZE_MAX;
    bool hint_inside = hint && vorn_code_region_contains(hint, 1) && reinterpret_cast<uintptr_t>(hint) % page_size == 0;
    if (hint_inside && pages_free(page_index_of(hint), count))
        first = page_index_of(hint);
    else if (!exact)
        first = find_free_run(count);
    if (first == SIZE_MAX)
        return nullptr;
    uint8_t* start = region_start + first * page_size;
    if (mprotect(start, count * page_size, prot) != 0)
        return nullptr;
    mark_pages(first, count, true);
    advance_first_maybe_free();
    return start;
}

int vorn_code_region_free(void* addr, size_t length)
{
    if (!vorn_code_region_contains(addr, length) || length == 0 ||
        reinterpret_cast<uintptr_t>(addr) % page_size != 0)
        return -1;
    size_t first = page_index_of(addr);
    size_t count = (length + page_size - 1) / page_size;
    std::lock_guard<std::mutex> guard(region_lock);
    for (size_t page = first; page < first + count; page++) {
        if (!page_used(page))
            return -1;
    }
    madvise(addr, count * page_size, MADV_DONTNEED);
    mprotect(addr, count * page_size, PROT_NONE);
    mark_pages(first, count, false);
    if (first < first_maybe_free)
        first_maybe_free = first;
    return 0;
}

bool vorn_code_region_contains(const void* addr, size_t length)
{
    if (!region_published.load(std::memory_order_acquire))
        return false;
    const uint8_t* p = static_cast<const uint8_t*>(addr);
    return p >= region_start && length <= region_size &&
           static_cast<size_t>(p - region_start) <= region_size - length;
}

bool vorn_code_region_overlaps(const void* addr, size_t length)
{
    if (!region_published.load(std::memory_order_acquire))
        return false;
    uintptr_t start = reinterpret_cast<uintptr_t>(addr);
    uintptr_t region = reinterpret_cast<uintptr_t>(region_start);
    return length > 0 && start < region + region_size && start + length > region;
}

void vorn_code_region_bounds(uint8_t** start, size_t* size)
{
    ensure_region();
    *start = region_start;
    *size = region_start ? page_count * page_size : 0;
}

void vorn_code_region_executable_bounds(uintptr_t* low, uintptr_t* high)
{
    ensure_region();
    *low = image_low;
    *high = image_high;
}
