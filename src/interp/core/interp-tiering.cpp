// Tier-up: the optimized twin of a hot method, the registry of slots that hold unoptimized
// records, and the move of a running frame into the twin.
// A record gets its twin pointer exactly once, under the tiering mutex, together with the rewrite
// of every slot registered for it; slots registered later see the twin and take it at once. The
// twin is transformed before anything points at it, so a failed optimized transform leaves the
// method running unoptimized (the record is then marked and never tried again). Moving a frame
// checks every position it will need before it changes anything.
#include "interp/core/interp-tiering.h"

#include "eglib/ghashtable.h"
#include "eglib/glib.h"
#include "eglib/gslist.h"
#include "engine/runtime/jit-mem-manager.h"
#include "interp/core/interp-records.h"
#include "interp/transform/transform.h"
#include "metadata/il/method-header.h"
#include "metadata/image/mem-manager.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/locks/vorn-os-mutex.h"

namespace {

vorn_mutex_t tiering_mutex;
// Unoptimized record -> GSList of slot addresses; an entry lives until the record's twin exists.
GHashTable *patch_sites;

constexpr uintptr_t SLOT_TAG = 1;

struct TieringLock {
    TieringLock() { vorn_os_mutex_lock(&tiering_mutex); }
    ~TieringLock() { vorn_os_mutex_unlock(&tiering_mutex); }
    TieringLock(const TieringLock &) = delete;
    TieringLock &operator=(const TieringLock &) = delete;
};

InterpMethod *twin_of(InterpMethod *imethod) { return __atomic_load_n(&imethod->optimized_imethod, __ATOMIC_ACQUIRE); }

void patch_imethod_site(void **slot, InterpMethod *twin)
{
    uintptr_t tag = reinterpret_cast<uintptr_t>(__atomic_load_n(slot, __ATOMIC_RELAXED)) & SLOT_TAG;
    __atomic_store_n(slot, reinterpret_cast<void *>(reinterpret_cast<uintptr_t>(twin) | tag), __ATOMIC_RELEASE);
}

// Under the tiering mutex: a slot for a record without a twin joins the record's list.
void add_site_locked(InterpMethod *imethod, void **slot)
{
    if (InterpMethod *twin = twin_of(imethod))
        return patch_imethod_site(slot, twin);
    g_assert(!imethod->optimized);
    auto *list = static_cast<GSList *>(vorneg_g_hash_table_lookup(patch_sites, imethod));
    g_hash_table_insert(patch_sites, imethod, vorneg_g_slist_prepend(list, slot));
}

void register_imethod_data_item(void **slot)
{
    auto *imethod = static_cast<InterpMethod *>(*slot);
    if (!imethod)
        return;
    add_site_locked(imethod, slot);
}

// The twin's fields that come from the unoptimized record rather than from the transform.
InterpMethod *new_twin(InterpMethod *imethod)
{
    auto *twin = static_cast<InterpMethod *>(interp_method_alloc0(imethod->method, sizeof(InterpMethod)));
    twin->method = imethod->method;
    twin->param_count = imethod->param_count;
    twin->hasthis = imethod->hasthis;
    twin->vararg = imethod->vararg;
    twin->code_type = imethod->code_type;
    twin->rtype = imethod->rtype;
    twin->param_types = imethod->param_types;
    twin->is_invoke = imethod->is_invoke;
    twin->prof_flags = imethod->prof_flags;
    twin->ref_slot_offset = -1;
    twin->optimized = 1;
    twin->unoptimized_imethod = imethod;
    return twin;
}

// Makes the twin the method's record in its memory manager's table, unless another thread's
// optimized record is there already; returns the record to use.
InterpMethod *publish_in_method_table(InterpMethod *twin)
{
    VornMemManager *mm = interp_method_mem_manager(twin->method);
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mm);
    vorn_mem_manager_lock(mm);
    auto *found = static_cast<InterpMethod *>(vorn_internal_hash_table_lookup(&jit_mm->interp_code_hash, twin->method));
    if (found && found->optimized) {
        vorn_mem_manager_unlock(mm);
        return found; // the new allocation stays in the arena
    }
    if (found)
        vorn_internal_hash_table_remove(&jit_mm->interp_code_hash, twin->method);
    vorn_internal_hash_table_insert(&jit_mm->interp_code_hash, twin->method, twin);
    vorn_mem_manager_unlock(mm);
    return twin;
}

// Under the tiering mutex, once per record: every registered slot receives the twin.
void install_twin(InterpMethod *imethod, InterpMethod *twin)
{
    TieringLock hold;
    if (twin_of(imethod))
        return;
    auto *list = static_cast<GSList *>(vorneg_g_hash_table_lookup(patch_sites, imethod));
    for (GSList *node = list; node; node = node->next)
        patch_imethod_site(static_cast<void **>(node->data), twin);
    vorneg_g_hash_table_remove(patch_sites, imethod);
    vorneg_g_slist_free(list);
    __atomic_store_n(&imethod->optimized_imethod, twin, __ATOMIC_RELEASE);
}

// The second word of the pair of a patchpoint map whose first word is `first`, or the end marker.
int32_t map_lookup(const int32_t *map, int32_t first)
{
    if (!map)
        return INTERP_PATCHPOINT_END;
    for (; map[0] != INTERP_PATCHPOINT_END; map += 2)
        if (map[0] == first)
            return map[1];
    return INTERP_PATCHPOINT_END;
}

