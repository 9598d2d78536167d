// The memory governor: major-collection trigger and allowance, heap limits, operating-system
// memory accounting, the memory-information record and the deferred GC trace lines.
// Counters change by compare-and-swap loops: mutators, the collector and the sweep thread
// reserve and release space at the same time.
#include "sgen/spaces/sgen-memory-governor.h"

#include <atomic>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "eglib/goutput.h"
#include "sgen/core/sgen-client.h"
#include "sgen/core/sgen-gc.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/core/sgen-log.h"
#include "sgen/spaces/sgen-los.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/core/sgen-pointer-queue.h"
#include "utils/diagnostics/vorn-counters.h"
#include "utils/diagnostics/vorn-logger.h"
#include "utils/locks/vorn-os-mutex.h"
#include "utils/os/vorn-time.h"

// The record is filled in stages: sgen_memgov_init sets the nursery size, available memory and
// load threshold, update_gc_info rewrites the heap sizes after each minor collection and each
// major sweep, and sgen_memgov_collection_end computes the memory load last. A reader between
// those points sees fields of different ages.
SgenGCInfo sgen_gc_info;

// SIZE_MAX stands for no limit: the subtraction from it in sgen_memgov_try_alloc_space then
// refuses only a request that would overflow the counter.
static size_t max_heap_size = SIZE_MAX;
static size_t soft_heap_limit = SIZE_MAX;
static double default_allowance_nursery_size_ratio = SGEN_DEFAULT_ALLOWANCE_NURSERY_SIZE_RATIO;
static bool debug_print_allowance;

// Space reserved against max_heap_size by sgen_memgov_try_alloc_space and given back by
// sgen_memgov_release_space. It is independent of total_alloc, which counts bytes obtained through
// the operating-system allocation functions below, so a caller that needs both must do both.
static std::atomic<size_t> allocated_heap;
static std::atomic<size_t> total_alloc;
static size_t total_alloc_max;

// Heap size above which sgen_need_major_collection asks for a major collection. It keeps the value
// of the previous cycle until the allowance is calculated again.
static size_t major_collection_trigger_size;
static size_t major_start_heap_size;
static size_t major_pre_sweep_heap_size;
// Set when a major collection starts and cleared once the new trigger is computed. It makes the
// calculation run once per major collection, however often sgen_need_major_collection asks for it.
static bool need_calculate_minor_collection_allowance;
static size_t last_collection_los_memory_usage;
// Value of the running counter sgen_total_allocated_major at the end of the last major collection.
// The counter's later growth is what has been allocated in the major heap since then.
static uint64_t total_allocated_major_end;
static size_t last_used_slots_size;
static uint64_t total_promoted_size_start;
static int64_t last_minor_start;
static int64_t last_major_start;

static vorn_mutex_t log_entries_mutex;
// Owns the queued records: new_log_record allocates them, sgen_add_log_entry appends them, and
// sgen_memgov_collection_end prints and frees them. Access goes through log_entries_mutex.
static SgenPointerQueue log_entries = {nullptr, 0, 0, INTERNAL_MEM_TEMPORARY};

static size_t section_size(void) { return sgen_major_collector.block_bytes; }

static size_t major_size(void)
{
    // The operation table may lack this entry, in which case the major heap counts as zero bytes;
    // empty_reserved_size treats its own entry the same way.
    return sgen_major_collector.get_num_major_sections ? sgen_major_collector.get_num_major_sections() * section_size()
                                                       : 0;
}

// The machine's physical memory, read from the system once: it does not change while the
// process runs, and asking again after every collection would put a system call into each
// restart of the world.
static uint64_t physical_ram_size(void)
{
    static const uint64_t size = vorn_determine_physical_ram_size();
    return size;
}

static size_t empty_reserved_size(void)
{
    return sgen_major_collector.get_num_empty_blocks ? sgen_major_collector.get_num_empty_blocks() * section_size() : 0;
}

// Counts whole major blocks, used or not, but only the in-use bytes of large objects.
// update_gc_info reports a different heap size, built from sgen_los_memory_usage_total.
static size_t get_heap_size(void) { return major_size() + sgen_los_memory_usage; }

