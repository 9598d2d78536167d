// The collector's internal allocator: its bookkeeping lives outside the managed heap in
// zero-filled memory of named internal memory types. Requests up to 8184 bytes come from 29
// slab classes over the lock-free slab allocator; larger dynamic requests go to the operating
// system through the memory governor.
// Invariant: the block size of a class is a function of the requested size alone, so a dynamic
// free recomputes it from the size the caller passes (which must be the allocation's size).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

enum SgenInternalMemType : int {
    INTERNAL_MEM_PIN_QUEUE,
    INTERNAL_MEM_FRAGMENT,
    INTERNAL_MEM_SECTION,
    INTERNAL_MEM_SCAN_STARTS,
    INTERNAL_MEM_FIN_TABLE,
    INTERNAL_MEM_FINALIZE_ENTRY,
    INTERNAL_MEM_FINALIZE_READY,
    INTERNAL_MEM_DISLINK_TABLE,
    INTERNAL_MEM_DISLINK,
    INTERNAL_MEM_ROOTS_TABLE,
    INTERNAL_MEM_ROOT_RECORD,
    INTERNAL_MEM_STATISTICS,
    INTERNAL_MEM_STAT_PINNED_CLASS,
    INTERNAL_MEM_STAT_REMSET_CLASS,
    INTERNAL_MEM_STAT_GCHANDLE_CLASS,
    INTERNAL_MEM_GRAY_QUEUE,
    INTERNAL_MEM_MS_TABLES,
    INTERNAL_MEM_MS_BLOCK_INFO,
    INTERNAL_MEM_MS_BLOCK_INFO_SORT,
    INTERNAL_MEM_WORKER_DATA,
    INTERNAL_MEM_THREAD_POOL_JOB,
    INTERNAL_MEM_BRIDGE_DATA,
    INTERNAL_MEM_OLD_BRIDGE_HASH_TABLE,
    INTERNAL_MEM_OLD_BRIDGE_HASH_TABLE_ENTRY,
    INTERNAL_MEM_BRIDGE_ALIVE_HASH_TABLE,
    INTERNAL_MEM_BRIDGE_ALIVE_HASH_TABLE_ENTRY,
    INTERNAL_MEM_TARJAN_BRIDGE_HASH_TABLE,
    INTERNAL_MEM_TARJAN_BRIDGE_HASH_TABLE_ENTRY,
    INTERNAL_MEM_TARJAN_OBJ_BUCKET,
    INTERNAL_MEM_BRIDGE_DEBUG,
    INTERNAL_MEM_TOGGLEREF_DATA,
    INTERNAL_MEM_CARDTABLE_MOD_UNION,
    INTERNAL_MEM_BINARY_PROTOCOL,
    INTERNAL_MEM_TEMPORARY,
    INTERNAL_MEM_LOG_ENTRY,
    INTERNAL_MEM_COMPLEX_DESCRIPTORS,
    INTERNAL_MEM_FIRST_CLIENT,
    INTERNAL_MEM_EPHEMERON_LINK = INTERNAL_MEM_FIRST_CLIENT,
    INTERNAL_MEM_MOVED_OBJECT,
    INTERNAL_MEM_MAX
};
static_assert(INTERNAL_MEM_MAX == 38);

constexpr int NUM_ALLOCATORS = 29;
constexpr size_t SGEN_INTERNAL_MAX_SLOT_SIZE = 8184;
// Slabs never grow past this many bytes.
constexpr size_t SGEN_INTERNAL_MAX_BLOCK_SIZE = 16384;

extern const int allocator_sizes[NUM_ALLOCATORS];

void sgen_init_internal_allocator(void);
// The same with a given machine page size (the geometry's only input).
void sgen_init_internal_allocator_with_page_size(size_t page_size);
// The slab size that serves slots of a size, for a page size.
size_t sgen_internal_block_size(size_t slot_size, size_t page_size);
int sgen_internal_allocator_block_size_of_class(int index);

void sgen_register_fixed_internal_mem_type(int type, size_t size);
void *sgen_alloc_internal(int type);
void sgen_free_internal(void *addr, int type);
void *sgen_alloc_internal_dynamic(size_t size, int type, bool assert_on_failure);
void sgen_free_internal_dynamic(void *addr, size_t size, int type);

const char *description_for_type(int type);
int index_for_size(size_t size);
void sgen_dump_internal_mem_usage(FILE *heap_dump_file);
