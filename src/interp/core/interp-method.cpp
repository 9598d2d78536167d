// InterpMethod records: lookup and creation in the memory manager's interp_code_hash (looked up
// under the memory manager's lock, built outside it, the first inserted record winning), the
// argument offsets published by compare-and-swap, the private arenas of dynamic methods, and the
// callback slots that only read or drop records. See interp-records.h.
#include <cstring>
#include <mutex>

#include "eglib/ghashtable.h"
#include "eglib/glib.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/generic-sharing/sharing-types.h"
#include "interp/core/interp-records.h"
#include "interp/core/interp-types.h"
#include "interp/transform/transform.h"
#include "marshal/ilgen/native-layout.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/mempool.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/profiler/profiler.h"
#include "vm/tables/jit-info.h"

namespace {

// Private arenas of dynamic methods, by method; a freed method's arena goes with it.
std::mutex dynamic_arenas_lock;
GHashTable *dynamic_arenas;

bool vorn_jit_is_delegate_invoke(VornMethod *method)
{
    VornClass *parent = method->klass->parent;
    return parent && parent == vorn_defaults.multicastdelegate_class && strcmp(method->name, "Invoke") == 0;
}

template <typename F>
auto with_mem_manager_lock(VornMemManager *mm, F f)
{
    vorn_mem_manager_lock(mm);
    auto result = f();
    vorn_mem_manager_unlock(mm);
    return result;
}

InterpMethod *lookup_imethod(VornMemManager *mm, VornJitMemManager *jit_mm, VornMethod *method)
{
    return with_mem_manager_lock(mm, [&] {
        return static_cast<InterpMethod *>(vorn_internal_hash_table_lookup(&jit_mm->interp_code_hash, method));
    });
}

// The fields a new record takes from its method.
void fill_new_imethod(InterpMethod *imethod, VornMethod *method, VornMethodSignature *sig)
{
    imethod->method = method;
    imethod->ref_slot_offset = -1;
    imethod->code_type = IMETHOD_CODE_UNKNOWN;
    imethod->is_invoke = vorn_jit_is_delegate_invoke(method);
    imethod->optimized = !vorn_interp_tiering_enabled() || method->wrapper_type != VORN_WRAPPER_NONE;
    if (!sig) {
        // A signature that does not load: the transform reports it when it reads it again.
        imethod->rtype = const_cast<VornType *>(&builtin_types[0]);
        return;
    }
    imethod->param_count = sig->param_count;
    imethod->hasthis = sig->hasthis;
    imethod->vararg = sig->call_convention == VORN_CALL_VARARG;
    imethod->rtype = method->string_ctor ? m_class_get_byval_arg(vorn_defaults.string_class)
                                         : mini_get_underlying_type(sig->ret);
    imethod->param_types =
        static_cast<VornType **>(interp_method_alloc0(method, sizeof(VornType *) * (sig->param_count + 1u)));
    for (int i = 0; i < sig->param_count; ++i)
        imethod->param_types[i] = mini_get_underlying_type(sig->params[i]);
}

uint32_t align_up(uint32_t value, uint32_t align) { return (value + align - 1) & ~(align - 1); }

// The bytes parameter i of a call-out frame takes: a value type of a platform-invoke signature
// is there in its native form (the marshalling wrapper pushed that form), so it takes its native
// size, as the slot conversions under native layout read it.
int call_out_param_size(VornMethodSignature *sig, int i, int *align)
{
    VornType *type = sig->params[i];
    int mt = vorn_mint_type(type);
    int size = vorn_interp_type_size(type, mt, align);
    if (mt != MINT_TYPE_VT || !vorn_signature_has_native_layout(sig) || type->byref)
        return size;
    VornClass *klass = vorn_class_from_vorn_type_internal(type);
    uint32_t native_align = 0;
    return klass ? static_cast<int>(vorn_class_native_size(klass, &native_align)) : size;
}

// The running offset after the parameters before `index`, aligned for parameter `index`.
uint32_t offset_before_param(VornMethodSignature *sig, int index)
{
    uint32_t offset = 0;
    for (int i = 0; i <= index && i < sig->param_count; ++i) {
        int align = 0;
        int size = call_out_param_size(sig, i, &align);
        offset = align_up(offset, static_cast<uint32_t>(align));
        if (i < index)
            offset += static_cast<uint32_t>(size);
    }
    return offset;
}

} // namespace

VornMemManager *interp_method_mem_manager(VornMethod *method) { return m_method_get_mem_manager(method); }

VornMemManager *get_default_mem_manager(void) { return mini_get_default_mem_manager(); }

VornMemPool *interp_dynamic_method_arena(VornMethod *method)
{
    if (!method->dynamic)
        return nullptr;
    std::lock_guard<std::mutex> guard(dynamic_arenas_lock);
    if (!dynamic_arenas)
        dynamic_arenas = vorneg_g_hash_table_new(nullptr, nullptr);
    auto *pool = static_cast<VornMemPool *>(vorneg_g_hash_table_lookup(dynamic_arenas, method));
    if (!pool) {
        pool = vorn_mempool_new();
        g_hash_table_insert(dynamic_arenas, method, pool);
    }
    return pool;
}

