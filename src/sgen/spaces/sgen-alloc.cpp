// Object allocation: the lock-free buffer path, the complete path under the GC lock (which may
// collect), degraded, pinned and mature allocation and the byte totals.
// Invariant: only the owning thread writes its buffer fields, except sgen_clear_tlabs, which
// runs with the world stopped; the lock-free path runs inside the thread's critical region so
// a stop never catches a thread halfway through a buffer update.
#include "sgen/spaces/sgen-alloc.h"

#include <algorithm>
#include <cstring>

#include "eglib/glib.h"
#include "sgen/core/sgen-client-thread.h"
#include "sgen/core/sgen-client.h"
#include "sgen/core/sgen-descriptor.h"
#include "sgen/spaces/sgen-los.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-memory-governor.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/collection/sgen-stw.h"
#include "utils/lock-free/vorn-linked-list-set.h"

// Allocates by bumping a pointer through a nursery buffer owned by the thread, and falls back in
// steps. sgen_alloc_obj first tries without the lock; a NULL there means "retry under the GC
// lock", where sgen_alloc_obj_nolock may collect and finally turn to the major heap. Large objects
// bypass the nursery. Each thread's total_bytes_allocated excludes the used part of its current
// buffer, tlab_next - tlab_start, until set_buffer or sgen_clear_tlabs folds it in, so whoever
// reads a live total must add that part.
int32_t sgen_tlab_size = SGEN_TLAB_SIZE;
// Both flag and byte count: zero means normal allocation, and alloc_degraded adds the size of each
// object it places while the mode is on.
volatile mword sgen_degraded_mode;
int sgen_has_per_allocation_action;
int sgen_collect_before_allocs;
int sgen_verify_before_allocs;

// Separate counts for the two entry points: an object that misses the lock-free path is counted
// once in each.
static int32_t alloc_count;
static int32_t alloc_count_nolock;
static uint64_t bytes_allocated_attached;
static uint64_t bytes_allocated_detached;

constexpr size_t WASTE_LIMIT = SGEN_MAX_NURSERY_WASTE;
// The largest size that can be rounded up without wrapping. With an alignment of 8 it is SIZE_MAX
// - 7, which rounds to itself; one byte more would wrap to 0.
constexpr size_t MAX_ALIGNABLE_SIZE = SIZE_MAX - (SGEN_ALLOC_ALIGN - 1);

static SgenClientThreadInfo *current_thread(void)
{
    SgenClientThreadInfo *info = sgen_thread_info_current();
    g_assert(info);
    return info;
}

static void add_to_thread_total(size_t bytes) { current_thread()->total_bytes_allocated += bytes; }

// The canary switch read in place: the fast path looks at it on every allocation.
static bool canaries_on(void) { return enable_nursery_canaries; }

// The canary is added before rounding, so it always lies inside the reserved range: with an 8-byte
// canary and 8-byte alignment, 20 bytes become 28 and then 32.
static size_t nursery_request_size(size_t size) { return sgen_align_up(canaries_on() ? size + CANARY_SIZE : size); }

static void write_canary(char *p, size_t size)
{
    if (canaries_on())
        memcpy(p + size, CANARY_STRING, CANARY_SIZE);
}

static GCObject *finish(GCVTable *vtable, void *p)
{
    *(GCVTable **)p = vtable;
    return (GCObject *)p;
}

// The first word must still be zero, which catches a range handed out without clearing. The canary
// goes behind the object's own size bytes, so it does not disturb that test.
static GCObject *finish_fresh(GCVTable *vtable, char *p, size_t size)
{
    write_canary(p, size);
    g_assertf(*(void **)p == NULL, "%s", "*p == NULL");
    return finish(vtable, p);
}

// The rest of the buffer from p, as the signed 32-bit count the waste test reads.
static int32_t buffer_rest(SgenClientThreadInfo *info, char *p) { return (int32_t)(info->tlab_real_end - p); }

static void set_buffer(SgenClientThreadInfo *info, char *start, size_t size)
{
    // Must come before the pointers change, or the bytes used in the old buffer would be lost from
    // the total.
    info->total_bytes_allocated += (size_t)(info->tlab_next - info->tlab_start);
    info->tlab_start = start;
    info->tlab_next = start;
    info->tlab_real_end = start + size;
    // The temporary end makes the bump path stop at about every chunk to record a scan start. In a
    // buffer three chunks long it begins one chunk in.
    info->tlab_temp_end = start + std::min(size, (size_t)SGEN_SCAN_START_CHUNK);
}

void zero_tlab_if_necessary(void *start, size_t size)
{
    // Under CLEAR_AT_GC the memory is expected to be zero already except for a filler array's
    // header, so the client clears just that; under other policies the whole range is cleared
    // here.
    if (sgen_get_nursery_clear_policy() != CLEAR_AT_GC)
        memset(start, 0, size);
    else
        sgen_client().zero_array_fill_header(start, size);
}

