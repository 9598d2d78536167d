// Finalizable tables, the staging protocol and the finalizer queues. Table keys are object
// addresses whose bit 0 is the bridge's mark; hashing and equality ignore it.
#include "sgen/collection/sgen-fin-weak-hash.h"

#include "eglib/goutput.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "sgen/core/sgen-client.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/core/sgen-hash-table.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/api/sgen-vorn-finalize.h"
#include "utils/threads/vorn-thread-interrupt.h"

// Tracks objects registered for finalization and hands the dead ones to whoever runs finalizers. A
// registration goes into a staging array without taking the GC lock, and a drain moves it into the
// nursery or the old table according to the object's address. During a collection, a walk over one
// table queues the unreachable objects and rekeys entries whose object moved. The two queues are
// then scanned as roots until sgen_gc_invoke_finalizers empties them. Staging has to be drained
// before a table is walked, or registrations still waiting there are missed.
static uint32_t tagged_object_hash(const void *key) { return (uint32_t)((mword)key >> 3); }
static bool tagged_object_equals(const void *a, const void *b) { return ((mword)a & ~(mword)1) == ((mword)b & ~(mword)1); }

// The tables are sets: entries carry no value, but the table copies its (empty) value from here.
static const char no_value = 0;

static SgenHashTable minor_finalizable_hash =
    sgen_hash_table_init(INTERNAL_MEM_FIN_TABLE, INTERNAL_MEM_FINALIZE_ENTRY, 0, tagged_object_hash, tagged_object_equals);
static SgenHashTable major_finalizable_hash =
    sgen_hash_table_init(INTERNAL_MEM_FIN_TABLE, INTERNAL_MEM_FINALIZE_ENTRY, 0, tagged_object_hash, tagged_object_equals);

// A slot goes from FREE to BUSY while its claimant fills it, then to USED, and back to FREE once
// drained. A drain that meets a BUSY slot makes it INVALID, and the claimant itself then frees it.
static StageEntry fin_stage_entries[NUM_FIN_STAGE_ENTRIES];
// Next slot to try. A value of -1 closes the array while a drain runs, and the drain reopens it by
// storing 0.
static volatile int32_t next_fin_stage_entry;

SgenPointerQueue fin_ready_queue = {nullptr, 0, 0, INTERNAL_MEM_FINALIZE_READY};
SgenPointerQueue critical_fin_queue = {nullptr, 0, 0, INTERNAL_MEM_FINALIZE_READY};
// Set before an object leaves its queue and cleared after the finalizer loop ends, so an object
// already taken still counts as pending.
volatile bool pending_unqueued_finalizer;

static SgenHashTable *table_for(int generation)
{
    return generation == GENERATION_NURSERY ? &minor_finalizable_hash : &major_finalizable_hash;
}
static GCObject *untag(void *key) { return (GCObject *)((mword)key & ~(mword)1); }
static mword tag_of(void *key) { return (mword)key & 1; }

