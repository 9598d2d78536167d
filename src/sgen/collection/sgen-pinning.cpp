// Pin queue, section ranges and cementing. The queue and the filter are used only by the
// collecting thread with the world stopped; the cement table is claimed with compare-and-swap
// and counted atomically, since parallel copying and concurrent marking register at once.
#include "sgen/collection/sgen-pinning.h"

#include <cstring>

#include "eglib/glib.h"
#include "sgen/core/sgen-client.h"
#include "sgen/core/sgen-descriptor.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/collection/sgen-pinning-stats.h"
#include "sgen/core/sgen-pointer-queue.h"
#include "sgen/core/sgen-protocol.h"
#include "utils/locks/vorn-os-mutex.h"

// Next free slot doubles as the entry count; emptying or trimming the queue just lowers it.
static SgenPointerQueue pin_queue;
// Direct-mapped memory of the last address staged per slot. A colliding address overwrites it, so
// duplicates can still reach the queue and are removed by the later sort.
static void *pin_hash_filter[SGEN_PIN_HASH_SIZE];
static SgenPointerQueue pin_queue_objs;
// Guards pin_queue_objs, not the pin queue itself.
static vorn_mutex_t pin_queue_mutex;
static CementHashEntry cement_hash[SGEN_CEMENT_HASH_SIZE];
static bool cement_enabled = true;

// The normal, non-recursive kind; the mutex layer adds priority inheritance.
void sgen_pinning_init(void) { vorn_os_mutex_init_type(&pin_queue_mutex, PTHREAD_MUTEX_NORMAL); }

// Since 623 is odd and 1024 divides 2^32, the slot depends on just the low ten address bits:
// 0x1008 gives 4104 * 623 % 1024 = 888, and addresses 1024 bytes apart share a slot.
int sgen_pin_hash_slot(const void *ptr) { return (int)(((uint32_t)(uintptr_t)ptr * 623u) % SGEN_PIN_HASH_SIZE); }

void sgen_init_pinning(void)
{
    // A stale filter entry would make staging drop an address that the emptied queue no longer
    // holds.
    memset(pin_hash_filter, 0, sizeof pin_hash_filter);
    pin_queue.mem_type = INTERNAL_MEM_PIN_QUEUE;
    sgen_client_pinning_start();
}

void sgen_finish_pinning(void) { pin_queue.next_slot = 0; }

void sgen_pin_stage_ptr(void *ptr)
{
    int slot = sgen_pin_hash_slot(ptr);
    if (pin_hash_filter[slot] == ptr)
        return;
    pin_hash_filter[slot] = ptr;
    sgen_pointer_queue_add(&pin_queue, ptr);
}

void sgen_optimize_pin_queue(void) { sgen_pointer_queue_sort_uniq(&pin_queue); }

size_t sgen_get_pinned_count(void) { return pin_queue.next_slot; }

// An index equal to the count is accepted and yields the end pointer of the queue, which must not
// be read.
void **sgen_pinning_get_entry(size_t index)
{
    if (index > pin_queue.next_slot)
        g_error("Pin queue entry out of range");
    return pin_queue.data + index;
}

// Yields the half-open index range of the entries in [start, end). With entries 0x100, 0x140 and
// 0x200, the area 0x120 to 0x200 gives first 1 and last 2; equal indexes mean that nothing is
// pinned there.
bool sgen_find_optimized_pin_queue_area(void *start, void *end, size_t *first_out, size_t *last_out)
{
    size_t first = sgen_pointer_queue_search(&pin_queue, start);
    size_t last = sgen_pointer_queue_search(&pin_queue, end);
    if (last != pin_queue.next_slot && (uintptr_t)pin_queue.data[last] < (uintptr_t)end)
        g_error("Pin queue search gone awry");
    *first_out = first;
    *last_out = last;
    return first != last;
}

