// The JIT info table (see jit-info.h).
//
// Writers keep every slot below a chunk's num_elements pointing at a valid entry at all times:
// the last element is copied up before the count grows, the shift runs from the top down and the
// new entry is stored last, each store behind a write barrier. A full chunk is never grown in
// place: a new table is built completely and published with one pointer store and a full fence;
// the old one is freed through the hazardous free when no reader holds it. Readers scan upward
// from the binary-search position, which stays correct while a writer shifts entries.
#include "vm/tables/jit-info.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "eglib/glib.h"
#include "utils/lock-free/hazard-pointer.h"
#include "utils/data/vorn-internal-hash.h"
#include "utils/locks/vorn-os-mutex.h"

namespace {

// Must stay even: table_split copies two halves of kChunkSize / 2 entries each, so an odd size
// would leave one entry behind.
constexpr int kChunkSize = VORN_JIT_INFO_TABLE_CHUNK_SIZE;

// Both tables have the same layout. Inserts and removals change them under jit_info_mutex, while
// lookups take no lock and rely on hazard pointers. Entries here describe methods; entries of
// aot_modules cover the code range of a whole image.
VornJitInfoTable *volatile jit_info_table;
VornJitInfoTable *volatile aot_modules;
vorn_mutex_t jit_info_mutex;
// Counts replaced tables that are not freed yet. While it is above zero, an old table may still
// point at a removed entry, so removal parks the entry in jit_info_free_queue instead of freeing
// it. Both are guarded by jit_info_mutex.
int num_jit_info_table_duplicates;
GSList *jit_info_free_queue;
VornJitInfoFindAotFunc find_aot_func;
VornJitInfoListener listener;
std::atomic<int32_t> stat_inserts, stat_removes, stat_lookups;

// A release fence: stores made before it become visible no later than the stores that follow it.
// It pays off only between the filling of an entry or slot and the store that exposes it to
// readers without the lock.
inline void write_barrier(void)
{
    std::atomic_thread_fence(std::memory_order_release);
}

// One past the last code byte, so ranges are half-open. Chunks and entries are sorted and searched
// by this end, not by the start.
inline uint8_t *code_end(const VornJitInfo *ji)
{
    return static_cast<uint8_t *>(ji->code_start) + ji->code_size;
}

// The first reference belongs to the table that the caller puts the chunk in. table_replace_chunk
// adds one for each further table that shares it, and jit_info_table_free takes one away.
VornJitInfoTableChunk *chunk_new(void)
{
    VornJitInfoTableChunk *chunk = g_new0(VornJitInfoTableChunk, 1);
    chunk->refcount = 1;
    return chunk;
}

// The chunk pointers follow the header in the same zeroed block, so one free releases both. The
// chunks are separate allocations with their own count.
VornJitInfoTable *table_alloc(int num_chunks)
{
    auto *table = static_cast<VornJitInfoTable *>(
        vorneg_g_calloc(1, sizeof(VornJitInfoTable) + sizeof(VornJitInfoTableChunk *) * (size_t)num_chunks));
    table->num_chunks = num_chunks;
    return table;
}

// Starts with one empty chunk rather than none, because chunk_index asserts that the table has at
// least one.
VornJitInfoTable *table_new_empty(void)
{
    VornJitInfoTable *table = table_alloc(1);
    table->chunks[0] = chunk_new();
    return table;
}

// Binary search for the first chunk whose last_code_end lies above addr. With ends 0x200 and
// 0x400, address 0x200 gives chunk 1, since ends are exclusive. An address past every end, such as
// 0x500, is clamped to the last chunk, which is where an insert of the highest code belongs.
int chunk_index(VornJitInfoTable *table, const uint8_t *addr)
{
    int left = 0, right = table->num_chunks;
    g_assert(left < right);
    while (left < right) {
        int pos = (left + right) / 2;
        if (addr < table->chunks[pos]->last_code_end)
            right = pos;
        else
            left = pos + 1;
    }
    g_assert(left == right);
    return left >= table->num_chunks ? table->num_chunks - 1 : left;
}

// Hazard slot 1 guards the entry and slot 0 guards the table. Each call reuses slot 1, so the
// entry read before it is no longer protected.
VornJitInfo *read_entry(VornJitInfoTableChunk *chunk, int pos, VornThreadHazardPointers *hp)
{
    return static_cast<VornJitInfo *>(vorn_get_hazardous_pointer((void *volatile *)&chunk->data[pos], hp, 1));
}

// Finds the first entry whose end lies above addr, or num_elements if there is none. Tombstones
// keep the range of the entry they replaced, so they take part in the search like live entries.
// Writers pass a null hp because they hold the mutex.
int entry_index(VornJitInfoTableChunk *chunk, VornThreadHazardPointers *hp, const uint8_t *addr)
{
    // The count is read once, so the bounds of the search stay fixed even if a writer adds an
    // entry meanwhile.
    int left = 0, right = chunk->num_elements;
    while (left < right) {
        int pos = (left + right) / 2;
        VornJitInfo *ji = read_entry(chunk, pos, hp);
        uint8_t *end = code_end(ji);
        if (addr < end)
            right = pos;
        else
            left = pos + 1;
    }
    g_assert(left == right);
    vorn_hazard_pointer_clear(hp, 1);
    return left;
}

// Starts at the first entry that ends above addr and walks up, into later chunks if needed. With
// entries 0x100-0x140 and 0x180-0x1c0, address 0x150 starts at the second one and stops there as a
// miss, because it lies below 0x180.
VornJitInfo *jit_info_table_find(VornJitInfoTable *table, VornThreadHazardPointers *hp, uint8_t *addr)
{
    int chunk_pos = chunk_index(table, addr);
    g_assert(chunk_pos < table->num_chunks);
    int pos = entry_index(table->chunks[chunk_pos], hp, addr);
    for (; chunk_pos < table->num_chunks; chunk_pos++, pos = 0) {
        VornJitInfoTableChunk *chunk = table->chunks[chunk_pos];
        for (; pos < chunk->num_elements; pos++) {
            VornJitInfo *ji = read_entry(chunk, pos, hp);
            // A tombstone is passed over, not taken as a miss: code placed at the same address
            // later has an equal end and is inserted behind it.
            if (IS_JIT_INFO_TOMBSTONE(ji))
                continue;
            if (addr >= static_cast<uint8_t *>(ji->code_start) && addr < code_end(ji)) {
                vorn_hazard_pointer_clear(hp, 1);
                return ji;
            }
            // Live entries are in address order, so once addr lies below a start no later entry
            // can contain it.
            if (addr < static_cast<uint8_t *>(ji->code_start))
                goto not_found;
        }
    }
not_found:
    vorn_hazard_pointer_clear(hp, 1);
    return nullptr;
}

// Leaves the bound of an empty chunk as it was, since there is no last entry to take it from.
void chunk_set_last_code_end(VornJitInfoTableChunk *chunk)
{
    if (chunk->num_elements > 0)
        chunk->last_code_end = code_end(chunk->data[chunk->num_elements - 1]);
}

int count_live(VornJitInfoTableChunk *chunk)
{
    int live = 0;
    for (int i = 0; i < chunk->num_elements; i++)
        live += !IS_JIT_INFO_TOMBSTONE(chunk->data[i]);
    return live;
}

// A table of fresh chunks holding every live entry, 48 to a chunk.
VornJitInfoTable *table_rebuild(VornJitInfoTable *old)
{
    // Scaling by 4/3 leaves about a quarter of each chunk free for inserts. For example, 100 live
    // entries give 133, which rounds up to 3 chunks holding 48, 48 and 4.
    int required = old->num_valid * 4 / 3;
    int num_chunks = (required + kChunkSize - 1) / kChunkSize;
    if (num_chunks == 0) {
        int num_elements = old->num_valid;
        g_assert(num_elements == 0);
        VornJitInfoTable *fresh = table_new_empty();
        fresh->num_valid = old->num_valid;
        return fresh;
    }
    g_assert(num_chunks > 0);
    VornJitInfoTable *result = table_alloc(num_chunks);
    result->num_valid = old->num_valid;
    for (int i = 0; i < num_chunks; i++)
        result->chunks[i] = chunk_new();
    int new_chunk = 0, new_pos = 0;
    constexpr int kFill = kChunkSize * 3 / 4;
    for (int i = 0; i < old->num_chunks; i++) {
        VornJitInfoTableChunk *chunk = old->chunks[i];
        for (int j = 0; j < chunk->num_elements; j++) {
            // Tombstones are not carried over. They belong to the old chunk's list and are freed
            // along with that chunk.
            if (IS_JIT_INFO_TOMBSTONE(chunk->data[j]))
                continue;
            g_assert(new_chunk < num_chunks);
            result->chunks[new_chunk]->data[new_pos] = chunk->data[j];
            // The last chunk is left open and closed after the loop. With 96 entries the second
            // chunk also reaches 48; moving on from it would leave new_chunk at 2 and trip the
            // assertion below.
            if (++new_pos == kFill && new_chunk < num_chunks - 1) {
                result->chunks[new_chunk]->num_elements = new_pos;
                chunk_set_last_code_end(result->chunks[new_chunk]);
                new_chunk++;
                new_pos = 0;
            }
        }
    }
    g_assert(new_chunk == num_chunks - 1);
    result->chunks[new_chunk]->num_elements = new_pos;
    g_assertf(result->chunks[new_chunk]->num_elements > 0, "%s", "result->chunks [new_chunk]->num_elements > 0");
    chunk_set_last_code_end(result->chunks[new_chunk]);
    return result;
}

// A copy of the table sharing every chunk but `replaced`, which gives way to the given chunks.
VornJitInfoTable *table_replace_chunk(VornJitInfoTable *old, VornJitInfoTableChunk *replaced,
                                      VornJitInfoTableChunk **replacements, int count)
{
    // One chunk goes and count chunks come: splitting one of 3 gives 3 - 1 + 2 = 4, while a purge
    // keeps the number.
    VornJitInfoTable *result = table_alloc(old->num_chunks - 1 + count);
    result->num_valid = old->num_valid;
    int j = 0;
    for (int i = 0; i < old->num_chunks; i++) {
        if (old->chunks[i] == replaced) {
            for (int k = 0; k < count; k++)
                result->chunks[j++] = replacements[k];
        } else {
            // The old table gives up its own reference when it is freed, so the new one needs a
            // reference too. The count is a plain field, changed under the mutex.
            old->chunks[i]->refcount++;
            result->chunks[j++] = old->chunks[i];
        }
    }
    g_assertf(j == result->num_chunks, "%s", "j == new_table->num_chunks");
    return result;
}

// Replaces a full chunk of live entries with two half-full ones in the same order. table_overflow
// has checked that none is a tombstone, so neither half ends up pointing at memory owned by the
// old chunk.
VornJitInfoTable *table_split(VornJitInfoTable *old, VornJitInfoTableChunk *chunk)
{
    g_assertf(chunk->num_elements == kChunkSize, "%s", "chunk->num_elements == VORN_JIT_INFO_TABLE_CHUNK_SIZE");
    VornJitInfoTableChunk *halves[2] = {chunk_new(), chunk_new()};
    for (int h = 0; h < 2; h++) {
        for (int i = 0; i < kChunkSize / 2; i++)
            halves[h]->data[i] = chunk->data[h * kChunkSize / 2 + i];
        halves[h]->num_elements = kChunkSize / 2;
        chunk_set_last_code_end(halves[h]);
    }
    return table_replace_chunk(old, chunk, halves, 2);
}

// Replaces a full chunk with a copy that lacks its tombstones. At least one slot becomes free,
// because table_overflow comes here only when some entry is not live.
VornJitInfoTable *table_purge(VornJitInfoTable *old, VornJitInfoTableChunk *chunk)
{
    VornJitInfoTableChunk *purged = chunk_new();
    int n = 0;
    for (int i = 0; i < chunk->num_elements; i++) {
        if (!IS_JIT_INFO_TOMBSTONE(chunk->data[i]))
            purged->data[n++] = chunk->data[i];
    }
    purged->num_elements = n;
    // A chunk with nothing left keeps the old end. A null end in the middle of the table would
    // break the rising order that the binary search in chunk_index depends on.
    if (n > 0)
        chunk_set_last_code_end(purged);
    else
        purged->last_code_end = chunk->last_code_end;
    return table_replace_chunk(old, chunk, &purged, 1);
}

// Picks the cheapest way to make room. With 4 chunks the capacity is 256: below 128 or above 213
// live entries the whole table is rebuilt, which shrinks or grows it. In between only the full
// chunk is replaced, by two halves if all its entries are live, else by a purged copy.
VornJitInfoTable *table_overflow(VornJitInfoTable *table, VornJitInfoTableChunk *chunk)
{
    int capacity = kChunkSize * table->num_chunks;
    if (table->num_valid < capacity / 2 || table->num_valid > capacity * 5 / 6)
        return table_rebuild(table);
    if (count_live(chunk) == kChunkSize)
        return table_split(table, chunk);
    return table_purge(table, chunk);
}

void jit_info_table_free(VornJitInfoTable *table, bool duplicate)
{
    vorn_os_mutex_lock(&jit_info_mutex);
    // The last replaced table is going away, so no old table can point at the queued entries any
    // more and they can be freed.
    if (duplicate && --num_jit_info_table_duplicates == 0) {
        for (GSList *l = jit_info_free_queue; l; l = l->next)
            vorneg_g_free(l->data);
        vorneg_g_slist_free(jit_info_free_queue);
        jit_info_free_queue = nullptr;
    }
    for (int i = 0; i < table->num_chunks; i++) {
        VornJitInfoTableChunk *chunk = table->chunks[i];
        // Another table still shares this chunk. The tombstones go only with the last reference;
        // the live entries are not freed here, since a newer table may hold them.
        if (--chunk->refcount > 0)
            continue;
        for (VornJitInfo *tomb = chunk->tombstones; tomb;) {
            VornJitInfo *next = tomb->next;
            vorneg_g_free(tomb);
            tomb = next;
        }
        vorneg_g_free(chunk);
    }
    vorn_os_mutex_unlock(&jit_info_mutex);
    vorneg_g_free(table);
}

void jit_info_table_free_duplicate(void *table)
{
    jit_info_table_free(static_cast<VornJitInfoTable *>(table), true);
}

// Inserts under the mutex into the table *table_ptr, replacing it when the target chunk is full.
void jit_info_table_add(VornJitInfoTable *volatile *table_ptr, VornJitInfo *ji)
{
    uint8_t *key = code_end(ji);
    for (;;) {
        // Read again on each pass, because the overflow branch puts a new table in its place.
        VornJitInfoTable *table = *table_ptr;
        VornJitInfoTableChunk *chunk = table->chunks[chunk_index(table, key)];
        if (chunk->num_elements == kChunkSize) {
            VornJitInfoTable *replacement = table_overflow(table, chunk);
            *table_ptr = replacement;
            // The new pointer has to be out before the old table is checked for readers, or a
            // reader could still pick up the old one after the check.
            std::atomic_thread_fence(std::memory_order_seq_cst);
            // Counted before the free is attempted, because jit_info_table_free takes the count
            // down again and may run within that call.
            num_jit_info_table_duplicates++;
            vorn_thread_hazardous_try_free(table, jit_info_table_free_duplicate);
            // Starts over with a fresh chunk search: the chunk ends have changed, so the key may
            // now fall into a neighbouring chunk, which can be full as well.
            continue;
        }
        int n = chunk->num_elements;
        int pos = entry_index(chunk, nullptr, key);
        write_barrier();
        // Inserting C into A, B, D finds pos 2. D is copied to slot 3, the count becomes 4, the
        // shift writes D to slot 3 once more, and C replaces D in slot 2. A reader may see D twice
        // on the way but no empty slot.
        if (n > 0)
            chunk->data[n] = chunk->data[n - 1];
        else
            chunk->data[0] = ji;
        write_barrier();
        chunk->num_elements = n + 1;
        for (int i = n - 1; i >= pos; i--) {
            write_barrier();
            chunk->data[i + 1] = chunk->data[i];
        }
        write_barrier();
        chunk->data[pos] = ji;
        // Raises the chunk's bound when ji has become its last entry; otherwise the value stays
        // the same.
        chunk_set_last_code_end(chunk);
        table->num_valid++;
        return;
    }
}

// Hazard slot 0 holds the table during the whole search, which also keeps its chunks alive through
// their references. It is cleared on a hit and on a miss alike.
VornJitInfo *find_in_protected(VornJitInfoTable *volatile *table_ptr, VornThreadHazardPointers *hp, uint8_t *addr)
{
    auto *table = static_cast<VornJitInfoTable *>(vorn_get_hazardous_pointer((void *volatile *)table_ptr, hp, 0));
    VornJitInfo *ji = table ? jit_info_table_find(table, hp, addr) : nullptr;
    vorn_hazard_pointer_clear(hp, 0);
    return ji;
}

// Turns a trampoline into a miss unless the caller accepts trampolines; null passes through.
VornJitInfo *apply_trampoline_rule(VornJitInfo *ji, bool allow_trampolines)
{
    return ji && ji->is_trampoline && !allow_trampolines ? nullptr : ji;
}

// Byte offset of the first trailer part after the clauses.
size_t trailer_start(const VornJitInfo *ji)
{
    return offsetof(VornJitInfo, clauses) + sizeof(VornJitExceptionClause) * ji->num_clauses;
}

size_t hole_table_size(int num_holes)
{
    return sizeof(VornTryBlockHoleTableJitInfo) + sizeof(VornTryBlockHole) * (size_t)num_holes;
}

// The address of a trailer part: the parts before it, in flag order, are skipped.
void *trailer_part(VornJitInfo *ji, uint32_t which)
{
    auto *base = reinterpret_cast<uint8_t *>(ji);
    size_t offset = trailer_start(ji);
    if (which == JIT_INFO_HAS_GENERIC_JIT_INFO)
        return base + offset;
    if (ji->has_generic_jit_info)
        offset += sizeof(VornGenericJitInfo);
    if (which == JIT_INFO_HAS_TRY_BLOCK_HOLES)
        return base + offset;
    // The length of the hole table comes from its own num_holes field, so that field must be
    // filled in before the address of a later part is asked for.
    if (ji->has_try_block_holes)
        offset += hole_table_size(reinterpret_cast<VornTryBlockHoleTableJitInfo *>(base + offset)->num_holes);
    if (which == JIT_INFO_HAS_ARCH_EH_INFO)
        return base + offset;
    if (ji->has_arch_eh_info)
        offset += sizeof(VornArchEHJitInfo);
    if (which == JIT_INFO_HAS_THUNK_INFO)
        return base + offset;
    if (ji->has_thunk_info)
        offset += sizeof(VornThunkJitInfo);
    // Reached for the unwind part, which comes last and therefore needs no flag test of its own.
    return base + offset;
}

// Drops the low three bits, which are zero for keys aligned to 8 bytes: 0x1000 and 0x1008 hash to
// 0x200 and 0x201.
uint32_t aligned_addr_hash(void *key)
{
    return (uint32_t)((uintptr_t)key >> 3);
}

void *jit_info_key_extract(void *value)
{
    return static_cast<VornJitInfo *>(value)->d.method;
}

// The hash chains infos through their own next field, so an info can be in only one such hash at a
// time. Tombstone lists use the same field, but on separately allocated infos.
void **jit_info_next_value(void *value)
{
    return reinterpret_cast<void **>(&static_cast<VornJitInfo *>(value)->next);
}

} // namespace