static size_t minimum_allowance(void)
{
    // The smaller of a multiple of the nursery size and a fraction of the soft limit, so a low
    // soft limit also lowers the floor under the allowance.
    size_t by_nursery = (size_t)((double)sgen_nursery_size * default_allowance_nursery_size_ratio);
    size_t by_soft = (size_t)((double)soft_heap_limit * SGEN_DEFAULT_ALLOWANCE_HEAP_SIZE_RATIO);
    return by_nursery < by_soft ? by_nursery : by_soft;
}

void sgen_memgov_init(size_t max_heap, size_t soft_limit, bool debug_allowance, double allowance_ratio, double)
{
    // Zero means not configured and keeps the SIZE_MAX default. The limit has to be stored before
    // minimum_allowance reads it for the first trigger size below.
    if (soft_limit)
        soft_heap_limit = soft_limit;
    debug_print_allowance = debug_allowance;
    major_collection_trigger_size = minimum_allowance();

    vorn_counters_register("Memgov alloc", 0, (void *)&total_alloc);
    vorn_counters_register("Memgov max alloc", 0, (void *)&total_alloc_max);
    // The mutex and the fixed-size record type must exist before the first trace record, because
    // new_log_record allocates from that type and sgen_add_log_entry takes the lock.
    vorn_os_mutex_init_type(&log_entries_mutex, 0);
    sgen_register_fixed_internal_mem_type(INTERNAL_MEM_LOG_ENTRY, sizeof(SgenGCLogRecord));
    sgen_gc_info.total_nursery_size_bytes = (int64_t)sgen_nursery_size;

    // Without a configured maximum, the machine's physical memory is reported as available, while
    // max_heap_size stays at SIZE_MAX and so imposes no limit.
    if (max_heap == 0) {
        sgen_gc_info.total_available_memory_bytes = (int64_t)physical_ram_size();
        sgen_gc_info.high_memory_load_threshold_bytes =
            (int64_t)((double)sgen_gc_info.total_available_memory_bytes * SGEN_MEMORY_LOAD_FRACTION);
        return;
    }
    // The two corrections only raise the value, first to the soft limit and then to the fixed
    // minimum, so the result satisfies both. With a soft limit of 64 MB, a requested maximum of 40
    // MB becomes 64 MB before the second test.
    if (max_heap < soft_limit) {
        sgen_env_var_error("VORN_GC_PARAMS", "Setting to minimum.",
                           "`max-heap-size` must be at least as large as `soft-heap-limit`.");
        max_heap = soft_limit;
    }
    if (max_heap < SGEN_MIN_MAX_HEAP_SIZE) {
        sgen_env_var_error("VORN_GC_PARAMS", "Setting to minimum.",
                           "`max-heap-size` must be at least 4 times as large as `nursery size`.");
        max_heap = SGEN_MIN_MAX_HEAP_SIZE;
    }
    max_heap_size = max_heap;
    sgen_gc_info.total_available_memory_bytes = (int64_t)max_heap;
    sgen_gc_info.high_memory_load_threshold_bytes = (int64_t)((double)max_heap * SGEN_MEMORY_LOAD_FRACTION);
    if (allowance_ratio)
        default_allowance_nursery_size_ratio = allowance_ratio;
}

size_t sgen_memgov_available_free_space(void)
{
    size_t used = allocated_heap.load();
    // The comparison comes first because the subtraction is unsigned: a used size above the limit
    // would wrap to a huge amount of free space instead of giving 0.
    return used > max_heap_size ? 0 : max_heap_size - used;
}

size_t sgen_memgov_major_collection_trigger_size(void) { return major_collection_trigger_size; }
size_t sgen_memgov_max_heap_size(void) { return max_heap_size; }
size_t sgen_memgov_total_alloc_max(void) { return total_alloc_max; }