void sgen_init_allocator(void) {}

void sgen_alloc_reset_counters(void)
{
    alloc_count = 0;
    alloc_count_nolock = 0;
}

static GCObject *try_alloc_for(SgenClientThreadInfo *info, GCVTable *vtable, size_t size);

static void collect_for_debugging(void)
{
    if (sgen_nursery_section)
        sgen_perform_collection(0, GENERATION_NURSERY, "collect-before-alloc-triggered", true, true);
}

// Runs before the critical region is entered and takes the GC lock itself. With an interval of 4
// it acts on the 4th, 8th and 12th call; if both options are set, one call can verify and then
// collect.
static void per_allocation_action(void)
{
    int32_t n = __atomic_add_fetch(&alloc_count, 1, __ATOMIC_SEQ_CST);
    if (sgen_verify_before_allocs && n % sgen_verify_before_allocs == 0) {
        sgen_gc_lock();
        sgen_check_whole_heap_stw();
        sgen_gc_unlock();
    }
    if (sgen_collect_before_allocs && n % sgen_collect_before_allocs == 0 && sgen_nursery_section) {
        sgen_gc_lock();
        collect_for_debugging();
        sgen_gc_unlock();
    }
}

GCObject *sgen_alloc_obj(GCVTable *vtable, size_t size)
{
    if (size > MAX_ALIGNABLE_SIZE)
        return NULL;
    if (sgen_has_per_allocation_action)
        per_allocation_action();
    SgenClientThreadInfo *info = current_thread();
    sgen_enter_critical_region(info);
    GCObject *obj = try_alloc_for(info, vtable, size);
    // Left before waiting for the lock: a thread blocked inside the region would hold up a lock
    // holder that is trying to stop the world.
    sgen_exit_critical_region(info);
    if (obj)
        return obj;
    sgen_gc_lock();
    obj = sgen_alloc_obj_nolock(vtable, size);
    sgen_gc_unlock();
    return obj;
}

// A buffer-sized or larger request taken straight from the fragments, the buffer kept.
static char *try_alloc_direct(size_t real_size)
{
    char *p = (char *)sgen_nursery_alloc(real_size);
    if (!p)
        return NULL;
    add_to_thread_total(real_size);
    zero_tlab_if_necessary(p, real_size);
    return p;
}

static GCObject *try_alloc_for(SgenClientThreadInfo *info, GCVTable *vtable, size_t size)
{
    if (size > SGEN_MAX_SMALL_OBJ_SIZE)
        return NULL;
    // From here on two sizes matter: real_size is the space to reserve, while size places the
    // canary.
    size_t real_size = nursery_request_size(size);
    char *p;
    if (real_size > (size_t)sgen_tlab_size) {
        p = (char *)sgen_nursery_alloc(real_size);
        if (!p)
            return NULL;
        add_to_thread_total(real_size);
        sgen_set_nursery_scan_start(p);
        zero_tlab_if_necessary(p, real_size);
        return finish_fresh(vtable, p, size);
    }
    p = info->tlab_next;
    // A thread that has no buffer yet (all three ends null) has no room in it.
    if (p && real_size < (size_t)(info->tlab_real_end - p)) {
        // An exact fit is refused by the strict test above. When the new end reaches the temporary
        // end, the place where the next object will begin is recorded: with chunk C and a buffer
        // at 0, an object ending at C+64 records C+64 and moves the temporary end to 2C+64, capped
        // at the real end.
        char *end = p + real_size;
        info->tlab_next = end;
        if (end >= info->tlab_temp_end) {
            sgen_set_nursery_scan_start(end);
            info->tlab_temp_end = std::min(info->tlab_real_end, end + SGEN_SCAN_START_CHUNK);
        }
        return finish_fresh(vtable, p, size);
    }
    // For a thread without a buffer both pointers are null, so the rest is 0 and it goes on to
    // fetch its first one.
    int32_t rest = buffer_rest(info, p);
    // Too much room is left to throw away, so this object gets its own range and the buffer stays
    // for smaller ones.
    if (rest > (int32_t)WASTE_LIMIT) {
        p = try_alloc_direct(real_size);
        return p ? finish_fresh(vtable, p, size) : NULL;
    }
    sgen_nursery_retire_region(p, rest);
    size_t got = 0;
    // Asks for a full buffer but passes the object's size as the least it can use. The length that
    // comes back in got may differ from sgen_tlab_size, and the buffer's end is set from it.
    char *range = (char *)sgen_nursery_alloc_range(sgen_tlab_size, real_size, &got);
    if (!range)
        return NULL;
    set_buffer(info, range, got);
    info->tlab_next = range + real_size;
    sgen_set_nursery_scan_start(range);
    zero_tlab_if_necessary(range, got);
    return finish_fresh(vtable, range, size);
}