// The mutex is set up once even if this runs again, while the table starts empty each time. It is
// recursive because an insert holds it while retiring the old table, and jit_info_table_free locks
// it again if it runs at that point.
void vorn_jit_info_tables_init(void)
{
    static std::once_flag mutex_once;
    std::call_once(mutex_once, [] { vorn_os_mutex_init_recursive(&jit_info_mutex); });
    jit_info_table = table_new_empty();
}

VornJitInfoTable *vorn_jit_info_table_get_current(void)
{
    return jit_info_table;
}

// Adds up the same parts that trailer_part steps over, so a new part must be added to both
// functions and to vorn_jit_info_init.
size_t vorn_jit_info_size(uint32_t flags, int num_clauses, int num_holes)
{
    size_t size = offsetof(VornJitInfo, clauses) + sizeof(VornJitExceptionClause) * (size_t)num_clauses;
    if (flags & JIT_INFO_HAS_GENERIC_JIT_INFO)
        size += sizeof(VornGenericJitInfo);
    if (flags & JIT_INFO_HAS_TRY_BLOCK_HOLES)
        size += hole_table_size(num_holes);
    if (flags & JIT_INFO_HAS_ARCH_EH_INFO)
        size += sizeof(VornArchEHJitInfo);
    if (flags & JIT_INFO_HAS_THUNK_INFO)
        size += sizeof(VornThunkJitInfo);
    if (flags & JIT_INFO_HAS_UNWIND_INFO)
        size += sizeof(VornUnwindJitInfo);
    return size;
}

