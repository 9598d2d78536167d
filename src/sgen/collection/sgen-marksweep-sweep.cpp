// Block checks and sweeps, the sweep job on the sweep context's one thread (or on the collecting
// thread without concurrent sweeping), lazy sweeping, the evacuation decision and free lists,
// and the release of runs of adjacent empty blocks to the operating system.
// The check lock of a block is tag bit 1 of its entry in allocated_blocks; the sweep job checks
// from the top down with waiting while a helping collector checks from the bottom up without.
#include "sgen/collection/sgen-marksweep-sweep.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "eglib/goutput.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/spaces/sgen-memory-governor.h"
#include "sgen/core/sgen-protocol.h"
#include "sgen/core/sgen-thread-pool.h"
#include "sgen/core/sgen-workers.h"

// Drives the major heap through its sweep cycle with two state machines. The global sweep_state
// goes from need-sweeping to sweeping, compacting and swept, and starting the next major
// collection sets it back. Each surviving block goes from marking through checking, need-sweeping
// and sweeping to swept, then returns to marking. Checking counts the marks and either frees the
// block or keeps and queues it; sweeping rebuilds its free slots and clears the marks. major_sweep
// must find the state need-sweeping, and major_start_major_collection first completes the checks,
// because it needs the evacuation decision and swept blocks.
volatile int32_t sweep_state;
// Non-null from just before the job is enqueued until the job's last step.
// major_start_major_collection loads it to learn whether there is still block sweeping to wait
// for.
SgenThreadPoolJob *volatile sweep_blocks_job;
bool compact_blocks;
size_t num_major_sections_before_sweep;
// Raised atomically, since the sweep job and a helping collector can both free blocks during one
// sweep. major_sweep resets it before the job starts.
size_t num_major_sections_freed_in_sweep;

static SgenThreadPoolJob *volatile sweep_job;

static void pause_100us(void)
{
    struct timespec pause = {0, 100 * 1000};
    nanosleep(&pause, nullptr);
}