GCObject *sgen_try_alloc_obj_nolock(GCVTable *vtable, size_t size)
{
    return try_alloc_for(current_thread(), vtable, size);
}

static GCObject *alloc_degraded(GCVTable *vtable, size_t size, bool for_failure)
{
    add_to_thread_total(size);
    // A failure means the nursery could not serve the request even after a collection, so a major
    // collection is run if one is due. The other case is degraded mode already in force: it warns,
    // counts the bytes and makes room in the old generation.
    if (for_failure) {
        bool forced = false;
        if (sgen_need_major_collection(size, &forced))
            sgen_perform_collection(size, GENERATION_OLD, "mature allocation failure", forced, true);
    } else {
        sgen_client().degraded_allocation();
        mword old;
        do
            old = sgen_degraded_mode;
        while (!__atomic_compare_exchange_n(&sgen_degraded_mode, &old, old + size, false, __ATOMIC_SEQ_CST,
                                            __ATOMIC_SEQ_CST));
        sgen_ensure_free_space(size, GENERATION_OLD);
    }
    return sgen_major_collector.alloc_degraded(vtable, size);
}

static void per_allocation_action_nolock(void)
{
    int32_t n = __atomic_add_fetch(&alloc_count_nolock, 1, __ATOMIC_SEQ_CST);
    // Unlike the lock-free entry's action, collecting takes precedence here: with both options
    // set, no verification runs on this path.
    if (sgen_collect_before_allocs) {
        if (n % sgen_collect_before_allocs == 0)
            collect_for_debugging();
    } else if (sgen_verify_before_allocs && n % sgen_verify_before_allocs == 0) {
        sgen_check_whole_heap_stw();
    }
}

// A direct nursery range for an object that does not fit the buffer, collecting once when the
// nursery is full; the major heap takes it when that does not help.
static GCObject *alloc_direct_or_collect(GCVTable *vtable, size_t size, size_t real_size)
{
    char *p = (char *)sgen_nursery_alloc(real_size);
    if (!p) {
        // One attempt at making room. If that leaves degraded mode on, or the nursery still has no
        // range, the object goes to the major heap.
        sgen_ensure_free_space(size, GENERATION_NURSERY);
        if (sgen_degraded_mode)
            return alloc_degraded(vtable, real_size, true);
        p = (char *)sgen_nursery_alloc(real_size);
        if (!p)
            return alloc_degraded(vtable, real_size, true);
    }
    add_to_thread_total(real_size);
    zero_tlab_if_necessary(p, real_size);
    write_canary(p, size);
    return finish(vtable, p);
}

static GCObject *alloc_new_buffer_or_collect(SgenClientThreadInfo *info, GCVTable *vtable, size_t size,
                                             size_t real_size)
{
    char *p = info->tlab_next;
    // Done while p still names the old rest: a collection further down may clear the thread's
    // buffer pointers.
    sgen_nursery_retire_region(p, buffer_rest(info, p));
    size_t got = 0;
    char *range = (char *)sgen_nursery_alloc_range(sgen_tlab_size, real_size, &got);
    if (!range) {
        // Asks for room for a whole buffer, not just this object, since a buffer is what the retry
        // below wants.
        sgen_ensure_free_space(sgen_tlab_size, GENERATION_NURSERY);
        if (sgen_degraded_mode)
            return alloc_degraded(vtable, real_size, true);
        range = (char *)sgen_nursery_alloc_range(sgen_tlab_size, real_size, &got);
        if (!range)
            return alloc_degraded(vtable, real_size, true);
    }
    set_buffer(info, range, got);
    zero_tlab_if_necessary(range, got);
    // Read again because set_buffer has moved tlab_next to the start of the new range.
    p = info->tlab_next;
    info->tlab_next = p + real_size;
    sgen_set_nursery_scan_start(p);
    write_canary(p, size);
    return finish(vtable, p);
}