// Only sets flag bits and never clears one, so ji must arrive zeroed. The trailer parts
// themselves, including the hole count, are left for the caller to fill in.
void vorn_jit_info_init(VornJitInfo *ji, VornMethod *method, uint8_t *code, int code_size, uint32_t flags,
                        int num_clauses, int num_holes)
{
    (void)num_holes;
    ji->d.method = method;
    ji->code_start = code;
    ji->code_size = code_size;
    ji->num_clauses = (uint32_t)num_clauses & 0x7fff;
    if (flags & JIT_INFO_HAS_GENERIC_JIT_INFO)
        ji->has_generic_jit_info = 1;
    if (flags & JIT_INFO_HAS_TRY_BLOCK_HOLES)
        ji->has_try_block_holes = 1;
    if (flags & JIT_INFO_HAS_ARCH_EH_INFO)
        ji->has_arch_eh_info = 1;
    if (flags & JIT_INFO_HAS_THUNK_INFO)
        ji->has_thunk_info = 1;
    if (flags & JIT_INFO_HAS_UNWIND_INFO)
        ji->has_unwind_info = 1;
}

// The struct is copied, so the caller's own need not outlive the call.
void vorn_jit_info_set_listener(const VornJitInfoListener *new_listener) { listener = *new_listener; }