// Returns false and changes nothing when the state isn't the expected one, so the caller can read
// it again and choose another path.
static bool set_sweep_state(int32_t expected, int32_t value)
{
    return __atomic_compare_exchange_n(&sweep_state, &expected, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

// For transitions no other thread may compete for: a mismatch means the cycle's order was broken,
// so it ends in g_error instead of a retry.
static void set_sweep_state_or_die(int32_t expected, int32_t value)
{
    if (!set_sweep_state(expected, value))
        g_error("Could not set sweep state.");
}

static bool sweep_in_progress(void)
{
    // The volatile state is read once into a local, so all three comparisons judge the same value
    // even if the sweep job moves on meanwhile.
    int32_t state = sweep_state;
    return state == SWEEP_STATE_SWEEPING || state == SWEEP_STATE_SWEEPING_AND_ITERATING ||
           state == SWEEP_STATE_COMPACTING;
}

bool major_have_swept(void) { return sweep_state == SWEEP_STATE_SWEPT; }

// Counts whole blocks, not live objects: 100 blocks before the sweep and 30 freed give 70 *
// ms_block_size. The result is only final once the state is swept, as the freed counter still
// grows before that.
size_t get_bytes_survived_last_sweep(void)
{
    if (sweep_state != SWEEP_STATE_SWEPT)
        g_error("Can only query unswept sections after sweep");
    return (num_major_sections_before_sweep - num_major_sections_freed_in_sweep) * ms_block_size;
}

static bool cas_block_state(MarkSweepBlock *block, int32_t expected, int32_t value)
{
    return __atomic_compare_exchange_n(&block->state, &expected, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

// Claims a block for sweeping; false when it needs no sweep.
static bool claim_block_for_sweep(MarkSweepBlock *block)
{
    for (;;) {
        // The state is read afresh on each round. A lost exchange or a pause leads back here, and
        // the loop ends by claiming the block or by finding it already swept by another thread.
        int32_t state = block->state;
        switch (state) {
        case BLOCK_STATE_SWEPT:
            return false;
        case BLOCK_STATE_NEED_SWEEPING:
            if (cas_block_state(block, state, BLOCK_STATE_SWEEPING))
                return true;
            break;
        case BLOCK_STATE_SWEEPING:
            // Another thread is sweeping the block. Waiting instead of returning guarantees that
            // the free slots are complete when the caller gets false.
            pause_100us();
            break;
        case BLOCK_STATE_MARKING:
        case BLOCK_STATE_CHECKING:
            g_error("How did we get to sweep a block that's being marked or being checked?");
        default:
            g_error("Illegal block state");
        }
    }
}

// Links the unmarked slots, zeroing the dead objects among them; returns the list in reverse
// address order.
static void **collect_free_slots(MarkSweepBlock *block)
{
    void **list = nullptr;
    size_t slot_size = block->slot_size;
    char *slot = MS_BLOCK_FIRST_SLOT(block);
    int count = MS_BLOCK_OBJ_COUNT(block);
    for (int i = 0; i < count; ++i, slot += slot_size) {
        size_t word;
        int bit;
        MS_CALC_MARK_BIT(&word, &bit, slot);
        if (MS_MARK_BIT(block, word, bit))
            continue;
        // A slot that was already free was cleared when it was first linked and has held only the
        // link word since, so only dead objects need clearing. The link is written after the
        // clearing, or it would be wiped out.
        if (MS_OBJ_ALLOCATED(slot, block)) {
            // The constant size lets the compiler expand the clearing inline for 16-byte slots
            // instead of calling memset with a variable length.
            if (slot_size == 16)
                __builtin_memset(slot, 0, 16);
            else
                memset(slot, 0, slot_size);
        }
        *(void ***)slot = list;
        list = (void **)slot;
    }
    return list;
}

// Reverses the list in place by redirecting each slot's first word. Slots collected as C, B, A
// come out as A, B, C, so allocation from the list runs in ascending address order. An empty list
// stays null.
static void **reverse_slot_list(void **list)
{
    void **reversed = nullptr;
    while (list) {
        void **next = (void **)*list;
        *list = reversed;
        reversed = list;
        list = next;
    }
    return reversed;
}

// Returns true only for the thread that did the sweep. False means that the block is already
// swept, possibly by another thread this call waited for, so in both cases the block is swept on
// return.
bool sweep_block(MarkSweepBlock *block)
{
    if (!claim_block_for_sweep(block))
        return false;
    block->free_slots = nullptr;
    void **list = collect_free_slots(block);
    // The marks may be cleared only after collect_free_slots has read them, since they alone tell
    // live slots from dead ones. Each mark word is 4 bytes.
    memset(block->mark_bits, 0, 4 * ms_mark_words_for_block_size(ms_block_size));
    block->free_slots = reverse_slot_list(list);
    // The free list and the cleared marks must be visible before the swept state, because a thread
    // that sees swept uses the block without waiting.
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    block->state = BLOCK_STATE_SWEPT;
    return true;
}

static int count_marks(MarkSweepBlock *block)
{
    int count = 0;
    size_t words = ms_mark_words_for_block_size(ms_block_size);
    for (size_t i = 0; i < words; ++i)
        count += __builtin_popcount(block->mark_bits[i]);
    return count;
}

// A checked block with live slots: counted for the evacuation decision, queued when it has
// room, and its range reported to the heap boundaries again.
static void keep_checked_block(MarkSweepBlock *block, int live)
{
    int slots = MS_BLOCK_OBJ_COUNT(block);
    // sweep_block accepts the block only from need-sweeping; in the checking state
    // claim_block_for_sweep would end in g_error. With lazy sweeping the block stays in this state
    // until it is swept later.
    block->state = BLOCK_STATE_NEED_SWEEPING;
    if (!lazy_sweep)
        sweep_block(block);
    // Pinned blocks stay out of the statistics, so they don't influence decide_evacuation. The
    // additions are atomic because several threads can check blocks of the same size class at
    // once.
    if (!block->pinned_block) {
        int index = block->size_class;
        __atomic_add_fetch(&sweep_num_blocks[index], 1, __ATOMIC_SEQ_CST);
        __atomic_add_fetch(&sweep_slots_used[index], (uint64_t)live, __ATOMIC_SEQ_CST);
        __atomic_add_fetch(&sweep_slots_available[index], (uint64_t)slots, __ATOMIC_SEQ_CST);
    }
    // A full block isn't queued, as it has no slot to offer. major_sweep emptied these lists
    // beforehand, so each block enters at most once per sweep, by the thread that checked it.
    if (live < slots)
        ms_push_free_block(free_block_lists[MS_BLOCK_FREE_BLOCK_TYPE(block->pinned_block, block->holds_refs)],
                           block->size_class, block);
    sgen_update_heap_boundaries((mword)block, (mword)block + ms_block_size);
}

// Checks a block in the marking state; false when it held nothing and was freed.
static bool check_marked_block(MarkSweepBlock *block)
{
    block->state = BLOCK_STATE_CHECKING;
    // Pinning found during marking ends here: the flag stays set only for blocks that serve pinned
    // allocations.
    block->has_pinned = block->pinned_block;
    block->to_space = false;
    if (block->mod_union)
        memset(block->mod_union, 0, ms_block_size / CARD_SIZE_IN_BYTES);
    // The marks must be counted before keep_checked_block, which may sweep the block at once and
    // clear them. The count is kept in live_slots, where sgen_evacuation_freelist_blocks later
    // reads it.
    int live = count_marks(block);
    block->live_slots = (int16_t)live;
    if (live) {
        keep_checked_block(block, live);
        return true;
    }
    // No slot is marked, so the whole block goes without being swept. The caller still holds the
    // check lock and replaces the entry with null, which keeps others from reaching the freed
    // block.
    ms_free_block(block);
    __atomic_sub_fetch(&num_major_sections, 1, __ATOMIC_SEQ_CST);
    __atomic_add_fetch(&num_major_sections_freed_in_sweep, 1, __ATOMIC_SEQ_CST);
    return false;
}

// Takes the check lock of the entry at index; null when the entry is or became null, or (without
// wait) when another thread holds the lock.
static void *lock_block_entry(volatile void **slot, bool wait)
{
    for (;;) {
        void *entry = (void *)*slot;
        if (!entry)
            return nullptr;
        if ((uintptr_t)entry & MS_BLOCK_FLAG_CHECKING) {
            if (!wait)
                return nullptr;
            pause_100us();
            continue;
        }
        // The returned entry is the value without the lock bit but with its other tag bits. The
        // caller unlocks by storing it back, or null for a freed block.
        void *locked = (void *)((uintptr_t)entry | MS_BLOCK_FLAG_CHECKING);
        volatile void *expected = entry;
        if (__atomic_compare_exchange_n(slot, &expected, locked, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
            return entry;
    }
}

// Whoever gets the check lock first does the check; later callers find the block past marking and
// change nothing. Without wait, false can also mean that another thread holds the lock, so it
// doesn't prove that the block was freed. have_checked is optional and becomes true only when this
// call did the check.
bool ensure_block_is_checked_for_sweeping(uint32_t block_index, bool wait, bool *have_checked)
{
    if (have_checked)
        *have_checked = false;
    if (block_index >= allocated_blocks.capacity)
        g_error("Why are we accessing an entry that is not allocated");
    volatile void **slot = sgen_array_list_get_slot(&allocated_blocks, block_index);
    void *entry = lock_block_entry(slot, wait);
    if (!entry)
        return false;
    MarkSweepBlock *block = (MarkSweepBlock *)((uintptr_t)entry & ~MS_BLOCK_FLAGS_MASK);
    bool alive = true;
    // The state may be read only under the lock, as the thread that held it before may just have
    // moved the block on. Sweeping is possible here because sweep_block doesn't take the check
    // lock.
    switch (block->state) {
    case BLOCK_STATE_SWEPT:
    case BLOCK_STATE_NEED_SWEEPING:
    case BLOCK_STATE_SWEEPING:
        break;
    case BLOCK_STATE_MARKING:
        if (have_checked)
            *have_checked = true;
        alive = check_marked_block(block);
        break;
    case BLOCK_STATE_CHECKING:
        g_error("We set the CHECKING bit - how can the stage be CHECKING?");
    default:
        g_error("Illegal block state");
    }
    // All changes to the block must be visible before the store below releases the lock and lets
    // the next thread read them.
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    *slot = alive ? entry : nullptr;
    return alive;
}

static void sweep_blocks_job_func(void *, SgenThreadPoolJob *)
{
    sgen_array_list_foreach(&allocated_blocks, [](volatile void **slot, uint32_t) {
        void *entry = (void *)*slot;
        if (entry)
            sweep_block((MarkSweepBlock *)((uintptr_t)entry & ~MS_BLOCK_FLAGS_MASK));
    });
    // Cleared last and with release order, so a thread that loads null with acquire order also
    // sees the finished sweeps.
    __atomic_store_n(&sweep_blocks_job, nullptr, __ATOMIC_RELEASE);
}

// Flags a class for evacuation when more than 5 of its blocks are together used below the
// threshold; returns the live bytes of the major heap.
static size_t decide_evacuation(void)
{
    size_t live_bytes = 0;
    for (int i = 0; i < num_block_obj_sizes; ++i) {
        // With 10 blocks of 100 slots and 300 slots used, usage is 0.3 and the class is flagged if
        // evacuation_threshold is higher. A class without counted blocks divides zero by zero, but
        // the block count already keeps it from being flagged.
        float usage = (float)sweep_slots_used[i] / (float)sweep_slots_available[i];
        evacuate_block_obj_sizes[i] = sweep_num_blocks[i] > 5 && evacuation_threshold > usage;
        live_bytes += (size_t)sweep_slots_used[i] * (size_t)block_obj_sizes[i];
    }
    return live_bytes;
}

static void sweep_job_func(void *, SgenThreadPoolJob *)
{
    int32_t state = sweep_state;
    if (state != SWEEP_STATE_SWEEPING && state != SWEEP_STATE_SWEEPING_AND_ITERATING &&
        state != SWEEP_STATE_COMPACTING)
        g_error("Sweep thread called with wrong state");
    if (allocated_blocks.next_slot < num_major_sections_before_sweep)
        g_error("How did we lose blocks?");
    // The test decrements the unsigned index before the body uses it: next_slot 3 visits 2, 1, 0,
    // and an empty array visits nothing.
    for (uint32_t i = allocated_blocks.next_slot; i-- > 0;)
        ensure_block_is_checked_for_sweeping(i, true, nullptr);
    // The state a failed exchange saw decides: a collector checking blocks sets it back to
    // sweeping when it is done, so a second read could miss that it was iterating.
    for (;;) {
        // A failed exchange overwrites seen with the actual state, so it has to be set to sweeping
        // again on each round.
        int32_t seen = SWEEP_STATE_SWEEPING;
        if (__atomic_compare_exchange_n(&sweep_state, &seen, SWEEP_STATE_COMPACTING, false, __ATOMIC_SEQ_CST,
                                        __ATOMIC_SEQ_CST))
            break;
        if (seen != SWEEP_STATE_SWEEPING_AND_ITERATING)
            g_error("Could not set sweep state.");
        pause_100us();
    }
    if (concurrent_sweep && lazy_sweep) {
        // The job must be stored before it is enqueued, since it clears the variable itself when
        // done. Both must happen before the swept state is set, or a starting major collection
        // could find null here and mark blocks that are still unswept.
        sweep_blocks_job = sgen_thread_pool_job_alloc("sweep_blocks", sweep_blocks_job_func, sizeof(SgenThreadPoolJob));
        sgen_thread_pool_job_enqueue(sweep_pool_context, sweep_blocks_job);
    }
    // The evacuation flags must be settled before the swept state, after which
    // major_start_major_collection may read them.
    sgen_memgov_major_post_sweep(decide_evacuation());
    set_sweep_state_or_die(SWEEP_STATE_COMPACTING, SWEEP_STATE_SWEPT);
    if (concurrent_sweep)
        sgen_binary_protocol_concurrent_sweep_end(sgen_timestamp());
    // Cleared after the state is swept: wait_for_sweep_job expects both to hold once the job has
    // finished.
    __atomic_store_n(&sweep_job, nullptr, __ATOMIC_RELEASE);
}

static void clear_worker_lists(SgenWorkerData *worker) { sgen_worker_clear_free_block_lists(worker->block_free_lists); }
static void clear_worker_lists_evac(SgenWorkerData *worker)
{
    sgen_worker_clear_free_block_lists_evac(worker->block_free_lists);
}

void sgen_worker_clear_free_block_lists(void *worker_lists)
{
    MarkSweepBlock ***lists = (MarkSweepBlock ***)worker_lists;
    if (!lists)
        return;
    for (int type = 0; type < MS_NUM_BLOCK_TYPES; ++type)
        memset(lists[type], 0, sizeof(MarkSweepBlock *) * (size_t)num_block_obj_sizes);
}

// Drops only the workers' blocks of classes being evacuated, whose shared lists have just been
// rebuilt. Workers then take their blocks from the new lists, which hold only to-space blocks.
// Each entry must be a single block, since linked followers would be lost when it is cleared.
void sgen_worker_clear_free_block_lists_evac(void *worker_lists)
{
    MarkSweepBlock ***lists = (MarkSweepBlock ***)worker_lists;
    if (!lists)
        return;
    for (int type = 0; type < MS_NUM_BLOCK_TYPES; ++type) {
        for (int i = 0; i < num_block_obj_sizes; ++i) {
            if (lists[type][i] && lists[type][i]->next_free_block)
                g_error("Why do we have linked free blocks on the workers");
            if (evacuate_block_obj_sizes[i])
                lists[type][i] = nullptr;
        }
    }
}

void major_sweep(void)
{
    set_sweep_state_or_die(SWEEP_STATE_NEED_SWEEPING, SWEEP_STATE_SWEEPING);
    memset(sweep_slots_available, 0, sizeof(uint64_t) * (size_t)num_block_obj_sizes);
    memset(sweep_slots_used, 0, sizeof(uint64_t) * (size_t)num_block_obj_sizes);
    memset(sweep_num_blocks, 0, sizeof(uint64_t) * (size_t)num_block_obj_sizes);
    // Both the shared and the workers' lists may name blocks that this sweep frees. They start
    // empty, and keep_checked_block refills the shared ones with survivors that have room.
    for (int type = 0; type < MS_NUM_BLOCK_TYPES; ++type)
        memset((void *)free_block_lists[type], 0, sizeof(MarkSweepBlock *) * (size_t)num_block_obj_sizes);
    sgen_workers_foreach(GENERATION_NURSERY, clear_worker_lists);
    sgen_workers_foreach(GENERATION_OLD, clear_worker_lists);
    compact_blocks = true;
    // The count must be taken before the job starts, as freeing blocks lowers num_major_sections.
    num_major_sections_before_sweep = num_major_sections;
    num_major_sections_freed_in_sweep = 0;
    if (sweep_job)
        g_error("We haven't finished the last sweep?");
    if (concurrent_sweep) {
        // Stored before it is enqueued because the job clears the variable at its end; the other
        // way round, a finished job could remain recorded here.
        sweep_job = sgen_thread_pool_job_alloc("sweep", sweep_job_func, sizeof(SgenThreadPoolJob));
        sgen_thread_pool_job_enqueue(sweep_pool_context, sweep_job);
    } else {
        sweep_job_func(nullptr, nullptr);
    }
}

static void wait_for_sweep_job(void)
{
    SgenThreadPoolJob *job = __atomic_load_n(&sweep_job, __ATOMIC_ACQUIRE);
    if (job)
        sgen_thread_pool_job_wait(sweep_pool_context, job);
    if (sweep_job)
        g_error("Why did the sweep job not null itself?");
    if (sweep_state != SWEEP_STATE_SWEPT)
        g_error("How is the sweep job done but we're not swept?");
}

// Returns with no block left to check: at once when there is nothing to do, otherwise after
// helping and waiting for the job. Without concurrent sweeping major_sweep has already run the
// whole job itself.
void major_finish_sweep_checking(void)
{
    if (!concurrent_sweep)
        return;
    for (;;) {
        int32_t state = sweep_state;
        switch (state) {
        case SWEEP_STATE_SWEPT:
        case SWEEP_STATE_NEED_SWEEPING:
            return;
        case SWEEP_STATE_SWEEPING:
            // While the state says iterating, the sweep job can't go on to compacting. If the
            // exchange fails, the job has moved on, and the loop judges the new state.
            if (!set_sweep_state(state, SWEEP_STATE_SWEEPING_AND_ITERATING))
                continue;
            // Entries locked by the sweep thread are skipped, since that thread is already
            // checking them. Waiting for the job below covers them.
            for (uint32_t i = 0; i < allocated_blocks.next_slot; ++i)
                ensure_block_is_checked_for_sweeping(i, false, nullptr);
            set_sweep_state_or_die(SWEEP_STATE_SWEEPING_AND_ITERATING, SWEEP_STATE_SWEEPING);
            wait_for_sweep_job();
            return;
        case SWEEP_STATE_SWEEPING_AND_ITERATING:
            g_error("Is there another minor collection running?");
        case SWEEP_STATE_COMPACTING:
            wait_for_sweep_job();
            return;
        default:
            g_error("Invalid sweep state.");
        }
    }
}

static bool block_usage_comparer(const MarkSweepBlock *a, const MarkSweepBlock *b) { return a->live_slots > b->live_slots; }

// Shortens a free list to the fewest blocks that could hold all its live objects, taking the
// fullest ones so that the fewest objects have to move. With 10 slots per block and 9, 7 and 3
// live, (19 + 9) / 10 = 2 blocks stay; their 4 free slots have room for the 3 objects of the
// dropped block.
void sgen_evacuation_freelist_blocks(MarkSweepBlock *volatile *block_list, int size_index)
{
    size_t count = 0, used = 0;
    for (MarkSweepBlock *b = *block_list; b; b = b->next_free_block) {
        ++count;
        used += (size_t)b->live_slots;
    }
    if (!count)
        return;
    MarkSweepBlock **blocks =
        (MarkSweepBlock **)sgen_alloc_internal_dynamic(sizeof(MarkSweepBlock *) * count, INTERNAL_MEM_TEMPORARY, true);
    size_t index = 0;
    for (MarkSweepBlock *b = *block_list; b; b = b->next_free_block) {
        if (index == count)
            g_error("Why did the freelist change ?");
        blocks[index++] = b;
    }
    if (index != count)
        g_error("Why did the freelist change ?");
    std::stable_sort(blocks, blocks + count, block_usage_comparer);
    size_t slots = (size_t)(ms_block_free / (size_t)block_obj_sizes[size_index]);
    size_t keep = (used + slots - 1) / slots;
    if (keep > count)
        g_error("Why do we need more blocks for compaction than we already had ?");
    MarkSweepBlock *head = nullptr;
    // Building from the back leaves the fullest block at the head. Kept blocks become to-space;
    // the others just leave the list and remain candidates for evacuation.
    for (size_t i = keep; i-- > 0;) {
        blocks[i]->to_space = true;
        blocks[i]->next_free_block = head;
        head = blocks[i];
    }
    *block_list = head;
    sgen_free_internal_dynamic(blocks, sizeof(MarkSweepBlock *) * count, INTERNAL_MEM_TEMPORARY);
}

static void prepare_block_for_marking(MarkSweepBlock *block)
{
    // Only this mode leaves blocks unswept with no job to handle them. Otherwise they were swept
    // during the check or by the sweep_blocks job, which the caller has waited for.
    if (lazy_sweep && !concurrent_sweep) {
        sgen_binary_protocol_sweep_begin(GENERATION_OLD, true);
        sweep_block(block);
        sgen_binary_protocol_sweep_end(GENERATION_OLD, true);
    }
    if (block->state != BLOCK_STATE_SWEPT)
        g_error("All blocks must be swept when we're pinning.");
    block->state = BLOCK_STATE_MARKING;
    // A block with no free slots linked isn't worth evacuating, so it is treated as to-space even
    // though its class is flagged.
    if (evacuate_block_obj_sizes[block->size_class] && !block->free_slots)
        block->to_space = true;
}

void major_start_major_collection(void)
{
    // Must come first: it makes the evacuation flags, live counts and free lists used below final.
    major_finish_sweep_checking();
    for (int i = 0; i < num_block_obj_sizes; ++i) {
        if (!evacuate_block_obj_sizes[i])
            continue;
        sgen_binary_protocol_evacuating_blocks((size_t)block_obj_sizes[i]);
        sgen_evacuation_freelist_blocks(&free_block_lists[MS_BLOCK_FREE_BLOCK_TYPE(false, false)][i], i);
        sgen_evacuation_freelist_blocks(&free_block_lists[MS_BLOCK_FREE_BLOCK_TYPE(false, true)][i], i);
    }
    sgen_workers_foreach(GENERATION_NURSERY, clear_worker_lists_evac);
    sgen_workers_foreach(GENERATION_OLD, clear_worker_lists_evac);
    if (lazy_sweep && concurrent_sweep) {
        SgenThreadPoolJob *job = __atomic_load_n(&sweep_blocks_job, __ATOMIC_ACQUIRE);
        if (job)
            sgen_thread_pool_job_wait(sweep_pool_context, job);
    }
    sgen_array_list_foreach(&allocated_blocks, [](volatile void **slot, uint32_t) {
        void *entry = (void *)*slot;
        if (entry)
            prepare_block_for_marking((MarkSweepBlock *)((uintptr_t)entry & ~MS_BLOCK_FLAGS_MASK));
    });
    set_sweep_state_or_die(SWEEP_STATE_SWEPT, SWEEP_STATE_NEED_SWEEPING);
}

static void free_os_blocks(void *start, size_t count)
{
    sgen_free_os_memory(start, ms_block_size * count, SGEN_ALLOC_HEAP, VORN_MEM_ACCOUNT_SGEN_MARKSWEEP);
    __atomic_sub_fetch(&num_empty_blocks, count, __ATOMIC_SEQ_CST);
    stat_major_blocks_freed += count;
}

// Frees runs of n adjacent blocks from the sorted array (null entries are freed ones).
static void free_adjacent_runs(void **blocks, size_t *count, size_t n, size_t reserve)
{
    size_t used = 0;
    for (size_t i = 0; i < *count; ++i)
        if (blocks[i])
            blocks[used++] = blocks[i];
    *count = used;
    // Runs are found by address: each block must start exactly ms_block_size after the one before.
    // When a run breaks off early, the search resumes at the block after the gap, since no run of
    // n can start before it.
    for (size_t i = 0; i + n <= used && num_empty_blocks > reserve;) {
        size_t run = 1;
        while (run < n && (char *)blocks[i + run] == (char *)blocks[i + run - 1] + ms_block_size)
            ++run;
        if (run < n) {
            i += run;
            continue;
        }
        free_os_blocks(blocks[i], n);
        (n == 32 ? stat_major_blocks_freed_ideal : stat_major_blocks_freed_less_ideal) += n;
        std::fill(blocks + i, blocks + i + n, nullptr);
        i += n;
    }
}

static void free_runs_of_empty_blocks(size_t section_reserve)
{
    size_t count = num_empty_blocks;
    void **blocks = (void **)sgen_alloc_internal_dynamic(sizeof(void *) * count, INTERNAL_MEM_MS_BLOCK_INFO_SORT, false);
    if (!blocks)
        return;
    size_t found = 0;
    // Empty blocks are linked through their own first word, so the addresses are copied to an
    // array for sorting, and the list is rebuilt from what remains.
    for (void *b = empty_blocks; b; b = *(void **)b) {
        if (found == count)
            g_error("empty block count wrong");
        blocks[found++] = b;
    }
    if (found != count)
        g_error("empty block count wrong");
    std::sort(blocks, blocks + count);
    // Longest runs go first, then 16, 8, 4 and 2, so that short runs don't break up long ones. A
    // run of 50 blocks loses 32, then 16, then 2, as long as the reserve allows it.
    for (size_t n = 32; n >= 2 && num_empty_blocks > section_reserve; n /= 2)
        free_adjacent_runs(blocks, &count, n, section_reserve);
    void *head = nullptr;
    // Walking backwards links the remaining blocks in ascending address order. Null entries are
    // blocks freed in the last pass, which no later pass compacted away.
    for (size_t i = count; i-- > 0;) {
        if (!blocks[i])
            continue;
        *(void **)blocks[i] = head;
        head = blocks[i];
    }
    empty_blocks = head;
    // The size uses found, the original length, because free_adjacent_runs has lowered count
    // meanwhile.
    sgen_free_internal_dynamic(blocks, sizeof(void *) * found, INTERNAL_MEM_MS_BLOCK_INFO_SORT);
}

// Frees runs first and single blocks only when the empty blocks still outnumber the major sections
// in use. The single pass then goes down to section_reserve, and it also does the work when the
// sort array couldn't be allocated.
void major_free_swept_blocks(size_t section_reserve)
{
    if (sweep_in_progress())
        g_error("Sweeping must have finished before freeing blocks");
    if (num_empty_blocks <= section_reserve)
        return;
    free_runs_of_empty_blocks(section_reserve);
    if (num_empty_blocks <= num_major_sections)
        return;
    while (num_empty_blocks > section_reserve) {
        void *block = empty_blocks;
        // The link is inside the block, so it must be read before the memory is given back.
        empty_blocks = *(void **)block;
        *(void **)block = nullptr;
        free_os_blocks(block, 1);
        ++stat_major_blocks_freed_individual;
    }
}

void sgen_marksweep_fill_sweep_operations(SgenMajorCollector *collector)
{
    collector->start_major_collection = major_start_major_collection;
    collector->sweep = major_sweep;
    collector->have_swept = major_have_swept;
    collector->finish_sweep_checking = major_finish_sweep_checking;
    collector->free_swept_blocks = major_free_swept_blocks;
    collector->get_bytes_survived_last_sweep = get_bytes_survived_last_sweep;
}