// The caller must hold the GC lock, since this path may collect.
GCObject *sgen_alloc_obj_nolock(GCVTable *vtable, size_t size)
{
    if (size > MAX_ALIGNABLE_SIZE)
        return NULL;
    if (sgen_has_per_allocation_action)
        per_allocation_action_nolock();
    if (size > SGEN_MAX_SMALL_OBJ_SIZE) {
        GCObject *obj = sgen_los_alloc_large_inner(vtable, sgen_align_up(size));
        if (obj)
            add_to_thread_total(nursery_request_size(size));
        return obj;
    }
    size_t real_size = nursery_request_size(size);
    SgenClientThreadInfo *info = current_thread();
    char *p = info->tlab_next;
    char *end = p + real_size;
    // Advanced on trial. If neither test below passes, the old value is put back, as otherwise the
    // unused bytes would count as allocated. A thread without a buffer fails both tests, its ends
    // being null.
    info->tlab_next = end;
    if (end < info->tlab_temp_end)
        return finish_fresh(vtable, p, size);
    if (end < info->tlab_real_end) {
        // Records this object's own start, where the lock-free path records its end; both are
        // places where an object begins.
        sgen_set_nursery_scan_start(p);
        info->tlab_temp_end = std::min(info->tlab_real_end, end + SGEN_SCAN_START_CHUNK);
        write_canary(p, size);
        return finish(vtable, p);
    }
    info->tlab_next = p;
    // Degraded allocation goes on until the bytes counted reach the nursery's size. With a 4 MB
    // nursery, 3 MB counted still sends the object to the major heap, while 4 MB lets it try the
    // nursery again.
    if (sgen_degraded_mode && sgen_degraded_mode < sgen_nursery_size)
        return alloc_degraded(vtable, real_size, false);
    if (real_size > (size_t)sgen_tlab_size || buffer_rest(info, p) > (int32_t)WASTE_LIMIT)
        return alloc_direct_or_collect(vtable, size, real_size);
    return alloc_new_buffer_or_collect(info, vtable, size, real_size);
}

GCObject *sgen_alloc_obj_pinned(GCVTable *vtable, size_t size)
{
    if (size > MAX_ALIGNABLE_SIZE)
        return NULL;
    // The rounded size decides the route, so a size just under the small-object limit that rounds
    // past it is treated as large.
    size_t aligned = sgen_align_up(size);
    sgen_gc_lock();
    GCObject *obj;
    if (aligned > SGEN_MAX_SMALL_OBJ_SIZE)
        obj = sgen_los_alloc_large_inner(vtable, aligned);
    else
        obj = sgen_major_collector.alloc_small_pinned_obj(
            vtable, aligned, SGEN_DESC_HAS_REFERENCES(sgen_vtable_get_descriptor(vtable)));
    if (obj)
        add_to_thread_total(aligned);
    sgen_gc_unlock();
    return obj;
}

GCObject *sgen_alloc_obj_mature(GCVTable *vtable, size_t size)
{
    if (size > MAX_ALIGNABLE_SIZE)
        return NULL;
    size_t aligned = sgen_align_up(size);
    sgen_gc_lock();
    // Calls the major collector directly, so the object adds nothing to sgen_degraded_mode and
    // raises no warning.
    GCObject *obj = sgen_major_collector.alloc_degraded(vtable, aligned);
    sgen_gc_unlock();
    if (obj)
        add_to_thread_total(aligned);
    return obj;
}

template <typename Visit>
static void foreach_registered_thread(Visit visit)
{
    // The cast relies on the list node lying at the start of the thread record.
    vorn_lls_foreach(&thread_list, [&](VornLinkedListSetNode *node) { visit((SgenClientThreadInfo *)node); });
}

void sgen_clear_tlabs(void)
{
    uint64_t sum = 0;
    foreach_registered_thread([&](SgenClientThreadInfo *info) {
        // Folded in before the pointers are cleared: a total of 1000 with 200 bytes used becomes
        // 1200. With null pointers, each thread must fetch a new buffer at its next nursery
        // allocation.
        info->total_bytes_allocated += (uint64_t)(info->tlab_next - info->tlab_start);
        sum += info->total_bytes_allocated;
        info->tlab_start = info->tlab_next = info->tlab_temp_end = info->tlab_real_end = NULL;
    });
    // Replaces the old sum instead of adding to it, because each thread's total already covers its
    // whole life.
    bytes_allocated_attached = sum;
}

// A plain addition, so callers must not run it concurrently; thread detach is the caller that
// moves a leaving thread's bytes here.
void sgen_increment_bytes_allocated_detached(uint64_t bytes) { bytes_allocated_detached += bytes; }

// Without precise the attached part is the sum from the last sgen_clear_tlabs or precise call, so
// it lags behind running threads. With it, the world is stopped so that buffer pointers hold still
// while they are read.
uint64_t sgen_get_total_allocated_bytes(bool precise)
{
    if (precise) {
        sgen_gc_lock();
        sgen_stop_world(GENERATION_NURSERY, false);
        uint64_t sum = 0;
        foreach_registered_thread([&](SgenClientThreadInfo *info) {
            // Only reads the records, so after the restart the threads carry on in the same
            // buffers and nothing is counted twice.
            sum += info->total_bytes_allocated + (uint64_t)(info->tlab_next - info->tlab_start);
        });
        bytes_allocated_attached = sum;
        sgen_restart_world(GENERATION_NURSERY, false);
        sgen_gc_unlock();
    }
    return bytes_allocated_detached + bytes_allocated_attached;
}