void vorn_jit_info_table_add(VornJitInfo *ji)
{
    if (G_UNLIKELY(ji->d.method == nullptr))
        vorn_assertion_message(__FILE__, __LINE__, "ji->d.method != NULL");
    // Called before the lock is taken and before the insert, so the listener runs while the table
    // does not hold ji yet.
    if (listener.added)
        listener.added(ji);
    vorn_os_mutex_lock(&jit_info_mutex);
    stat_inserts++;
    jit_info_table_add(&jit_info_table, ji);
    vorn_os_mutex_unlock(&jit_info_mutex);
}

// Enters the whole code range of an image as one entry, with the image in place of a method. The
// table is created with the first module, so lookups must expect it to be null.
void vorn_jit_info_add_aot_module(VornImage *image, void *start, void *end)
{
    vorn_os_mutex_lock(&jit_info_mutex);
    if (!aot_modules)
        aot_modules = table_new_empty();
    VornJitInfo *ji = g_new0(VornJitInfo, 1);
    ji->d.image = image;
    ji->code_start = start;
    ji->code_size = (int32_t)(static_cast<uint8_t *>(end) - static_cast<uint8_t *>(start));
    jit_info_table_add(&aot_modules, ji);
    vorn_os_mutex_unlock(&jit_info_mutex);
}

