// The collector's information entry points for the JIT and the runtime.
#include "sgen/core/sgen-client.h"
#include "sgen/api/sgen-vorn-info.h"

#include <cstring>

#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-memory-governor.h"
#include "sgen/api/sgen-vorn-finalize.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-stw.h"
#include "utils/locks/vorn-coop-sync.h"
#include "utils/threads/vorn-threads-mach.h"

// Answers questions about the collector from its global state and forwards explicit requests to
// it. Layout queries hand out the card table and nursery addresses, size queries copy figures kept
// in sgen_gc_info, and a group of constants describes what kind of collector this is. The vtable
// bits computed here steer finalization later, because the finalization hooks test those bits and
// not the class.
uint8_t *vorn_gc_get_card_table(int *shift_bits, mword *card_mask)
{
    return sgen_get_card_table_configuration(shift_bits, card_mask);
}

uint8_t *vorn_gc_get_target_card_table(int *shift_bits, mword *card_mask)
{
    return sgen_get_target_card_table_configuration(shift_bits, card_mask);
}

// The answer follows the major collector in use, so it means something only once that collector
// has been set up.
bool vorn_gc_card_table_nursery_check(void) { return !sgen_major_collector.is_concurrent; }

void *vorn_gc_get_nursery(int *shift_bits, size_t *size)
{
    *size = sgen_nursery_size;
    *shift_bits = sgen_nursery_bits;
    return sgen_nursery_start;
}

// There are just two generations: whatever lies outside the nursery, large objects included,
// counts as 1.
int vorn_gc_get_generation(GCObject *obj) { return sgen_ptr_in_nursery(obj) ? 0 : 1; }
int vorn_gc_max_generation(void) { return 1; }
int vorn_gc_get_suspend_signal(void) { return vorn_threads_suspend_get_suspend_signal(); }
int vorn_gc_get_restart_signal(void) { return vorn_threads_suspend_get_restart_signal(); }
int vorn_gc_collection_count(int generation) { return sgen_gc_collection_count(generation); }

int64_t vorn_gc_get_generation_size(int generation)
{
    switch (generation) {
    case 0:
        return sgen_gc_info.total_nursery_size_bytes;
    case 1:
        return sgen_gc_info.total_major_size_bytes;
    // Index 3 is the large-object space. It is not a generation an object can report, as
    // vorn_gc_max_generation is 1, and it is counted apart from the major size; index 2 falls to
    // the default and gives 0.
    case 3:
        return sgen_gc_info.total_los_size_bytes;
    default:
        return 0;
    }
}

int64_t vorn_gc_get_used_size(void) { return (int64_t)sgen_gc_get_used_size(); }

void vorn_gc_get_gcmemoryinfo(int64_t *high_memory_load_threshold_bytes, int64_t *memory_load_bytes,
                              int64_t *total_available_memory_bytes, int64_t *total_committed_bytes,
                              int64_t *heap_size_bytes, int64_t *fragmented_bytes)
{
    *high_memory_load_threshold_bytes = sgen_gc_info.high_memory_load_threshold_bytes;
    *memory_load_bytes = sgen_gc_info.memory_load_bytes;
    *total_available_memory_bytes = sgen_gc_info.total_available_memory_bytes;
    *total_committed_bytes = sgen_gc_info.total_committed_bytes;
    *heap_size_bytes = sgen_gc_info.heap_size_bytes;
    *fragmented_bytes = sgen_gc_info.fragmented_bytes;
}

void vorn_gc_get_gctimeinfo(uint64_t *time_last, uint64_t *time_since_last, uint64_t *time_max)
{
    sgen_gc_get_gctimeinfo(time_last, time_since_last, time_max);
}

const char *vorn_gc_get_gc_name(void) { return "sgen"; }
int vorn_gc_is_disabled(void) { return 0; }
int vorn_gc_is_null(void) { return 0; }
int vorn_gc_user_markers_supported(void) { return 1; }
bool vorn_gc_is_moving(void) { return true; }

// The weak-reference classes: core-library classes of namespace "System" whose names begin
// with "WeakReference".
static bool is_weak_reference_class(VornClass *klass)
{
    // The null test on the image keeps a class without one from matching while corlib is still
    // unset. Comparing just 13 characters also accepts the generic form, "WeakReference`1". The
    // image test matters because sgen_client_object_finalize_eagerly treats the first field of a
    // marked class's objects as a handle, which would be wrong for a user class of the same name.
    return klass->image && klass->image == vorn_defaults.corlib && klass->name_space && klass->name &&
           strcmp(klass->name_space, "System") == 0 && strncmp(klass->name, "WeakReference", 13) == 0;
}

uint32_t vorn_gc_get_vtable_bits(VornClass *klass)
{
    // The bridge's bits are the base and the others are added to them: a weak-reference class the
    // host also wants to hear about gets 8 | 4 = 12 on top.
    uint32_t bits = sgen_client().bridge_vtable_bits(klass);
    if (is_weak_reference_class(klass))
        bits |= SGEN_GC_BIT_WEAKREF;
    // The host hears about these classes' instances being queued for finalization.
    if (sgen_client_class_is_finalization_aware(klass))
        bits |= SGEN_GC_BIT_FINALIZER_AWARE;
    return bits;
}

void vorn_gc_collect(int generation) { sgen_gc_collect(generation); }
// The amount is converted to unsigned, so callers must pass no negative value: -1 would become the
// largest 64-bit number. The same holds for the removal below.
void vorn_gc_add_memory_pressure(int64_t value) { sgen_add_memory_pressure((uint64_t)value); }
void vorn_gc_remove_memory_pressure(int64_t value) { sgen_remove_memory_pressure((uint64_t)value); }

void *vorn_gc_invoke_with_gc_lock(VornGCLockedCallbackFunc func, void *data)
{
    // The lock taken is the interruption mutex. The callback has to return normally, since the
    // unlock follows the call and nothing else releases it.
    sgen_lock_interruption_mutex();
    void *result = func(data);
    sgen_unlock_interruption_mutex();
    return result;
}

uint64_t vorn_gc_get_total_allocated_bytes(bool precise) { return sgen_get_total_allocated_bytes(precise); }

// Both arguments are ignored; the overload without parameters supplies the descriptor.
uintptr_t vorn_gc_make_descr_for_string(uintptr_t *, int) { return vorn_gc_make_descr_for_string(); }