// Tells the caller whether a major collection is due and, through forced, whether the heap has
// passed the soft limit. It may also recompute the trigger size and release swept blocks, through
// sgen_memgov_calculate_minor_collection_allowance, so it is more than a query.
bool sgen_need_major_collection(size_t space_needed, bool *forced)
{
    *forced = false;
    // While a concurrent collection runs, both tests must pass: the heap is above the trigger, and
    // it has grown since the start of the collection by more than the allowance fraction of its
    // starting size. The trigger is not recalculated here.
    if (sgen_get_concurrent_collection_in_progress()) {
        size_t heap_size = get_heap_size();
        if (heap_size <= major_collection_trigger_size)
            return false;
        return (double)(heap_size - major_start_heap_size) >
               (double)major_start_heap_size * SGEN_DEFAULT_ALLOWANCE_HEAP_SIZE_RATIO;
    }
    // This test must stay ahead of the calculation below, which raises g_error on a heap that is
    // still being swept. Until the sweep is done the answer is no, even if space is short.
    if (sgen_major_collector.have_swept && !sgen_major_collector.have_swept())
        return false;
    // A request that does not fit under the hard limit needs a collection whatever the trigger
    // says; forced stays false on this path.
    if (space_needed > sgen_memgov_available_free_space())
        return true;
    sgen_memgov_calculate_minor_collection_allowance();
    size_t heap_size = get_heap_size();
    *forced = heap_size > soft_heap_limit;
    return heap_size > major_collection_trigger_size;
}

// The allowance shrinks by how much the heap grew during a concurrent mark, weighted by the
// fraction that survived; a serial collection has no growth and no decrease.
static size_t decreased_allowance(size_t allowance, size_t new_heap_size)
{
    // Example: a mark that starts at 60 MB and reaches 100 MB before the sweep, with 50 MB
    // surviving, has growth 40 MB and survival 0.5, so 20 MB times the growth weight is taken off.
    // The zero test on the next line avoids a division by zero, and the final comparison stops the
    // unsigned result from wrapping.
    float growth = (float)(uint64_t)(major_pre_sweep_heap_size - major_start_heap_size);
    float survival = major_pre_sweep_heap_size ? (float)new_heap_size / (float)major_pre_sweep_heap_size : 0.0f;
    size_t decrease = (size_t)((double)(survival * growth) * SGEN_DEFAULT_GROWTH_WEIGHT);
    return decrease > allowance ? 0 : allowance - decrease;
}

// Turns the result of the last sweep into the next trigger size: surviving bytes plus an allowance
// proportional to them, raised to the minimum, cut for concurrent growth and then fitted to the
// soft limit. It needs a fully swept heap, since the survivor count comes from the sweep.
void sgen_memgov_calculate_minor_collection_allowance(void)
{
    if (!need_calculate_minor_collection_allowance)
        return;
    if (sgen_major_collector.have_swept && !sgen_major_collector.have_swept())
        g_error("Can only calculate allowance if heap is swept");
    size_t survived = sgen_major_collector.get_bytes_survived_last_sweep
                          ? sgen_major_collector.get_bytes_survived_last_sweep()
                          : 0;
    // Large objects are taken as they stood at the end of the collection, not as they stand now,
    // so those allocated since then do not enlarge the surviving size.
    size_t new_heap_size = survived + last_collection_los_memory_usage;
    size_t min_allowance = minimum_allowance();
    size_t allowance = (size_t)((double)new_heap_size * SGEN_DEFAULT_ALLOWANCE_HEAP_SIZE_RATIO);
    if (allowance < min_allowance)
        allowance = min_allowance;
    // The minimum was applied before this step, so the decrease can take the allowance below it,
    // even to 0. The trigger then equals the surviving size and any growth beyond it makes a
    // collection due.
    allowance = decreased_allowance(allowance, new_heap_size);
    // Example with a soft limit of 100 MB and a minimum of 4 MB: 80 MB surviving with a 30 MB
    // allowance would pass the limit, so the allowance becomes 20 MB and the trigger 100 MB. With
    // 98 MB surviving only 2 MB remain, so the minimum wins and the trigger is 102 MB, above the
    // soft limit.
    if (new_heap_size + allowance > soft_heap_limit) {
        if (new_heap_size > soft_heap_limit)
            allowance = min_allowance;
        else
            allowance = soft_heap_limit - new_heap_size > min_allowance ? soft_heap_limit - new_heap_size
                                                                        : min_allowance;
    }
    // The argument is the number of blocks to keep in reserve, the same fraction of the current
    // block count as the allowance is of the heap.
    if (sgen_major_collector.free_swept_blocks)
        sgen_major_collector.free_swept_blocks(
            (size_t)((double)sgen_major_collector.get_num_major_sections() * SGEN_DEFAULT_ALLOWANCE_HEAP_SIZE_RATIO));
    major_collection_trigger_size = new_heap_size + allowance;
    need_calculate_minor_collection_allowance = false;
    if (debug_print_allowance) {
        sgen_debug_log(0, "Surviving sweep: %ld bytes (%ld major, %ld LOS)\n", (long)new_heap_size, (long)survived,
                  (long)last_collection_los_memory_usage);
        sgen_debug_log(0, "Allowance: %ld bytes\n", (long)allowance);
        sgen_debug_log(0, "Trigger size: %ld bytes\n", (long)major_collection_trigger_size);
    }
}

