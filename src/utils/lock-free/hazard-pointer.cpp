// Hazard pointers, small ids and deferred frees (see the header). The small-id bit set, the
// rotating hint, the highest id and the table's growth are guarded by small_id_mutex;
// scanners read highest_small_id and hazard_table_size without it, which is safe because both
// only grow and committed pages are never released. The process barrier is granted (or not)
// once at initialisation; a drain pops its items before issuing the barrier, so every block it
// scans was unlinked before the barrier began.
#include "utils/lock-free/hazard-pointer.h"

#include <cerrno>
#include <unistd.h>
#if defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#endif

#include "eglib/glib.h"
#include "utils/lock-free/lock-free-array-queue.h"
#include "utils/data/vorn-bitset.h"
#include "utils/diagnostics/vorn-counters.h"
#include "utils/memory/vorn-mmap.h"
#include "utils/locks/vorn-os-mutex.h"
#include "utils/threads/vorn-threads-posix.h"
#include "utils/threads/vorn-threads.h"

namespace {

struct DelayedFreeItem {
    void* p;
    VornHazardousFreeFunc free_func;
};

vorn_mutex_t small_id_mutex;
VornBitSet* small_id_table;
// The hint moves on by one per allocation, whatever id was found, and wraps to 0 at the end of the
// bit set. After the 64 start-up ids it is back at 0; the next allocation grows the set, takes 64
// and leaves the hint at 1.
int small_id_next;
int highest_small_id = -1;
VornThreadHazardPointers* hazard_table;
int hazard_table_size;
int32_t overflow_busy[HAZARD_TABLE_OVERFLOW];
VornThreadHazardPointers emerg_hazard_table;
VornLockFreeArrayQueue delayed_free_queue =
    VORN_LOCK_FREE_ARRAY_QUEUE_INIT(sizeof(DelayedFreeItem), VORN_MEM_ACCOUNT_HAZARD_POINTERS);
VornHazardFreeQueueSizeCallback queue_size_cb;
// Counts deferrals over the whole run: push_delayed raises it and no drain lowers it, so it is not
// the current queue length.
int32_t hazardous_pointer_count;
// Whether the system's expedited process barrier is registered for this process.
bool process_barrier_granted;

#if defined(__linux__) && defined(SYS_membarrier)
long membarrier_call(int command) { return syscall(SYS_membarrier, command, 0, 0); }

bool register_process_barrier(void)
{
    long supported = membarrier_call(MEMBARRIER_CMD_QUERY);
    if (supported < 0 || !(supported & MEMBARRIER_CMD_PRIVATE_EXPEDITED))
        return false;
    return membarrier_call(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0;
}

// Every running thread of the process executes a full barrier before this returns. A child
// made by fork may have lost the registration: register again once.
void issue_process_barrier(void)
{
    if (membarrier_call(MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0)
        return;
    if (errno == EPERM && register_process_barrier() && membarrier_call(MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0)
        return;
    g_error("the process-wide memory barrier failed after it was granted (errno %d)", errno);
}
#else
// Without membarrier the grant stays false, so scan_barrier never reaches the empty function below
// and light reads take the fenced path.
bool register_process_barrier(void) { return false; }
void issue_process_barrier(void) {}
#endif

// What a scan needs before it reads the slots: the process barrier while it was granted (a
// light reader may have started under it), otherwise the reclaimer's own full fence.
void scan_barrier(void)
{
    if (__atomic_load_n(&process_barrier_granted, __ATOMIC_ACQUIRE))
        issue_process_barrier();
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
}

bool vorn_bitset_test_fast(VornBitSet* set, int n)
{
    return (set->data[n / 64] >> (n % 64)) & 1;
}

// Call with small_id_mutex held. It searches from the hint to the end, then from 0, and doubles
// the set only when both searches fail. With ids 0 to 63 taken, both give -1, the set is cloned at
// 128 bits and the search after bit 63 gives 64. The bit is not set here; the caller does that.
int find_free_small_id(void)
{
    if (!small_id_table)
        small_id_table = vorn_bitset_new(64, 0);
    int id = vorn_bitset_find_first_unset(small_id_table, small_id_next - 1);
    if (id == -1)
        id = vorn_bitset_find_first_unset(small_id_table, -1);
    if (id == -1) {
        uint32_t old_size = vorn_bitset_size(small_id_table);
        if (old_size >= 32768)
            g_assert_not_reached();
        VornBitSet* grown = vorn_bitset_clone(small_id_table, old_size * 2);
        id = vorn_bitset_find_first_unset(grown, static_cast<int>(old_size) - 1);
        vorn_bitset_free(small_id_table);
        small_id_table = grown;
    }
    return id;
}

// Commits the one page after those already in use. With 24-byte records and 4096-byte pages, the
// first call makes 170 records usable (4096 / 24, rounded down). The second rounds 170 * 24 = 4080
// bytes up to one page, commits the next one and raises the size to 341. A record that straddles
// two pages is thus counted only once both are committed.
void commit_hazard_table_for(int id)
{
    const size_t record_size = sizeof(VornThreadHazardPointers);
    if (!hazard_table) {
        hazard_table = static_cast<VornThreadHazardPointers*>(vorn_valloc(
            nullptr, record_size * HAZARD_TABLE_MAX_SIZE, VORN_MMAP_NONE, VORN_MEM_ACCOUNT_HAZARD_POINTERS));
        g_assert(hazard_table != NULL);
    }
    size_t pagesize = static_cast<size_t>(vorn_pagesize());
    size_t pages_used = (hazard_table_size * record_size + pagesize - 1) / pagesize;
    char* page = reinterpret_cast<char*>(hazard_table) + pages_used * pagesize;
    int status = vorn_mprotect(page, pagesize, VORN_MMAP_READ | VORN_MMAP_WRITE);
    g_assert(status == 0);
    __atomic_store_n(&hazard_table_size, static_cast<int>((pages_used + 1) * pagesize / record_size), __ATOMIC_SEQ_CST);
    g_assert(id < hazard_table_size);
    vorn_hazard_pointer_clear_all(&hazard_table[id]);
}

bool record_holds(const VornThreadHazardPointers* hp, void* p)
{
    for (int j = 0; j < HAZARD_POINTER_COUNT; j++) {
        if (__atomic_load_n(&hp->hazard_pointers[j], __ATOMIC_SEQ_CST) == p)
            return true;
    }
    return false;
}

bool is_pointer_hazardous(void* p)
{
    int highest = __atomic_load_n(&highest_small_id, __ATOMIC_SEQ_CST);
    g_assert(highest < hazard_table_size);
    for (int i = 0; i <= highest; i++) {
        if (record_holds(&hazard_table[i], p))
            return true;
    }
    // Threads without a small id publish in the shared emergency record: it counts too.
    return record_holds(&emerg_hazard_table, p);
}

VornThreadHazardPointers* caller_record(void)
{
    int small_id = vorn_thread_info_get_small_id();
    if (small_id < 0) {
        // Before the thread layer exists no thread has an id yet: that is no premature end.
        if (vorn_threads_inited)
            g_warning("Thread %p may have been prematurely finalized", reinterpret_cast<void*>(vorn_native_thread_id_get()));
        return &emerg_hazard_table;
    }
    return &hazard_table[small_id];
}

void push_delayed(void* p, VornHazardousFreeFunc free_func)
{
    __atomic_fetch_add(&hazardous_pointer_count, 1, __ATOMIC_SEQ_CST);
    DelayedFreeItem item = {p, free_func};
    vorn_lock_free_array_queue_push(&delayed_free_queue, &item);
    uint32_t length = static_cast<uint32_t>(vorn_lock_free_array_queue_length(&delayed_free_queue));
    if (length && queue_size_cb)
        queue_size_cb(length);
}

// Pops up to limit items (0: every item queued now), then scans them after one barrier; the
// ones still named by a slot go back on the queue.
void try_free_delayed_free_items(uint32_t limit)
{
    GArray* popped = vorneg_g_array_sized_new(false, false, sizeof(DelayedFreeItem), limit ? limit : 16);
    DelayedFreeItem item;
    // Popping the whole batch before the first scan also keeps blocks that this pass puts back
    // from being met again in it; with limit 0 the loop could otherwise go on for as long as a
    // slot names one of them.
    while ((!limit || popped->len < limit) && vorn_lock_free_array_queue_pop(&delayed_free_queue, &item))
        g_array_append_val(popped, item);
    if (popped->len)
        scan_barrier();
    for (uint32_t i = 0; i < popped->len; i++) {
        DelayedFreeItem& each = g_array_index(popped, DelayedFreeItem, i);
        // A block still named goes back directly, not through push_delayed, so it neither raises
        // hazardous_pointer_count again nor triggers the size callback.
        if (is_pointer_hazardous(each.p))
            vorn_lock_free_array_queue_push(&delayed_free_queue, &each);
        else
            each.free_func(each.p);
    }
    vorneg_g_array_free(popped, true);
}

// Issues no barrier itself; the barriered entry point runs scan_barrier first. The block must
// already be unlinked, because a reader that finds it after the scan would go unnoticed.
bool try_free_after_scan(void* pointer, VornHazardousFreeFunc free_func)
{
    if (!is_pointer_hazardous(pointer)) {
        free_func(pointer);
        return true;
    }
    push_delayed(pointer, free_func);
    return false;
}

} // namespace

bool vorn_hazard_light_reads;

// Run this before any other use of small ids, since allocation locks the mutex created here. The
// hint starts at 0, so the loop receives 0 to 63 in order; the assertion checks this because the
// signal-handler code uses one number as both overflow index and table index.
void vorn_thread_smr_init(void)
{
    vorn_os_mutex_init(&small_id_mutex);
    process_barrier_granted = register_process_barrier();
    vorn_hazard_light_reads = process_barrier_granted;
    vorn_counters_register("Hazardous pointers", 256, &hazardous_pointer_count);
    for (int i = 0; i < HAZARD_TABLE_OVERFLOW; i++) {
        int small_id = vorn_thread_small_id_alloc();
        g_assert(small_id == i);
    }
}

int vorn_thread_small_id_alloc(void)
{
    vorn_os_mutex_lock(&small_id_mutex);
    int id = find_free_small_id();
    g_assert(!vorn_bitset_test_fast (small_id_table, id));
    vorn_bitset_set(small_id_table, static_cast<uint32_t>(id));
    small_id_next++;
    if (small_id_next >= static_cast<int>(vorn_bitset_size(small_id_table)))
        small_id_next = 0;
    g_assert(id < HAZARD_TABLE_MAX_SIZE);
    if (id >= hazard_table_size)
        commit_hazard_table_for(id);
    // Raised only after the record's page is committed, because scanners read the records up to
    // this id without the mutex and could otherwise touch an uncommitted page.
    if (id > highest_small_id)
        __atomic_store_n(&highest_small_id, id, __ATOMIC_SEQ_CST);
    vorn_os_mutex_unlock(&small_id_mutex);
    return id;
}

// Makes the id available again but neither clears its record nor lowers highest_small_id. The
// owner should have emptied its slots: a pointer left there is still seen by later scans and holds
// back its block.
void vorn_thread_small_id_free(int id)
{
    vorn_os_mutex_lock(&small_id_mutex);
    if (id < 0 || static_cast<uint32_t>(id) >= small_id_table->size)
        vorn_assertion_message(__FILE__, __LINE__, "id >= 0 && GINT_TO_UINT(id) < small_id_table->size");
    g_assert(vorn_bitset_test_fast (small_id_table, id));
    vorn_bitset_clear(small_id_table, static_cast<uint32_t>(id));
    vorn_os_mutex_unlock(&small_id_mutex);
}

VornThreadHazardPointers* vorn_hazard_pointer_get(void)
{
    return caller_record();
}

void* vorn_get_hazardous_pointer(void* volatile* pp, VornThreadHazardPointers* hp, int hazard_index)
{
    g_assert((hazard_index) >= 0 && (hazard_index) < HAZARD_POINTER_COUNT);
    void* p = __atomic_load_n(pp, __ATOMIC_SEQ_CST);
    if (!hp)
        return p;
    for (;;) {
        vorn_hazard_pointer_set(hp, hazard_index, p);
        // The fence keeps the slot's store ahead of the re-read. If the re-read still finds p, a
        // reclaimer that unlinks it afterwards can see the slot; if the value changed, p may
        // already be freed and must not be used. On return the slot stays set until the caller
        // clears it.
        __atomic_thread_fence(__ATOMIC_SEQ_CST);
        void* again = __atomic_load_n(pp, __ATOMIC_SEQ_CST);
        if (again == p)
            return p;
        vorn_hazard_pointer_clear(hp, hazard_index);
        p = again;
    }
}

// Empties the calling thread's record so that a signal handler can use the slots. It returns the
// overflow index to pass to the restore function, or -1 when there was nothing to move. An index
// that is never restored leaves its overflow record busy, and when all 64 are busy the assertion
// fails.
int vorn_hazard_pointer_save_for_signal_handler(void)
{
    VornThreadHazardPointers* hp = caller_record();
    int i;
    for (i = 0; i < HAZARD_POINTER_COUNT; i++) {
        if (__atomic_load_n(&hp->hazard_pointers[i], __ATOMIC_SEQ_CST))
            break;
    }
    if (i == HAZARD_POINTER_COUNT)
        return -1;
    int small_id;
search:
    for (small_id = 0; small_id < HAZARD_TABLE_OVERFLOW; small_id++) {
        if (!__atomic_load_n(&overflow_busy[small_id], __ATOMIC_SEQ_CST))
            break;
    }
    g_assert(small_id < HAZARD_TABLE_OVERFLOW);
    int32_t expected = 0;
    if (!__atomic_compare_exchange_n(&overflow_busy[small_id], &expected, 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
        goto search;
    VornThreadHazardPointers* hp_overflow = &hazard_table[small_id];
    for (i = 0; i < HAZARD_POINTER_COUNT; i++)
        g_assert(!hp_overflow->hazard_pointers [i]);
    *hp_overflow = *hp;
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    vorn_hazard_pointer_clear_all(hp);
    return small_id;
}

void vorn_hazard_pointer_restore_for_signal_handler(int small_id)
{
    VornThreadHazardPointers* hp = caller_record();
    if (small_id < 0)
        return;
    g_assert(small_id < HAZARD_TABLE_OVERFLOW);
    g_assert(overflow_busy [small_id]);
    for (int i = 0; i < HAZARD_POINTER_COUNT; i++)
        g_assert(!hp->hazard_pointers [i]);
    VornThreadHazardPointers* hp_overflow = &hazard_table[small_id];
    *hp = *hp_overflow;
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    // The thread's own record is filled before the overflow copy is cleared, and the busy flag
    // falls last, because the next save to claim this record asserts that its slots are empty.
    vorn_hazard_pointer_clear_all(hp_overflow);
    __atomic_store_n(&overflow_busy[small_id], 0, __ATOMIC_SEQ_CST);
}

bool vorn_thread_hazardous_try_free(void* pointer, VornHazardousFreeFunc free_func)
{
    return try_free_after_scan(pointer, free_func);
}

bool vorn_thread_hazardous_try_free_barriered(void* pointer, VornHazardousFreeFunc free_func)
{
    scan_barrier();
    return try_free_after_scan(pointer, free_func);
}

bool vorn_hazard_pointer_set_process_barrier(bool enabled)
{
    // Enabling has no effect where the barrier was not granted. The grant itself is left alone, so
    // scans go on issuing the barrier for light readers that began before the switch.
    __atomic_store_n(&vorn_hazard_light_reads, enabled && process_barrier_granted, __ATOMIC_SEQ_CST);
    return vorn_hazard_light_reads;
}

// Defers without scanning, even when no slot names the block; free_func is left to a later drain.
void vorn_thread_hazardous_queue_free(void* pointer, VornHazardousFreeFunc free_func)
{
    push_delayed(pointer, free_func);
}

void vorn_hazard_pointer_install_free_queue_size_callback(VornHazardFreeQueueSizeCallback callback)
{
    queue_size_cb = callback;
}

void vorn_thread_hazardous_try_free_all(void)
{
    try_free_delayed_free_items(0);
}

void vorn_thread_hazardous_try_free_some(void)
{
    try_free_delayed_free_items(10);
}

bool vorn_hazard_pointer_is_hazardous(void* pointer)
{
    scan_barrier();
    return is_pointer_hazardous(pointer);
}

uint32_t vorn_hazard_pointer_delayed_free_count(void)
{
    // Blocks that a running drain has popped are not counted unless it puts them back.
    return static_cast<uint32_t>(vorn_lock_free_array_queue_length(&delayed_free_queue));
}