enum class Remap { UNCHANGED, REMAPPED, MISSING };

// The position in the twin of the unoptimized code position `word` (a finally's return word),
// through the keys of both patchpoint maps; a word no old pair names stays as it is.

Remap remap_return_word(InterpMethod *old, InterpMethod *twin, const uint16_t *word, const uint16_t **out)
{
    if (!word || word < old->code)
        return Remap::UNCHANGED;
    int32_t key = map_lookup(old->patchpoint_data, static_cast<int32_t>(word - old->code));
    if (key == INTERP_PATCHPOINT_END)
        return Remap::UNCHANGED;
    int32_t offset = map_lookup(twin->patchpoint_data, key);
    if (offset == INTERP_PATCHPOINT_END)
        return Remap::MISSING;
    *out = twin->code + offset;
    return Remap::REMAPPED;
}

const uint16_t **return_word_of(InterpFrame *frame, InterpMethod *old, int clause)
{
    return reinterpret_cast<const uint16_t **>(static_cast<uint8_t *>(frame->stack) + old->clause_data_offsets[clause]);
}

// Every pending finally return word of the frame has a counterpart in the twin (checked first);
// with apply, the words are rewritten.
bool remap_finally_returns(InterpFrame *frame, InterpMethod *old, InterpMethod *twin, bool apply)
{
    for (int i = 0; i < old->num_clauses; ++i) {
        if (old->clauses[i].flags != VORN_EXCEPTION_CLAUSE_FINALLY)
            continue;
        const uint16_t **word = return_word_of(frame, old, i);
        const uint16_t *mapped = nullptr;
        Remap result = remap_return_word(old, twin, *word, &mapped);
        if (result == Remap::MISSING)
            return false;
        if (apply && result == Remap::REMAPPED)
            *word = mapped;
    }
    return true;
}

// The twin to move a frame into, when its frame area fits the thread's value stack.
InterpMethod *twin_for_frame(InterpFrame *frame, ThreadContext *context)
{
    InterpMethod *twin = vorn_interp_tier_up_method(frame->imethod, context);
    if (!twin || static_cast<uint8_t *>(frame->stack) + twin->alloca_size >= context->stack_end)
        return nullptr;
    return twin;
}

void enter_twin(InterpFrame *frame, ThreadContext *context, InterpMethod *twin)
{
    context->stack_pointer = static_cast<uint8_t *>(frame->stack) + twin->alloca_size;
    frame->imethod = twin;
}

} // namespace

bool vorn_interp_tiering_flag;

void vorn_interp_tiering_init(void)
{
    if (!patch_sites) {
        vorn_os_mutex_init_recursive(&tiering_mutex);
        patch_sites = vorneg_g_hash_table_new(nullptr, nullptr);
    }
    vorn_interp_tiering_flag = true;
}

bool vorn_interp_tiering_enabled(void) { return vorn_interp_tiering_flag; }

void vorn_interp_register_imethod_data_items(void **data_items, GSList *indexes)
{
    if (!vorn_interp_tiering_flag)
        return;
    TieringLock hold;
    for (GSList *node = indexes; node; node = node->next)
        register_imethod_data_item(&data_items[reinterpret_cast<uintptr_t>(node->data)]);
}

void vorn_interp_register_imethod_patch_site(void **slot)
{
    if (!vorn_interp_tiering_flag)
        return;
    auto *imethod = reinterpret_cast<InterpMethod *>(reinterpret_cast<uintptr_t>(*slot) & ~SLOT_TAG);
    if (!imethod || imethod->optimized)
        return;
    if (InterpMethod *twin = twin_of(imethod))
        return patch_imethod_site(slot, twin);
    TieringLock hold;
    add_site_locked(imethod, slot);
}

InterpMethod *vorn_interp_tier_up_method(InterpMethod *imethod, ThreadContext *context)
{
    g_assert(vorn_interp_tiering_flag);
    if (InterpMethod *twin = twin_of(imethod))
        return twin;
    if (imethod->optimized || imethod->tier_up_failed)
        return nullptr;
    InterpMethod *twin = new_twin(imethod);
    VornError error;
    vorn_interp_transform_method(twin, context, &error);
    if (!is_ok(&error)) {
        vorn_error_cleanup(&error);
        TieringLock hold;
        imethod->tier_up_failed = 1;
        return nullptr;
    }
    install_twin(imethod, publish_in_method_table(twin));
    return twin_of(imethod);
}

const uint16_t *vorn_interp_tier_up_frame_enter(InterpFrame *frame, ThreadContext *context)
{
    InterpMethod *twin = twin_for_frame(frame, context);
    if (!twin) {
        frame->imethod->entry_count = 0;
        return nullptr;
    }
    enter_twin(frame, context, twin);
    return twin->code;
}

const uint16_t *vorn_interp_tier_up_frame_patchpoint(InterpFrame *frame, ThreadContext *context, int32_t key)
{
    InterpMethod *old = frame->imethod;
    InterpMethod *twin = twin_for_frame(frame, context);
    int32_t offset = twin ? map_lookup(twin->patchpoint_data, key) : INTERP_PATCHPOINT_END;
    if (offset == INTERP_PATCHPOINT_END || !remap_finally_returns(frame, old, twin, false)) {
        old->entry_count = 0;
        return nullptr;
    }
    remap_finally_returns(frame, old, twin, true);
    enter_twin(frame, context, twin);
    return twin->code + offset;
}