static bool trace_on(void) { return vorn_trace_is_traced(G_LOG_LEVEL_INFO, VORN_TRACE_GC); }

// Fills only the fields common to all record types; the caller adds those that print_log_record
// reads for the given type. The reason is kept as a pointer, so the string must stay valid until
// the record is printed.
static SgenGCLogRecord *new_log_record(int32_t type, const char *reason, bool overflow)
{
    SgenGCLogRecord *record = (SgenGCLogRecord *)sgen_alloc_internal(INTERNAL_MEM_LOG_ENTRY);
    record->type = type;
    record->reason = reason;
    record->is_overflow = overflow;
    return record;
}

void sgen_memgov_minor_collection_start(void)
{
    // sgen_total_promoted_size is a running total, so its value is saved here and subtracted at
    // the end to get what this collection alone promoted.
    total_promoted_size_start = sgen_total_promoted_size;
    last_minor_start = vorn_100ns_ticks();
}

// The memory-information record after a collection, given the major bytes in use.
static void update_gc_info(uint64_t major_in_use)
{
    size_t major = major_size();
    int64_t heap = (int64_t)(major + sgen_los_memory_usage_total);
    int64_t committed = (int64_t)(major_in_use + sgen_los_memory_usage);
    sgen_gc_info.heap_size_bytes = heap;
    sgen_gc_info.total_committed_bytes = committed;
    // Example: 64 MB of blocks and 16 MB of large-object space make a heap of 80 MB; with 50 MB
    // and 12 MB of them in use, 62 MB counts as committed and 18 MB as fragmented.
    sgen_gc_info.fragmented_bytes = heap - committed;
    sgen_gc_info.total_major_size_bytes = (int64_t)major;
    sgen_gc_info.total_major_size_in_use_bytes = (int64_t)major_in_use;
    sgen_gc_info.total_los_size_bytes = (int64_t)sgen_los_memory_usage_total;
    sgen_gc_info.total_los_size_in_use_bytes = (int64_t)sgen_los_memory_usage;
}

void sgen_memgov_minor_collection_end(const char *reason, bool is_overflow)
{
    // Slots in use at the last sweep plus what was allocated in the major heap since the last
    // major collection ended. With 10 MB in use then, and the counter gone from 47 MB to 50 MB,
    // the result is 13 MB. Objects that died since are still counted until the next sweep.
    uint64_t major_in_use = last_used_slots_size + sgen_total_allocated_major - total_allocated_major_end;
    update_gc_info(major_in_use);
    sgen_gc_info.total_promoted_bytes = (int64_t)(sgen_total_promoted_size - total_promoted_size_start);
    if (!trace_on())
        return;
    SgenGCLogRecord *record = new_log_record(SGEN_LOG_NURSERY, reason, is_overflow);
    record->time = vorn_100ns_ticks() - last_minor_start;
    record->promoted_size = sgen_total_promoted_size - total_promoted_size_start;
    record->major_size = major_size();
    record->major_size_in_use = major_in_use;
    record->major_empty_size = empty_reserved_size();
    record->los_size = sgen_los_memory_usage_total;
    record->los_size_in_use = sgen_los_memory_usage;
    sgen_add_log_entry(record);
}

