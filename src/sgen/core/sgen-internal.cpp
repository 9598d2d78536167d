// The internal allocator: 29 slab classes over the lock-free slab allocator, one class bound
// to each fixed-size internal memory type, and operating-system memory for dynamic requests
// above the largest class. Every allocation is zero-filled and 8-byte aligned.
#include "sgen/core/sgen-internal.h"

#include <cstring>

#include "eglib/goutput.h"
#include "sgen/core/sgen-client.h"
#include "sgen/spaces/sgen-memory-governor.h"
#include "utils/lock-free/lock-free-alloc.h"

// Must stay in ascending order, because index_for_size takes the first class that is large enough.
// Each size is a multiple of 8, in line with the alignment that check_aligned demands.
const int allocator_sizes[NUM_ALLOCATORS] = {8,   16,  24,  32,  40,  48,  64,   80,   96,   128,
                                             160, 192, 224, 248, 288, 336, 368,  448,  504,  584,
                                             680, 816, 1016, 1360, 2040, 2728, 4088, 5456, 8184};

// Indexed by SgenInternalMemType, so the strings must keep the enum's order. A missing one at the
// end would compile and leave a null name.
static const char *const internal_mem_descriptions[INTERNAL_MEM_FIRST_CLIENT] = {
    "pin-queue", "fragment", "section", "scan-starts", "fin-table", "finalize-entry", "finalize-ready",
    "dislink-table", "dislink", "roots-table", "root-record", "statistics", "pinned-class", "remset-class",
    "gchandle-class", "gray-queue", "marksweep-tables", "marksweep-block-info", "marksweep-block-info-sort",
    "worker-data", "thread-pool-job", "bridge-data", "bridge-hash-table", "bridge-hash-table-entry",
    "bridge-alive-hash-table", "bridge-alive-hash-table-entry", "tarjan-bridge-hash-table",
    "tarjan-bridge-hash-table-entry", "tarjan-bridge-object-buckets", "bridge-debug", "toggleref-data",
    "cardtable-mod-union", "binary-protocol", "temporary", "log-entry", "complex-descriptors"};

static int allocator_block_sizes[NUM_ALLOCATORS];
static VornLockFreeAllocSizeClass size_classes[NUM_ALLOCATORS];
static VornLockFreeAllocator allocators[NUM_ALLOCATORS];
// The class index bound to each type, or -1 while the type is unregistered.
static int fixed_type_allocator_indexes[INTERNAL_MEM_MAX];
static size_t internal_page_size;

// Types from INTERNAL_MEM_FIRST_CLIENT upwards belong to the client, which supplies their names. A
// type it does not name either is a fatal error.
const char *description_for_type(int type)
{
    if (type >= 0 && type < INTERNAL_MEM_FIRST_CLIENT)
        return internal_mem_descriptions[type];
    const char *description = sgen_client().description_for_internal_mem_type(type);
    if (!description)
        g_error("Unknown internal mem type");
    return description;
}

static void assert_fits_largest_class(size_t size)
{
    g_assertf(size <= (size_t)allocator_sizes[NUM_ALLOCATORS - 1], "%s",
              "size <= GINT_TO_UINT(allocator_sizes [NUM_ALLOCATORS - 1])");
}

// Gives the smallest class that holds the size: 100 bytes go to slot 9, the 128-byte class, and 0
// bytes to slot 0. The assertion guarantees that the loop finds a class, so the result is never
// NUM_ALLOCATORS.
int index_for_size(size_t size)
{
    assert_fits_largest_class(size);
    int slot;
    for (slot = 0; slot < NUM_ALLOCATORS; ++slot) {
        if ((size_t)allocator_sizes[slot] >= size)
            break;
    }
    return slot;
}

// Starts at one page and doubles until two rounded slots fit in the usable part of the block, or
// the limit is reached. With 4096-byte pages, two 8184-byte slots need 16368 bytes, so the size
// goes from 4096 through 8192 to 16384.
size_t sgen_internal_block_size(size_t slot_size, size_t page_size)
{
    size_t rounded = (slot_size + 7) & ~(size_t)7;
    size_t size = page_size;
    while (size < SGEN_INTERNAL_MAX_BLOCK_SIZE && rounded * 2 > LOCK_FREE_ALLOC_SB_USABLE_SIZE(size))
        size <<= 1;
    // Matters when the page itself exceeds the limit: with 65536-byte pages the loop never runs
    // and the result is still 16384.
    return size < SGEN_INTERNAL_MAX_BLOCK_SIZE ? size : SGEN_INTERNAL_MAX_BLOCK_SIZE;
}

static size_t block_size(size_t slot_size) { return sgen_internal_block_size(slot_size, internal_page_size); }

int sgen_internal_allocator_block_size_of_class(int index) { return allocator_block_sizes[index]; }

