// The memory governor: when the next major collection is due, the optional heap limit, the
// accounting of every piece of operating-system memory the collector holds, the memory
// information the runtime reports, and the collection summaries of the GC trace, printed only
// after the world has restarted.
// Invariant: heap size means the major collector's sections times its section size plus the
// bytes of large objects in use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/memory/vorn-mmap.h"

enum SgenAllocFlags : uint32_t {
    SGEN_ALLOC_HEAP = 1,
    SGEN_ALLOC_ACTIVATE = 2,
};

enum SgenSpaceKind : int {
    SPACE_MAJOR,
    SPACE_LOS,
};

enum SgenLogKind : int32_t {
    SGEN_LOG_NURSERY,
    SGEN_LOG_MAJOR_SERIAL,
    SGEN_LOG_MAJOR_CONC_START,
    SGEN_LOG_MAJOR_CONC_FINISH,
    SGEN_LOG_MAJOR_SWEEP_FINISH,
};

struct SgenGCLogRecord {
    int32_t type;
    const char *reason;
    int32_t is_overflow;
    int64_t time;
    uint64_t promoted_size;
    uint64_t major_size;
    uint64_t major_size_in_use;
    uint64_t major_empty_size;
    uint64_t los_size;
    uint64_t los_size_in_use;
};

// The process memory-information record, in the order the runtime reads it.
struct SgenGCInfo {
    int64_t fragmented_bytes;
    int64_t heap_size_bytes;
    int64_t high_memory_load_threshold_bytes;
    int64_t memory_load_bytes;
    int64_t total_available_memory_bytes;
    int64_t total_committed_bytes;
    int64_t total_promoted_bytes;
    int64_t total_nursery_size_bytes;
    int64_t total_major_size_bytes;
    int64_t total_major_size_in_use_bytes;
    int64_t total_los_size_bytes;
    int64_t total_los_size_in_use_bytes;
};
extern SgenGCInfo sgen_gc_info;

constexpr double SGEN_DEFAULT_ALLOWANCE_HEAP_SIZE_RATIO = 0.33;
constexpr double SGEN_DEFAULT_ALLOWANCE_NURSERY_SIZE_RATIO = 4.0;
constexpr double SGEN_DEFAULT_GROWTH_WEIGHT = 1.33;
constexpr double SGEN_MEMORY_LOAD_FRACTION = 0.9;
constexpr size_t SGEN_MIN_MAX_HEAP_SIZE = 16 * 1024 * 1024;

void sgen_memgov_init(size_t max_heap, size_t soft_limit, bool debug_allowance, double allowance_ratio,
                      double save_target);
bool sgen_need_major_collection(size_t space_needed, bool *forced);
void sgen_memgov_calculate_minor_collection_allowance(void);
void sgen_memgov_minor_collection_start(void);
void sgen_memgov_minor_collection_end(const char *reason, bool is_overflow);
void sgen_memgov_major_collection_start(bool concurrent, const char *reason);
void sgen_memgov_major_pre_sweep(void);
void sgen_memgov_major_post_sweep(size_t used_slots_size);
void sgen_memgov_major_collection_end(bool forced, bool concurrent, const char *reason, bool is_overflow);
void sgen_memgov_collection_start(int generation);
void sgen_memgov_collection_end(int generation, int64_t stw_time);

bool sgen_memgov_try_alloc_space(size_t size, int space);
void sgen_memgov_release_space(size_t size, int space);

void *sgen_alloc_os_memory(size_t size, uint32_t flags, const char *assert_description, VornMemAccountType type);
void *sgen_alloc_os_memory_aligned(size_t size, size_t alignment, uint32_t flags, const char *assert_description,
                                   VornMemAccountType type);
void sgen_free_os_memory(void *addr, size_t size, uint32_t flags, VornMemAccountType type);
void sgen_assert_memory_alloc(void *ptr, size_t requested_size, const char *assert_description);

size_t sgen_gc_get_total_heap_allocation(void);
void sgen_add_log_entry(SgenGCLogRecord *record);

// Read-outs for the runtime and for tests.
size_t sgen_memgov_available_free_space(void);
size_t sgen_memgov_major_collection_trigger_size(void);
size_t sgen_memgov_max_heap_size(void);
size_t sgen_memgov_total_alloc_max(void);