void sgen_memgov_major_collection_start(bool concurrent, const char *reason)
{
    // From here on the old trigger is out of date; the next calculation, after the sweep, replaces
    // it.
    need_calculate_minor_collection_allowance = true;
    major_start_heap_size = get_heap_size();
    if (debug_print_allowance)
        sgen_debug_log(0, "Starting collection with heap size %ld bytes\n", (long)major_start_heap_size);
    // Only a concurrent collection gets a start record. A serial one is described by the single
    // record made at its end.
    if (concurrent && trace_on())
        sgen_add_log_entry(new_log_record(SGEN_LOG_MAJOR_CONC_START, reason, false));
    last_major_start = vorn_100ns_ticks();
}

void sgen_memgov_major_pre_sweep(void)
{
    // A serial collection reuses its starting size, which makes the growth in decreased_allowance
    // exactly 0. For a concurrent one the heap is measured again, because allocation went on
    // during the mark.
    major_pre_sweep_heap_size =
        sgen_get_concurrent_collection_in_progress() ? get_heap_size() : major_start_heap_size;
}

void sgen_memgov_major_post_sweep(size_t used_slots_size)
{
    uint64_t major_in_use = sgen_total_allocated_major + used_slots_size - total_allocated_major_end;
    update_gc_info(major_in_use);
    if (trace_on()) {
        SgenGCLogRecord *record = new_log_record(SGEN_LOG_MAJOR_SWEEP_FINISH, nullptr, false);
        record->major_size = major_size();
        record->major_size_in_use = major_in_use;
        record->major_empty_size = empty_reserved_size();
        sgen_add_log_entry(record);
    }
    // Becomes the base from which later minor collections estimate the major bytes in use.
    last_used_slots_size = used_slots_size;
}

void sgen_memgov_major_collection_end(bool forced, bool concurrent, const char *reason, bool is_overflow)
{
    if (trace_on()) {
        SgenGCLogRecord *record =
            new_log_record(concurrent ? SGEN_LOG_MAJOR_CONC_FINISH : SGEN_LOG_MAJOR_SERIAL, reason, is_overflow);
        record->time = vorn_100ns_ticks() - last_major_start;
        record->los_size = sgen_los_memory_usage_total;
        record->los_size_in_use = sgen_los_memory_usage;
        sgen_add_log_entry(record);
    }
    // Both snapshots must be taken before the forced branch, because the allowance calculation
    // there already reads the large-object figure.
    last_collection_los_memory_usage = sgen_los_memory_usage;
    total_allocated_major_end = sgen_total_allocated_major;
    if (forced) {
        // A forced collection sets the new trigger at once instead of at the next query. The sweep
        // checks are completed first, since the calculation raises g_error if the heap does not
        // count as swept.
        if (sgen_major_collector.finish_sweep_checking)
            sgen_major_collector.finish_sweep_checking();
        sgen_memgov_calculate_minor_collection_allowance();
    }
}

void sgen_memgov_collection_start(int) {}