// The class table must agree with the block-size rule at every power-of-two block size, so
// that a size alone names the block size of the class that served it.
static void check_block_size_boundaries(void)
{
    for (size_t size = internal_page_size; size <= SGEN_INTERNAL_MAX_BLOCK_SIZE; size <<= 1) {
        // The largest multiple of 8 of which two fit in this block. It must itself be a class;
        // otherwise a request just below it could be served by a class with a larger block than
        // the one computed from the request when it is freed.
        size_t max_size = (LOCK_FREE_ALLOC_SB_USABLE_SIZE(size) / 2) & ~(size_t)7;
        g_assertf((size_t)allocator_sizes[index_for_size(max_size)] == max_size, "%s",
                  "allocator_sizes [index_for_size (max_size)] == max_size");
        g_assertf(block_size(max_size) == size, "%s", "block_size (max_size) == size");
        // One byte more rounds up to the next multiple of 8 and must need the doubled block. The
        // largest block is left out because nothing lies above it.
        if (size < SGEN_INTERNAL_MAX_BLOCK_SIZE)
            g_assertf(block_size(max_size + 1) == size << 1, "%s", "block_size (max_size + 1) == size << 1");
    }
}

// Has to run before any type is registered or any memory is requested, since it resets the type
// bindings and sets up the allocators.
void sgen_init_internal_allocator_with_page_size(size_t page_size)
{
    // Stored first because block_size reads it for each class below.
    internal_page_size = page_size;
    // Zero cannot mark an unregistered type, as it is the valid index of the 8-byte class.
    for (int i = 0; i < INTERNAL_MEM_MAX; ++i)
        fixed_type_allocator_indexes[i] = -1;
    for (int i = 0; i < NUM_ALLOCATORS; ++i) {
        allocator_block_sizes[i] = (int)block_size((size_t)allocator_sizes[i]);
        vorn_lock_free_allocator_init_size_class(&size_classes[i], (uint32_t)allocator_sizes[i],
                                                 (uint32_t)allocator_block_sizes[i]);
        vorn_lock_free_allocator_init_allocator(&allocators[i], &size_classes[i], VORN_MEM_ACCOUNT_SGEN_INTERNAL);
    }
    check_block_size_boundaries();
}

void sgen_init_internal_allocator(void) { sgen_init_internal_allocator_with_page_size((size_t)vorn_pagesize()); }

// Repeating a registration is harmless if the size falls in the same class: 20 and 24 bytes both
// give slot 2. Registering 24 and then 32 gives slots 2 and 3 and is fatal, so users that share a
// type must agree on the class.
void sgen_register_fixed_internal_mem_type(int type, size_t size)
{
    g_assert(type >= 0 && type < INTERNAL_MEM_MAX);
    assert_fits_largest_class(size);
    int slot = index_for_size(size);
    g_assert(slot >= 0);
    if (fixed_type_allocator_indexes[type] == -1)
        fixed_type_allocator_indexes[type] = slot;
    else if (fixed_type_allocator_indexes[type] != slot)
        g_error("Invalid double registration of type %d old slot %d new slot %d", type,
                fixed_type_allocator_indexes[type], slot);
}

static void *check_aligned(void *p)
{
    if ((uintptr_t)p & 7)
        g_error("Why do we allocate unaligned addresses ?");
    return p;
}

// The type must have been registered, or its index of -1 fails the assertion.
void *sgen_alloc_internal(int type)
{
    g_assert(type >= 0 && type < INTERNAL_MEM_MAX);
    int index = fixed_type_allocator_indexes[type];
    g_assert(index >= 0 && index < NUM_ALLOCATORS);
    void *p = check_aligned(vorn_lock_free_alloc(&allocators[index]));
    // Clears the whole slot rather than the registered size, so a type registered with 20 bytes
    // gets all 24 zeroed.
    memset(p, 0, (size_t)allocator_sizes[index]);
    return p;
}

// The type must be the one used for the allocation, because the block size handed to the slab
// allocator comes from that type's class. Null is ignored.
void sgen_free_internal(void *addr, int type)
{
    if (!addr)
        return;
    g_assert(type >= 0 && type < INTERNAL_MEM_MAX);
    int index = fixed_type_allocator_indexes[type];
    g_assert(index >= 0 && index < NUM_ALLOCATORS);
    vorn_lock_free_free(addr, (uint32_t)allocator_block_sizes[index]);
}

void *sgen_alloc_internal_dynamic(size_t size, int type, bool)
{
    void *p;
    if (size > SGEN_INTERNAL_MAX_SLOT_SIZE) {
        // There is no memset on this path, so the zero fill has to come with the memory itself.
        p = sgen_alloc_os_memory(size, SGEN_ALLOC_ACTIVATE, nullptr, VORN_MEM_ACCOUNT_SGEN_INTERNAL);
        if (!p)
            sgen_assert_memory_alloc(nullptr, size, description_for_type(type));
    } else {
        p = vorn_lock_free_alloc(&allocators[index_for_size(size)]);
        if (!p)
            sgen_assert_memory_alloc(nullptr, size, description_for_type(type));
        // Only the requested bytes are cleared: a 100-byte request served from a 128-byte slot has
        // no promise about the last 28.
        memset(p, 0, size);
    }
    return check_aligned(p);
}

// The size decides both which allocator gets the memory back and which block size is used. 8184
// bytes return to a slab and 8185 to the operating system, so a wrong size can send memory to the
// wrong one.
void sgen_free_internal_dynamic(void *addr, size_t size, int)
{
    if (!addr)
        return;
    if (size > SGEN_INTERNAL_MAX_SLOT_SIZE)
        sgen_free_os_memory(addr, size, 0, VORN_MEM_ACCOUNT_SGEN_INTERNAL);
    else
        vorn_lock_free_free(addr, (uint32_t)block_size(size));
}

void sgen_dump_internal_mem_usage(FILE *) {}