void sgen_find_section_pin_queue_start_end(GCMemSection *section)
{
    size_t first, last;
    sgen_find_optimized_pin_queue_area(section->data, section->end_data, &first, &last);
    section->pin_queue_first_entry = first;
    section->pin_queue_last_entry = last;
}

// Gives the section the whole queue as a provisional range, which must start at 0 for the trimming
// below.
void sgen_pinning_setup_section(GCMemSection *section)
{
    section->pin_queue_first_entry = 0;
    section->pin_queue_last_entry = pin_queue.next_slot;
}

void sgen_pinning_trim_queue_to_section(GCMemSection *section)
{
    if (section->pin_queue_first_entry != 0)
        g_error("Pin queue trimming assumes the whole pin queue is used by the nursery");
    // Cutting the tail is enough because the range starts at entry 0; the entries beyond it are
    // dropped by count alone.
    pin_queue.next_slot = section->pin_queue_last_entry;
}

void sgen_pin_queue_clear_discarded_entries(GCMemSection *section, size_t max_pin_slot)
{
    if (section->pin_queue_last_entry > pin_queue.next_slot || max_pin_slot > pin_queue.next_slot)
        g_error("Pin queue entry out of range");
    for (size_t i = section->pin_queue_last_entry; i < max_pin_slot; ++i) {
        char *p = (char *)pin_queue.data[i];
        // The entries are sorted, so the first one outside the section ends the run.
        if (p < section->data || p > section->end_data)
            break;
        // Nulling instead of removing keeps the indexes other sections hold valid.
        pin_queue.data[i] = NULL;
    }
}

void sgen_dump_pin_queue(void) {}

// Returns with the mutex held until sgen_finish_pinning_for_conc, so the list can be refilled
// before a scan reads it. The mutex is not recursive: scanning from the same thread in between
// would deadlock.
void sgen_init_pinning_for_conc(void)
{
    vorn_os_mutex_lock(&pin_queue_mutex);
    sgen_pointer_queue_clear(&pin_queue_objs);
}

void sgen_finish_pinning_for_conc(void) { vorn_os_mutex_unlock(&pin_queue_mutex); }

// Takes no lock itself and relies on the one held since sgen_init_pinning_for_conc.
void sgen_pinning_register_pinned_in_nursery(GCObject *obj) { sgen_pointer_queue_add(&pin_queue_objs, obj); }

void sgen_scan_pin_queue_objects(ScanCopyContext ctx)
{
    vorn_os_mutex_lock(&pin_queue_mutex);
    for (size_t i = 0; i < pin_queue_objs.next_slot; ++i) {
        GCObject *obj = (GCObject *)pin_queue_objs.data[i];
        ctx.ops->scan_object(obj, sgen_vtable_get_descriptor(SGEN_LOAD_VTABLE(obj)), ctx.queue);
    }
    vorn_os_mutex_unlock(&pin_queue_mutex);
}

void sgen_cement_init(bool enabled) { cement_enabled = enabled; }

// Dropping three bits separates neighbouring aligned objects: 0x1008 gives (513 ^ 8) % 64 = 9.
int sgen_cement_hash_index(const void *obj)
{
    uint32_t a = (uint32_t)(uintptr_t)obj;
    return (int)(((a >> 3) ^ (a >> 9)) % SGEN_CEMENT_HASH_SIZE);
}