// Swaps the entry for a tombstone instead of closing the gap, so readers without the lock see no
// slot move. The search runs by code_start and may first meet tombstones of earlier code at the
// same address; a live entry met before ji is a broken table and asserts.
void vorn_jit_info_table_remove(VornJitInfo *ji)
{
    if (listener.removed)
        listener.removed(ji);
    vorn_os_mutex_lock(&jit_info_mutex);
    stat_removes++;
    VornJitInfoTable *table = jit_info_table;
    auto *start = static_cast<uint8_t *>(ji->code_start);
    int chunk_pos = chunk_index(table, start);
    int pos = entry_index(table->chunks[chunk_pos], nullptr, start);
    for (;; chunk_pos++, pos = 0) {
        // Past the last chunk without meeting ji: the table never held it.
        if (G_UNLIKELY(chunk_pos == table->num_chunks))
            vorn_assertion_message(__FILE__, __LINE__, "chunk->data [pos] == ji");
        VornJitInfoTableChunk *chunk = table->chunks[chunk_pos];
        for (; pos < chunk->num_elements; pos++) {
            VornJitInfo *here = chunk->data[pos];
            if (here == ji) {
                // The tombstone takes over the code range, so the sort order and last_code_end
                // still hold. It is complete and linked into the chunk's list before the barrier
                // lets readers see it.
                VornJitInfo *tomb = g_new0(VornJitInfo, 1);
                tomb->code_start = ji->code_start;
                tomb->code_size = ji->code_size;
                tomb->next = chunk->tombstones;
                chunk->tombstones = tomb;
                write_barrier();
                chunk->data[pos] = tomb;
                table->num_valid--;
                // With a replaced table still around, its chunks may also point at ji, so the
                // entry waits in the queue until the last such table is freed.
                if (num_jit_info_table_duplicates)
                    jit_info_free_queue = vorneg_g_slist_prepend(jit_info_free_queue, ji);
                else
                    vorn_thread_hazardous_try_free(ji, vorneg_g_free);
                vorn_os_mutex_unlock(&jit_info_mutex);
                return;
            }
            if (G_UNLIKELY(!IS_JIT_INFO_TOMBSTONE(here)))
                vorn_assertion_message(__FILE__, __LINE__, "IS_JIT_INFO_TOMBSTONE (chunk->data [pos])");
            if (G_UNLIKELY(code_end(here) > code_end(ji)))
                vorn_assertion_message(__FILE__, __LINE__,
                                       "(guint8*)chunk->data [pos]->code_start + chunk->data [pos]->code_size <= "
                                       "(guint8*)ji->code_start + ji->code_size");
        }
    }
}