void interp_dynamic_method_chunks(VornMethod *method, VornInterpChunkFunc report, void *user_data)
{
    if (!method->dynamic)
        return;
    std::lock_guard<std::mutex> guard(dynamic_arenas_lock);
    if (!dynamic_arenas)
        return;
    // The first chunk heads the list of the others.
    auto *pool = static_cast<VornMemPool *>(vorneg_g_hash_table_lookup(dynamic_arenas, method));
    for (VornMemPool *chunk = pool; chunk; chunk = chunk->next)
        report(chunk, static_cast<size_t>(chunk->size), user_data);
}

void *interp_method_alloc0(VornMethod *method, size_t size)
{
    if (VornMemPool *pool = interp_dynamic_method_arena(method)) {
        std::lock_guard<std::mutex> guard(dynamic_arenas_lock);
        return vorn_mempool_alloc0(pool, static_cast<uint32_t>(size));
    }
    return vorn_mem_manager_alloc0(interp_method_mem_manager(method), static_cast<uint32_t>(size));
}

InterpMethod *vorn_interp_get_imethod(VornMethod *method)
{
    VornMemManager *mm = interp_method_mem_manager(method);
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mm);
    if (InterpMethod *found = lookup_imethod(mm, jit_mm, method))
        return found;
    VornMethodSignature *sig = vorn_method_signature(method);
    auto *created = static_cast<InterpMethod *>(interp_method_alloc0(method, sizeof(InterpMethod)));
    fill_new_imethod(created, method, sig);
    InterpMethod *result = with_mem_manager_lock(mm, [&] {
        auto *other = static_cast<InterpMethod *>(vorn_internal_hash_table_lookup(&jit_mm->interp_code_hash, method));
        if (other)
            return other; // the new record stays in the arena
        vorn_internal_hash_table_insert(&jit_mm->interp_code_hash, method, created);
        return created;
    });
    result->prof_flags = static_cast<int32_t>(vorn_profiler_get_call_instrumentation_flags(result->method));
    return result;
}

uint32_t get_arg_offset_fast(InterpMethod *imethod, VornMethodSignature *sig, int index)
{
    uint32_t *offsets = __atomic_load_n(&imethod->arg_offsets, __ATOMIC_ACQUIRE);
    if (offsets)
        return offsets[index];
    if (!sig)
        sig = vorn_method_signature(imethod->method);
    int count = imethod->param_count + imethod->hasthis;
    auto *built = static_cast<uint32_t *>(interp_method_alloc0(imethod->method, sizeof(uint32_t) * (count + 1u)));
    uint32_t offset = 0;
    int slot = 0;
    if (imethod->hasthis) {
        built[slot++] = 0;
        offset = MINT_STACK_SLOT_SIZE;
    }
    for (int i = 0; i < imethod->param_count; ++i) {
        int align = 0;
        int size = vorn_interp_type_size(sig->params[i], vorn_mint_type(sig->params[i]), &align);
        offset = align_up(offset, static_cast<uint32_t>(align));
        built[slot++] = offset;
        offset += static_cast<uint32_t>(size);
    }
    built[slot] = align_up(offset, MINT_STACK_SLOT_SIZE);
    uint32_t *expected = nullptr;
    // A losing thread's array stays in the arena; everyone uses the published one.
    __atomic_compare_exchange_n(&imethod->arg_offsets, &expected, built, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
    uint32_t *arg_offsets = __atomic_load_n(&imethod->arg_offsets, __ATOMIC_ACQUIRE);
    g_assert(arg_offsets);
    return arg_offsets[index];
}

uint32_t get_arg_offset(InterpMethod *imethod, VornMethodSignature *sig, int index)
{
    if (imethod)
        return get_arg_offset_fast(imethod, sig, index);
    g_assert(!sig->hasthis);
    if (index == 0)
        return 0;
    return offset_before_param(sig, index);
}

void vorn_interp_error_cleanup(VornError *error)
{
    vorn_error_cleanup(error);
    error_init(error);
}

namespace {

// Publishing registers a record's sequence points in the default memory manager by method; a
// freed method's table goes with it, or a method made later at the same address would find it.
void drop_own_seq_points(VornMethod *method, InterpMethod *imethod)
{
    if (!imethod || !imethod->jinfo || !imethod->jinfo->seq_points)
        return;
    VornMemManager *mm = get_default_mem_manager();
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mm);
    with_mem_manager_lock(mm, [&] {
        if (vorneg_g_hash_table_lookup(jit_mm->seq_points, method) != imethod->jinfo->seq_points)
            return false;
        imethod->jinfo->seq_points = nullptr;
        return vorneg_g_hash_table_remove(jit_mm->seq_points, method);
    });
}

}  // namespace