// References 1 to 1000 return false and must still be remembered; from the 1001st on the result is
// true. There is no chaining, so an object whose entry is held by another one is not counted.
bool sgen_cement_lookup_or_register(GCObject *obj)
{
    if (!cement_enabled)
        return false;
    if (!sgen_ptr_in_nursery(obj))
        g_error("Can only cement pointers to nursery objects");
    CementHashEntry *entry = &cement_hash[sgen_cement_hash_index(obj)];
    GCObject *expected = NULL;
    // A failed exchange leaves the winner in expected. If another thread claimed the entry for
    // this same object, counting goes on.
    if (!entry->obj && !__atomic_compare_exchange_n(&entry->obj, &expected, obj, false, __ATOMIC_SEQ_CST,
                                                    __ATOMIC_SEQ_CST) && expected != obj)
        return false;
    if (entry->obj != obj)
        return false;
    if (__atomic_load_n(&entry->count, __ATOMIC_SEQ_CST) >= SGEN_CEMENT_THRESHOLD)
        return true;
    uint32_t before = __atomic_fetch_add(&entry->count, 1, __ATOMIC_SEQ_CST);
    // The old value 999 is seen by a single thread, so the cementing event is reported once even
    // when several threads push the count past the threshold.
    if (before == SGEN_CEMENT_THRESHOLD - 1) {
        SGEN_CEMENT_OBJECT(obj);
        sgen_binary_protocol_cement(obj, (void *)SGEN_LOAD_VTABLE(obj), sgen_safe_object_get_size(obj));
    }
    return false;
}

// The nursery check runs before callers test cement_enabled, so a non-nursery object is fatal even
// with cementing off.
static CementHashEntry *entry_holding(GCObject *obj)
{
    if (!sgen_ptr_in_nursery(obj))
        g_error("Looking up cementing for non-nursery objects makes no sense");
    CementHashEntry *entry = &cement_hash[sgen_cement_hash_index(obj)];
    return entry->obj == obj ? entry : NULL;
}

bool sgen_cement_lookup(GCObject *obj)
{
    CementHashEntry *entry = entry_holding(obj);
    return cement_enabled && entry && entry->count >= SGEN_CEMENT_THRESHOLD;
}

bool sgen_cement_is_forced(GCObject *obj)
{
    CementHashEntry *entry = entry_holding(obj);
    return cement_enabled && entry && entry->forced;
}

// Marks cemented objects that the sorted pin queue also points into, so that the next
// sgen_cement_reset keeps them. For an object at 0x1000 of 64 bytes, a queue entry 0x1010 forces
// it and 0x1040 does not.
void sgen_cement_force_pinned(void)
{
    if (!cement_enabled)
        return;
    for (CementHashEntry &entry : cement_hash) {
        if (!entry.obj || entry.count < SGEN_CEMENT_THRESHOLD)
            continue;
        if (entry.forced)
            g_error("Why do we have a forced cemented object before forcing ?");
        size_t index = sgen_pointer_queue_search(&pin_queue, entry.obj);
        if (index == pin_queue.next_slot)
            continue;
        char *pinned = (char *)pin_queue.data[index];
        if (pinned < (char *)entry.obj)
            g_error("Binary search should return a pointer greater than the search target");
        if (pinned < (char *)entry.obj + sgen_safe_object_get_size(entry.obj))
            entry.forced = 1;
    }
}

// Needs sgen_cement_clear_below_threshold first, as a count from 1 to 999 is fatal here. The
// addresses are staged unsorted, so the queue must be optimized afterwards.
void sgen_pin_cemented_objects(void)
{
    for (CementHashEntry &entry : cement_hash) {
        if (!entry.count)
            continue;
        if (entry.count < SGEN_CEMENT_THRESHOLD)
            g_error("Cementing hash inconsistent");
        sgen_client_pinned_cemented_object(entry.obj);
        sgen_pin_stage_ptr(entry.obj);
        SGEN_CEMENT_OBJECT(entry.obj);
    }
}

void sgen_cement_reset(void)
{
    for (CementHashEntry &entry : cement_hash) {
        // A forced entry survives one reset with its object and count; unless forced again, it
        // goes at the next.
        if (entry.forced) {
            entry.forced = 0;
        } else {
            entry.obj = NULL;
            entry.count = 0;
        }
    }
    sgen_binary_protocol_cement_reset();
}

void sgen_cement_clear_below_threshold(void)
{
    for (CementHashEntry &entry : cement_hash) {
        if (entry.count < SGEN_CEMENT_THRESHOLD) {
            entry.obj = NULL;
            entry.count = 0;
        }
    }
}
