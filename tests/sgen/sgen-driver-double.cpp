// The collection driver's double: a real mutex as the GC lock, recorded collection requests,
// a pin queue held by the test, heap bounds, and the sweeping and write-barrier-root services
// of the Parts still to come.
#include "sgen/sgen-driver-double.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "sgen/sgen-client-thread.h"
#include "sgen/sgen-gray.h"
#include "sgen/sgen-internal.h"
#include "sgen/sgen-marksweep.h"
#include "sgen/sgen-nursery-allocator.h"
#include "utils/vorn-time.h"

namespace sgen_test {

static DriverState state;
DriverState &driver_state() { return state; }
void reset_driver_state() { state = DriverState(); }

void init_collector_basics()
{
    static bool done;
    if (done)
        return;
    done = true;
    // The thread layer gives threads the small ids their hazard pointers need; the internal
    // allocator's lock-free queues use them from every thread.
    vorn_thread_info_init(sizeof(SgenClientThreadInfo));
    vorn_thread_info_register_small_id();
    sgen_init_internal_allocator();
    sgen_register_fixed_internal_mem_type(INTERNAL_MEM_GRAY_QUEUE, sizeof(GrayQueueSection));
    sgen_init_nursery_allocator();
}

void register_test_thread() { vorn_thread_info_register_small_id(); }

} // namespace sgen_test

using sgen_test::state;

static std::recursive_mutex gc_mutex;
uint8_t world_is_stopped;
uint64_t sgen_total_promoted_size;
FILE *sgen_gc_debug_file;
int sgen_gc_debug_level;

void sgen_gc_lock(void) { gc_mutex.lock(); }
void sgen_gc_unlock(void) { gc_mutex.unlock(); }
void sgen_ensure_free_space(size_t, int) { ++state.ensure_free_space_calls; }
void sgen_perform_collection(size_t, int, const char *, bool, bool) { ++state.collections_performed; }
int sgen_get_current_collection_generation(void) { return state.current_generation; }
bool sgen_get_concurrent_collection_in_progress(void) { return state.concurrent_in_progress; }
bool sgen_nursery_canaries_enabled(void) { return state.canaries; }
int64_t sgen_timestamp(void) { return vorn_100ns_ticks(); }

void sgen_update_heap_boundaries(mword low, mword high)
{
    state.lowest_heap_address = std::min(state.lowest_heap_address, low);
    state.highest_heap_address = std::max(state.highest_heap_address, high);
}

void **sgen_pinning_get_entry(size_t index) { return state.pin_queue.data() + index; }

bool sgen_find_optimized_pin_queue_area(void *start, void *end, size_t *first_out, size_t *last_out)
{
    auto first = std::lower_bound(state.pin_queue.begin(), state.pin_queue.end(), start);
    auto last = std::lower_bound(state.pin_queue.begin(), state.pin_queue.end(), end);
    *first_out = (size_t)(first - state.pin_queue.begin());
    *last_out = (size_t)(last - state.pin_queue.begin());
    return *first_out != *last_out;
}

void sgen_env_var_error(const char *env_var, const char *fallback, const char *description_format, ...)
{
    fprintf(stderr, "Warning: In environment variable `%s': ", env_var);
    va_list args;
    va_start(args, description_format);
    vfprintf(stderr, description_format, args);
    va_end(args);
    if (fallback)
        fprintf(stderr, " - %s", fallback);
    fprintf(stderr, "\n");
}

volatile int32_t sweep_state;
SgenThreadPoolJob *volatile sweep_blocks_job;
bool compact_blocks;

bool sweep_block(MarkSweepBlock *block)
{
    ++state.blocks_swept;
    block->state = BLOCK_STATE_SWEPT;
    return true;
}

void sgen_wbroots_iterate_live_block_ranges(SgenBlockRangeCallback callback)
{
    for (auto &range : state.wbroot_ranges)
        callback(range.first, range.second);
}