VornJitInfo *vorn_jit_info_table_find_internal(void *addr, bool try_aot, bool allow_trampolines)
{
    VornThreadHazardPointers *hp = vorn_hazard_pointer_get();
    stat_lookups.fetch_add(1, std::memory_order_relaxed);
    auto *address = static_cast<uint8_t *>(addr);
    VornJitInfo *ji = find_in_protected(&jit_info_table, hp, address);
    // A hit settles the lookup: a trampoline that the caller does not want gives null here,
    // without a search of the AOT modules.
    if (ji)
        return apply_trampoline_rule(ji, allow_trampolines);
    if (!try_aot || !aot_modules || !find_aot_func)
        return nullptr;
    // Two steps: the module table gives the image whose range contains the address, then the
    // callback finds the method's info inside it. Slot 0 stays set until the callback returns, so
    // the module table outlives its use.
    auto *table = static_cast<VornJitInfoTable *>(vorn_get_hazardous_pointer((void *volatile *)&aot_modules, hp, 0));
    VornJitInfo *module = jit_info_table_find(table, hp, address);
    VornJitInfo *found = module ? find_aot_func(module->d.image, addr) : nullptr;
    vorn_hazard_pointer_clear(hp, 0);
    return apply_trampoline_rule(found, allow_trampolines);
}