static void print_log_record(const SgenGCLogRecord *record, int generation)
{
    char timing[64] = "";
    // Times are in units of 100 ns, so 10000 of them make a millisecond: 25000 prints as 2.50ms.
    // For an overflow record the pause text stays empty.
    if (!record->is_overflow)
        snprintf(timing, sizeof(timing), "stw %.2fms", (double)((float)record->time / 10000.0f));
    const char *overflow = record->is_overflow ? "_OVERFLOW" : "";
    const char *reason = record->reason ? record->reason : "";
    double ms = (double)record->time / 10000.0;
    switch (record->type) {
    // The pause time is printed only when the whole collection was a nursery one. A nursery record
    // printed at the end of a major collection leaves it out.
    case SGEN_LOG_NURSERY:
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_GC,
                   "GC_MINOR%s: (%s) time %.2fms, %s promoted %luK major size: %luK in use: %luK empty reserved: "
                   "%luK los size: %luK in use: %luK",
                   overflow, reason, ms, generation == GENERATION_NURSERY ? timing : "",
                   (unsigned long)(record->promoted_size / 1024), (unsigned long)(record->major_size / 1024),
                   (unsigned long)(record->major_size_in_use / 1024), (unsigned long)(record->major_empty_size / 1024),
                   (unsigned long)(record->los_size / 1024), (unsigned long)(record->los_size_in_use / 1024));
        break;
    case SGEN_LOG_MAJOR_SERIAL:
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_GC, "GC_MAJOR%s: (%s) time %.2fms, %s los size: %luK in use: %luK",
                   overflow, reason, ms, timing, (unsigned long)(record->los_size / 1024),
                   (unsigned long)(record->los_size_in_use / 1024));
        break;
    case SGEN_LOG_MAJOR_CONC_START:
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_GC, "GC_MAJOR_CONCURRENT_START: (%s)", reason);
        break;
    case SGEN_LOG_MAJOR_CONC_FINISH:
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_GC,
                   "GC_MAJOR_CONCURRENT_FINISH: (%s) time %.2fms, %s los size: %luK in use: %luK", reason, ms, timing,
                   (unsigned long)(record->los_size / 1024), (unsigned long)(record->los_size_in_use / 1024));
        break;
    case SGEN_LOG_MAJOR_SWEEP_FINISH:
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_GC, "GC_MAJOR_SWEEP: major size: %luK in use: %luK empty reserved: %luK",
                   (unsigned long)(record->major_size / 1024), (unsigned long)(record->major_size_in_use / 1024),
                   (unsigned long)(record->major_empty_size / 1024));
        break;
    default:
        g_error("Invalid log entry type");
    }
}

// Ends a collection once the threads run again: prints and frees the records queued meanwhile, in
// the order they were added, then refreshes the memory load.
void sgen_memgov_collection_end(int generation, int64_t)
{
    if (trace_on()) {
        // Records are queued during the pause because printing can need a lock, such as that of an
        // output stream, which a stopped thread may hold.
        if (world_is_stopped)
            g_error("We can't log if the world is stopped");
        vorn_os_mutex_lock(&log_entries_mutex);
        for (size_t i = 0; i < log_entries.next_slot; ++i) {
            SgenGCLogRecord *record = (SgenGCLogRecord *)log_entries.data[i];
            print_log_record(record, generation);
            sgen_free_internal(record, INTERNAL_MEM_LOG_ENTRY);
        }
        // The queue still points at the records just freed, so it is emptied before the lock is
        // released; otherwise another thread could append behind dangling entries.
        sgen_pointer_queue_clear(&log_entries);
        vorn_os_mutex_unlock(&log_entries_mutex);
    }
    uint64_t ram = physical_ram_size();
    if (ram) {
        double total = (double)sgen_gc_info.total_available_memory_bytes;
        double available = (double)vorn_determine_physical_ram_available_size();
        // Scales the machine's free memory to the heap's available total. With a 4 GB limit on a
        // 16 GB machine that has 8 GB free, the load is 4 - 8 * 4 / 16 = 2 GB. Without a limit it
        // is simply the physical memory in use.
        sgen_gc_info.memory_load_bytes = (int64_t)(total - available * total / (double)ram);
    } else {
        sgen_gc_info.memory_load_bytes = 0;
    }
}

// Takes over the record: the caller must not use or free it afterwards, since printing at the end
// of the collection releases it.
void sgen_add_log_entry(SgenGCLogRecord *record)
{
    vorn_os_mutex_lock(&log_entries_mutex);
    sgen_pointer_queue_add(&log_entries, record);
    vorn_os_mutex_unlock(&log_entries_mutex);
}