// Drops the value found on failure; try_stage uses the builtin directly where it needs that value.
static bool cas32(volatile int32_t *target, int32_t expected, int32_t value)
{
    return __atomic_compare_exchange_n(target, &expected, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

void sgen_init_fin_weak_hash(void) {}

bool sgen_finalizable_table_contains(int generation, GCObject *obj)
{
    SgenHashTable *table = table_for(generation);
    for (uint32_t i = 0; i < table->size; ++i)
        for (SgenHashTableEntry *e = table->table[i]; e; e = e->next)
            if (untag(e->key) == obj)
                return true;
    return false;
}

// A null user_data means unregister, so the entry is removed instead of added. FREE is stored last
// because another thread may claim the slot from that moment and write its own fields.
static void apply_stage_entry(StageEntry *entry)
{
    SgenHashTable *table = table_for(sgen_ptr_in_nursery(entry->obj) ? GENERATION_NURSERY : GENERATION_OLD);
    if (entry->user_data)
        sgen_hash_table_replace(table, entry->obj, &no_value, nullptr);
    else
        sgen_hash_table_remove(table, entry->obj, nullptr);
    entry->obj = nullptr;
    entry->user_data = nullptr;
    __atomic_store_n(&entry->state, (int32_t)STAGE_ENTRY_FREE, __ATOMIC_SEQ_CST);
}

static void ensure_entry_type(void)
{
    static bool registered;
    if (!registered) {
        sgen_register_fixed_internal_mem_type(INTERNAL_MEM_FINALIZE_ENTRY, sizeof(SgenHashTableEntry));
        registered = true;
    }
}

// Applies every staged entry; the caller set the index to -1 and holds the GC lock.
static void process_stage_entries(void)
{
    // try_stage closes the array before it has the GC lock. Another lock holder may drain and
    // reopen it in between, and draining again would then run against an array that threads are
    // filling.
    if (next_fin_stage_entry != -1)
        return;
    ensure_entry_type();
    for (StageEntry &entry : fin_stage_entries) {
        for (;;) {
            int32_t state = entry.state;
            if (state == STAGE_ENTRY_FREE || state == STAGE_ENTRY_INVALID)
                break;
            if (state == STAGE_ENTRY_BUSY) {
                // The claimant is still writing obj and user_data, so they can't be read here.
                // Making the slot INVALID forces it to retry; if the swap fails, the slot has just
                // changed, probably to USED, and is examined again.
                if (cas32(&entry.state, STAGE_ENTRY_BUSY, STAGE_ENTRY_INVALID))
                    break;
                continue;
            }
            if (state != STAGE_ENTRY_USED)
                g_error("Invalid stage entry state");
            apply_stage_entry(&entry);
            break;
        }
    }
    __atomic_store_n(&next_fin_stage_entry, 0, __ATOMIC_SEQ_CST);
}

void sgen_process_fin_stage_entries(void)
{
    // Closes the array whatever its index was. It takes no lock, so the caller must already hold
    // the GC lock or have stopped the world.
    __atomic_store_n(&next_fin_stage_entry, -1, __ATOMIC_SEQ_CST);
    process_stage_entries();
}

// One attempt to stage; false to retry.
static bool try_stage(GCObject *obj, void *user_data)
{
    int32_t index = next_fin_stage_entry;
    if (index >= NUM_FIN_STAGE_ENTRIES) {
        if (cas32(&next_fin_stage_entry, index, -1)) {
            sgen_gc_lock();
            process_stage_entries();
            sgen_gc_unlock();
        }
        return false;
    }
    if (index < 0) {
        while (__atomic_load_n(&next_fin_stage_entry, __ATOMIC_SEQ_CST) < 0)
            vorn_thread_info_usleep(200);
        return false;
    }
    StageEntry *entry = &fin_stage_entries[index];
    // Someone else has this slot, so help move the index past it. If two threads both read 5 and
    // one claims slot 5, the other advances the index to 6 and retries there.
    if (entry->state != STAGE_ENTRY_FREE || !cas32(&entry->state, STAGE_ENTRY_FREE, STAGE_ENTRY_BUSY)) {
        if (next_fin_stage_entry == index)
            cas32(&next_fin_stage_entry, index, index + 1);
        return false;
    }
    int32_t found = index;
    // Failure with a larger value only means another thread advanced the index for us, and the
    // slot stays ours. A smaller value means a drain closed or reset the array since index was
    // read, so the slot is given back.
    if (!__atomic_compare_exchange_n(&next_fin_stage_entry, &found, index + 1, false, __ATOMIC_SEQ_CST,
                                     __ATOMIC_SEQ_CST) &&
        found < index) {
        __atomic_store_n(&entry->state, (int32_t)STAGE_ENTRY_FREE, __ATOMIC_SEQ_CST);
        return false;
    }
    entry->obj = obj;
    entry->user_data = user_data;
    int32_t next = __atomic_load_n(&next_fin_stage_entry, __ATOMIC_SEQ_CST);
    // Publishes the fields written above; a drain reads them only after seeing USED. Failure means
    // a drain invalidated the slot, so this registration was not applied and the caller's loop
    // must stage it again.
    if (cas32(&entry->state, STAGE_ENTRY_BUSY, STAGE_ENTRY_USED)) {
        if (next < index && next >= 0)
            g_error("Invalid next entry index - as long as we're busy, other thread can only increment or invalidate it");
        return true;
    }
    if (entry->state != STAGE_ENTRY_INVALID)
        g_error("Invalid state transition - other thread can only make busy state invalid");
    entry->obj = nullptr;
    entry->user_data = nullptr;
    __atomic_store_n(&entry->state, (int32_t)STAGE_ENTRY_FREE, __ATOMIC_SEQ_CST);
    return false;
}

void sgen_object_register_for_finalization(GCObject *obj, void *user_data)
{
    while (!try_stage(obj, user_data)) {
    }
}

static bool derives_from_critical_finalizer(GCObject *obj)
{
    VornClass *base = vorn_defaults.critical_finalizer_object;
    if (!base)
        return false;
    VornClass *klass = SGEN_LOAD_VTABLE(obj)->klass;
    // The depth test keeps the index inside the supertypes array. With a base of depth 3, a class
    // needs depth 3 or more and the base at supertypes[2].
    return klass->idepth >= base->idepth && klass->supertypes && klass->supertypes[base->idepth - 1] == base;
}

void sgen_queue_finalization_entry(GCObject *obj)
{
    sgen_pointer_queue_add(derives_from_critical_finalizer(obj) ? &critical_fin_queue : &fin_ready_queue, obj);
    sgen_client_object_queued_for_finalization(obj);
}

// The context's function updates the slot it is given, so the local variable ends up holding the
// object's current address.
static GCObject *copy(GCObject *obj, ScanCopyContext ctx)
{
    ctx.ops->copy_or_mark_object(&obj, ctx.queue);
    return obj;
}

// Entries to drop and moved entries to reinsert once a walk of a table is over.
struct EntryMoves {
    SgenPointerQueue moved = {nullptr, 0, 0, INTERNAL_MEM_TEMPORARY};
    SgenPointerQueue dropped = {nullptr, 0, 0, INTERNAL_MEM_TEMPORARY};
};

// An entry whose object moved to `key` (the new address with the old tag): a nursery entry that
// left the nursery goes to the old table at once, any other is reinserted after the walk.
static void note_moved_entry(EntryMoves *moves, int generation, void *old_key, void *key)
{
    sgen_pointer_queue_add(&moves->dropped, old_key);
    if (generation == GENERATION_NURSERY && !sgen_ptr_in_nursery(untag(key)))
        sgen_hash_table_replace(&major_finalizable_hash, key, &no_value, nullptr);
    else
        sgen_pointer_queue_add(&moves->moved, key);
}

static void apply_entry_moves(SgenHashTable *table, EntryMoves *moves)
{
    // Removals come first: if a new address equals some dropped key, the opposite order would
    // delete the entry just inserted.
    for (size_t i = 0; i < moves->dropped.next_slot; ++i)
        sgen_hash_table_remove(table, moves->dropped.data[i], nullptr);
    for (size_t i = 0; i < moves->moved.next_slot; ++i)
        sgen_hash_table_replace(table, moves->moved.data[i], &no_value, nullptr);
    sgen_pointer_queue_free(&moves->moved);
    sgen_pointer_queue_free(&moves->dropped);
}

void sgen_finalize_in_range(int generation, ScanCopyContext ctx)
{
    SgenHashTable *table = table_for(generation);
    EntryMoves moves;
    for (uint32_t i = 0; i < table->size; ++i) {
        for (SgenHashTableEntry *e = table->table[i]; e; e = e->next) {
            GCObject *obj = untag(e->key);
            // Entries skipped here keep their key. Of the rest, dead objects are queued and
            // objects that survived by moving are rekeyed.
            if (sgen_major_collector.is_object_live(obj))
                continue;
            if (sgen_gc_is_object_ready_for_finalization(obj)) {
                sgen_pointer_queue_add(&moves.dropped, e->key);
                // Copying keeps the dead object, and what it references, available to its
                // finalizer; the queue must hold the new address. An eagerly finalized object
                // needs neither.
                if (!sgen_client_object_finalize_eagerly(obj))
                    sgen_queue_finalization_entry(copy(obj, ctx));
                continue;
            }
            GCObject *now = copy(obj, ctx);
            // The bridge tag travels with the entry: key 0x1001 whose object moved to 0x2000
            // becomes 0x2001.
            if (now != obj)
                note_moved_entry(&moves, generation, e->key, (void *)((mword)now | tag_of(e->key)));
        }
    }
    apply_entry_moves(table, &moves);
}

// Unreachable bridge objects not yet tagged stay alive this time (the bridge decides their fate
// after the pause); their entries follow them as objects that survived do.
void sgen_collect_bridge_objects(int generation, ScanCopyContext ctx)
{
    SgenHashTable *table = table_for(generation);
    EntryMoves moves;
    for (uint32_t i = 0; i < table->size; ++i) {
        for (SgenHashTableEntry *e = table->table[i]; e; e = e->next) {
            GCObject *obj = untag(e->key);
            // Tagged entries are skipped, so the bridge isn't offered them again and
            // sgen_finalize_in_range can queue them. It also means the key has no tag to carry
            // over below.
            if (tag_of(e->key) || sgen_major_collector.is_object_live(obj) ||
                !sgen_gc_is_object_ready_for_finalization(obj) || !sgen_client().is_bridge_object(obj))
                continue;
            GCObject *now = copy(obj, ctx);
            sgen_client().bridge_register_finalized_object(now);
            if (now != obj)
                note_moved_entry(&moves, generation, e->key, now);
        }
    }
    apply_entry_moves(table, &moves);
}

void sgen_mark_bridge_object(GCObject *obj)
{
    SgenHashTable *table = table_for(sgen_ptr_in_nursery(obj) ? GENERATION_NURSERY : GENERATION_OLD);
    void *tagged = (void *)((mword)obj | 1);
    // The key can change in place because the hash shifts bit 0 out and equality masks it, so the
    // entry stays in its bucket.
    sgen_hash_table_set_key(table, obj, tagged);
}

static void queue_all(SgenHashTable *table)
{
    // Keys are gathered first because removing an entry during the walk would break the chain
    // being followed. Tagged entries are removed without being queued.
    SgenPointerQueue keys = {nullptr, 0, 0, INTERNAL_MEM_TEMPORARY};
    for (uint32_t i = 0; i < table->size; ++i)
        for (SgenHashTableEntry *e = table->table[i]; e; e = e->next)
            sgen_pointer_queue_add(&keys, e->key);
    for (size_t i = 0; i < keys.next_slot; ++i) {
        sgen_hash_table_remove(table, keys.data[i], nullptr);
        if (!tag_of(keys.data[i]))
            sgen_queue_finalization_entry(untag(keys.data[i]));
    }
    sgen_pointer_queue_free(&keys);
}

void sgen_finalize_all(void)
{
    sgen_gc_lock();
    // Without this drain, objects whose registration is still staged would be left out.
    sgen_process_fin_stage_entries();
    queue_all(&minor_finalizable_hash);
    queue_all(&major_finalizable_hash);
    sgen_gc_unlock();
}

static GCObject *take_ready_object(void)
{
    sgen_gc_lock();
    GCObject *obj = nullptr;
    if (!sgen_pointer_queue_is_empty(&fin_ready_queue) || !sgen_pointer_queue_is_empty(&critical_fin_queue)) {
        // sgen_have_pending_finalizers reads without the lock. The flag and fence come before the
        // pop, so it can't find both queues empty while the last object still waits for its
        // finalizer.
        pending_unqueued_finalizer = true;
        __atomic_thread_fence(__ATOMIC_SEQ_CST);
        // Critical finalizers run only when no ordinary one is waiting.
        SgenPointerQueue *queue = sgen_pointer_queue_is_empty(&fin_ready_queue) ? &critical_fin_queue : &fin_ready_queue;
        obj = (GCObject *)sgen_pointer_queue_pop(queue);
    }
    sgen_gc_unlock();
    return obj;
}

int sgen_gc_invoke_finalizers(void)
{
    // The flag must be clear on entry, which rules out nested or overlapping calls.
    g_assert(!pending_unqueued_finalizer);
    int count = 0;
    while (sgen_have_pending_finalizers()) {
        GCObject *obj = take_ready_object();
        // After the first object the pending flag keeps the loop condition true, so this null is
        // what ends the loop.
        if (!obj)
            break;
        sgen_client().run_finalize(obj);
        ++count;
    }
    pending_unqueued_finalizer = false;
    return count;
}

bool sgen_have_pending_finalizers(void)
{
    return pending_unqueued_finalizer || !sgen_pointer_queue_is_empty(&fin_ready_queue) ||
           !sgen_pointer_queue_is_empty(&critical_fin_queue);
}

void sgen_scan_finalizer_queue(SgenPointerQueue *queue, ScanCopyContext ctx)
{
    // Passing the slot's own address lets a moved object's new location be written back into the
    // queue; empty slots are skipped.
    for (size_t i = 0; i < queue->next_slot; ++i)
        if (queue->data[i])
            ctx.ops->copy_or_mark_object((GCObject **)&queue->data[i], ctx.queue);
}

void sgen_scan_finalizer_entries(ScanCopyContext ctx)
{
    sgen_scan_finalizer_queue(&fin_ready_queue, ctx);
    sgen_scan_finalizer_queue(&critical_fin_queue, ctx);
}