VornMethod *vorn_jit_info_get_method(VornJitInfo *ji)
{
    g_assert(!ji->async);
    g_assert(!ji->is_trampoline);
    return ji->d.method;
}

// The flag is tested first, here and in the getters below, because trailer_part returns an address
// even for a part that is not there.
VornGenericJitInfo *vorn_jit_info_get_generic_jit_info(VornJitInfo *ji)
{
    return ji->has_generic_jit_info ? static_cast<VornGenericJitInfo *>(trailer_part(ji, JIT_INFO_HAS_GENERIC_JIT_INFO))
                                    : nullptr;
}

VornGenericSharingContext *vorn_jit_info_get_generic_sharing_context(VornJitInfo *ji)
{
    VornGenericJitInfo *gi = vorn_jit_info_get_generic_jit_info(ji);
    return gi ? gi->generic_sharing_context : nullptr;
}

VornTryBlockHoleTableJitInfo *vorn_jit_info_get_try_block_hole_table_info(VornJitInfo *ji)
{
    return ji->has_try_block_holes
               ? static_cast<VornTryBlockHoleTableJitInfo *>(trailer_part(ji, JIT_INFO_HAS_TRY_BLOCK_HOLES))
               : nullptr;
}

VornArchEHJitInfo *vorn_jit_info_get_arch_eh_info(VornJitInfo *ji)
{
    return ji->has_arch_eh_info ? static_cast<VornArchEHJitInfo *>(trailer_part(ji, JIT_INFO_HAS_ARCH_EH_INFO))
                                : nullptr;
}

VornThunkJitInfo *vorn_jit_info_get_thunk_info(VornJitInfo *ji)
{
    return ji->has_thunk_info ? static_cast<VornThunkJitInfo *>(trailer_part(ji, JIT_INFO_HAS_THUNK_INFO)) : nullptr;
}

VornUnwindJitInfo *vorn_jit_info_get_unwind_info(VornJitInfo *ji)
{
    return ji->has_unwind_info ? static_cast<VornUnwindJitInfo *>(trailer_part(ji, JIT_INFO_HAS_UNWIND_INFO))
                               : nullptr;
}

// Sets up a hash of jit infos keyed by their method pointer.
void vorn_jit_code_hash_init(VornInternalHashTable *table)
{
    vorn_internal_hash_table_init(table, aligned_addr_hash, jit_info_key_extract, jit_info_next_value);
}

// Until a function is set here, lookups skip the AOT modules and return null for addresses outside
// the main table.
void vorn_jit_info_set_find_aot(VornJitInfoFindAotFunc func)
{
    find_aot_func = func;
}

// The three counters are loaded one after another, so they need not belong to the same moment
// while other threads work.
VornJitInfoStats vorn_jit_info_get_stats(void)
{
    return VornJitInfoStats {stat_inserts.load(), stat_removes.load(), stat_lookups.load()};
}