// The limit test and the addition are one compare-and-swap, so reservations made at the same
// time by mutators, the collecting thread and workers never pass max_heap_size together. A
// refusal is reported to every caller alike: a worker's promotion or evacuation then leaves the
// object where it is, as the collecting thread's does.
bool sgen_memgov_try_alloc_space(size_t size, int)
{
    size_t used = allocated_heap.load();
    do {
        // Comparing the remaining room with size avoids computing used + size, which could
        // overflow. With a limit of 100, 90 used and a request of 20, the room of 10 is too small
        // and nothing is reserved. A failed exchange reloads used, so the test runs again on the
        // fresh value.
        if (used > max_heap_size || max_heap_size - used < size)
            return false;
    } while (!allocated_heap.compare_exchange_weak(used, used + size));
    // Passes on the total this reservation produced; reading the counter again could pick up
    // another thread's change.
    sgen_client_total_allocated_heap_changed(used + size);
    return true;
}

// The size must match an earlier successful reservation. The counter is unsigned and unchecked
// here, so releasing more than is reserved would wrap it and make later reservations fail.
void sgen_memgov_release_space(size_t size, int) { allocated_heap.fetch_sub(size); }

static void account_alloc(size_t size)
{
    size_t now = total_alloc.fetch_add(size) + size;
    if (now > total_alloc_max)
        total_alloc_max = now;
}

// Common end of both allocation functions. On failure the description decides: with one,
// sgen_assert_memory_alloc ends the process; without one, the caller receives null and nothing is
// counted.
static void *checked_os_memory(void *ptr, size_t size, const char *assert_description)
{
    if (!ptr) {
        sgen_assert_memory_alloc(ptr, size, assert_description);
        return nullptr;
    }
    account_alloc(size);
    return ptr;
}

static uint32_t prot_flags(uint32_t flags)
{
    g_assert(!(flags & ~(SGEN_ALLOC_HEAP | SGEN_ALLOC_ACTIVATE)));
    // Without SGEN_ALLOC_ACTIVATE the address range is obtained with no access rights, so touching
    // it faults until its protection is changed.
    return (flags & SGEN_ALLOC_ACTIVATE) ? (VORN_MMAP_READ | VORN_MMAP_WRITE) : VORN_MMAP_NONE;
}

void *sgen_alloc_os_memory(size_t size, uint32_t flags, const char *assert_description, VornMemAccountType type)
{
    void *ptr = vorn_valloc(nullptr, size, prot_flags(flags), type);
    return checked_os_memory(ptr, size, assert_description);
}

void *sgen_alloc_os_memory_aligned(size_t size, size_t alignment, uint32_t flags, const char *assert_description,
                                   VornMemAccountType type)
{
    void *ptr = vorn_valloc_aligned(size, alignment, prot_flags(flags), type);
    return checked_os_memory(ptr, size, assert_description);
}

void sgen_free_os_memory(void *addr, size_t size, uint32_t flags, VornMemAccountType type)
{
    // SGEN_ALLOC_ACTIVATE is meaningful only when allocating, so passing the allocation flags
    // unchanged trips this assertion.
    g_assert(!(flags & ~SGEN_ALLOC_HEAP));
    vorn_vfree(addr, size, type);
    // The size must be the one given at allocation, or total_alloc drifts away from the memory
    // really held.
    size_t now = total_alloc.fetch_sub(size) - size;
    if (now > total_alloc_max)
        total_alloc_max = now;
}

void sgen_assert_memory_alloc(void *ptr, size_t requested_size, const char *assert_description)
{
    // A null description marks an allocation whose failure the caller handles itself.
    if (ptr || !assert_description)
        return;
    fprintf(stderr, "Error: Garbage collector could not allocate %zuu bytes of memory for %s.\n", requested_size,
            assert_description);
    // The caller may be a collection holding the collector's lock with the world stopped: exit
    // handlers (a thread detaching takes that lock) would wait for it forever. Output is flushed
    // and the process ends at once.
    fflush(nullptr);
    _exit(1);
}

size_t sgen_gc_get_total_heap_allocation(void) { return total_alloc.load(); }