void interp_free_method(VornMethod *method)
{
    VornMemManager *mm = interp_method_mem_manager(method);
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mm);
    drop_own_seq_points(method, lookup_imethod(mm, jit_mm, method));
    with_mem_manager_lock(mm, [&] { return vorn_internal_hash_table_remove(&jit_mm->interp_code_hash, method); });
    if (!method->dynamic)
        return;
    VornMemPool *pool = nullptr;
    {
        std::lock_guard<std::mutex> guard(dynamic_arenas_lock);
        if (dynamic_arenas) {
            pool = static_cast<VornMemPool *>(vorneg_g_hash_table_lookup(dynamic_arenas, method));
            vorneg_g_hash_table_remove(dynamic_arenas, method);
        }
    }
    if (pool)
        vorn_mempool_destroy(pool);
}

VornJitInfo *interp_find_jit_info(VornMethod *method)
{
    VornMemManager *mm = interp_method_mem_manager(method);
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mm);
    InterpMethod *imethod = lookup_imethod(mm, jit_mm, method);
    return imethod ? imethod->jinfo : nullptr;
}

void *interp_get_interp_method(VornMethod *method) { return vorn_interp_get_imethod(method); }

VornJitInfo *interp_compile_interp_method(VornMethod *method, VornError *error)
{
    InterpMethod *imethod = vorn_interp_get_imethod(method);
    error_init(error);
    if (!__atomic_load_n(&imethod->transformed, __ATOMIC_ACQUIRE)) {
        vorn_interp_transform_method(imethod, get_context(), error);
        if (!is_ok(error))
            return nullptr;
    }
    return imethod->jinfo;
}

namespace {

// One record's method and JIT information (null until it is transformed).
struct JitInfoEntry {
    VornMethod *method;
    VornJitInfo *jinfo;
};

struct JitInfoCopy {
    JitInfoEntry *items;
    int32_t count;
    int32_t capacity;
};

// A record and, for an optimized twin, the record it replaced in the table: frames that started
// before the tier-up still run that one's code, and traces recorded then name its JIT information.
void copy_jit_info(void *value, void *user_data)
{
    auto *copy = static_cast<JitInfoCopy *>(user_data);
    for (auto *imethod = static_cast<InterpMethod *>(value); imethod; imethod = imethod->unoptimized_imethod) {
        if (copy->count < copy->capacity)
            copy->items[copy->count++] = {imethod->method, imethod->jinfo};
    }
}

// Room for each entry of the table and the record it replaced.
int32_t copy_capacity(VornJitMemManager *jit_mm) { return 2 * jit_mm->interp_code_hash.num_entries; }

// The count is read again under the lock: a record another thread inserted after the buffer was
// sized would otherwise be cut from the copy (a trace would lose that method's frame). The buffer
// is sized outside the lock, so a grown table sends the copy round again with a larger one.
void visit_mem_manager(VornMemManager *mm, VornInterpJitInfoFunc func, void *user_data)
{
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mm);
    int32_t capacity = with_mem_manager_lock(mm, [&] { return copy_capacity(jit_mm); });
    JitInfoCopy copy{nullptr, 0, 0};
    for (;;) {
        if (capacity <= 0)
            return;
        copy = {static_cast<JitInfoEntry *>(vorneg_try_malloc(sizeof(JitInfoEntry) * static_cast<size_t>(capacity))),
                0, capacity};
        if (!copy.items)
            return;
        int32_t needed = with_mem_manager_lock(mm, [&] {
            int32_t entries = copy_capacity(jit_mm);
            if (entries <= copy.capacity)
                vorn_internal_hash_table_apply(&jit_mm->interp_code_hash, copy_jit_info, &copy);
            return entries;
        });
        if (needed <= capacity)
            break;
        vorneg_g_free(copy.items);
        capacity = needed;
    }
    for (int32_t i = 0; i < copy.count; ++i)
        func(copy.items[i].method, copy.items[i].jinfo, user_data);
    vorneg_g_free(copy.items);
}

} // namespace

void interp_jit_info_foreach(VornInterpJitInfoFunc func, void *user_data)
{
    GPtrArray *alcs = vorn_alc_get_all();
    for (uint32_t i = 0; i < alcs->len; ++i)
        visit_mem_manager(vorn_alc_get_memory_manager(static_cast<VornAssemblyLoadContext *>(alcs->pdata[i])), func,
                          user_data);
    vorneg_g_ptr_array_free(alcs, true);
}

bool interp_jit_call_can_be_supported(VornMethod *method, VornMethodSignature *sig, bool allow_generic_instances)
{
    constexpr int max_params = 10;
    if (sig->param_count > max_params || sig->pinvoke)
        return false;
    if ((method->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL) || (method->iflags & METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL))
        return false;
    if (method->is_inflated && !allow_generic_instances)
        return false;
    if (method->string_ctor || method->wrapper_type != VORN_WRAPPER_NONE)
        return false;
    return !(method->flags & METHOD_ATTRIBUTE_REQSECOBJ);
}
