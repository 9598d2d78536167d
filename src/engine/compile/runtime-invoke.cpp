// Runtime invoke (runtime callback slot 11): native code calls a managed method through the
// compiled runtime-invoke wrapper of its signature. Per method one VornRuntimeInvokeInfo lives in
// its memory manager's runtime_invoke_hash: read without a lock, inserted under the manager's
// lock, first insert wins; each thread also keeps the records it used last (emptied whenever a
// record may be freed). The wrapper is called as wrapper(obj, params, exc slot, target code)
// and stores a thrown exception in the slot; a record never changes once published, so the wrapper
// and target of one that lives as long as its method are also handed to reflection's invoke,
// which calls the wrapper from managed code (vorn_jit_runtime_invoke_entry). With the
// debug option "dyn-runtime-invoke" a record holds a dynamic-call descriptor instead of a wrapper
// of its own: the arguments are packed into a flat buffer that one wrapper for every signature,
// compiled once per process, passes to the target.
#include "engine/compile/runtime-invoke.h"
#include "engine/interp-glue/interp-switch.h"
#include "engine/interp-glue/interp-callbacks.h"

#include <atomic>
#include <cstring>
#include <initializer_list>

#include "eglib/glib.h"
#include "engine/compile/jit-compile-on-demand.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/debugger/native-debugger-records.h"
#include "engine/compile/jit-runtime.h"
#include "engine/runtime/jit-tls.h"
#include "engine/runtime/debug-options.h"
#include "engine/compile/optimization-flags.h"
#include "engine/trampolines/trampolines-amd64.h"
#include "marshal/wrappers/runtime-invoke.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/inflate.h"
#include "metadata/image/mem-manager.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-desc.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "utils/memory/vorn-codeman.h"
#include "utils/lock-free/vorn-conc-hashtable.h"
#include "utils/locks/vorn-os-mutex.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads-state-machine.h"
#include "vm/types/class-init.h"
#include "vm/domain/domain-object-services.h"
#include "vm/exceptions/exception.h"
#include "vm/tables/jit-info.h"
#include "vm/exceptions/error-exception.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"

namespace {

using RuntimeInvokeFunc = VornObject *(*)(void *obj, void **params, VornObject **exc, void *compiled_method);

bool is_string_ctor(VornMethod *method)
{
    return method->string_ctor ||
           (method->klass == vorn_defaults.string_class && strcmp(method->name, ".ctor") == 0);
}

// Array accessors (Get, Set, Address: internal calls of a non-IL code type) are implemented inline
// by the wrapper: they have no compiled target.
bool is_array_accessor(VornMethod *method)
{
    return m_class_get_rank(method->klass) && (method->iflags & METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL) &&
           (method->iflags & METHOD_IMPL_ATTRIBUTE_NATIVE);
}

// The class a returned value is boxed into; null for void and reference results.
VornClass *return_box_class(VornType *ret)
{
    if (vorn_primitive_value_size(ret->type))
        return vorn_class_from_vorn_type_internal(ret);
    switch (ret->type) {
    case VORN_TYPE_VOID:
    case VORN_TYPE_STRING:
    case VORN_TYPE_CLASS:
    case VORN_TYPE_ARRAY:
    case VORN_TYPE_OBJECT:
    case VORN_TYPE_SZARRAY:
        return nullptr;
    case VORN_TYPE_VALUETYPE:
        return vorn_class_from_vorn_type_internal(ret);
    case VORN_TYPE_PTR:
    case VORN_TYPE_FNPTR:
        return vorn_defaults.int_class;
    case VORN_TYPE_GENERICINST:
        return vorn_type_is_reference(ret) ? nullptr : vorn_class_from_vorn_type_internal(ret);
    default:
        g_error("should not be reached");
    }
}

// The target's code, or null for a target the wrapper implements itself.
bool compile_target(VornMethod *method, VornRuntimeInvokeInfo *info, VornError *error)
{
    if (is_array_accessor(method))
        return true;
    // A method of an interpreter-only class is reached through its interpreter entry.
    void *code = vorn_interp_runs_method(method, false) ? vorn_jit_compile_method(method, error)
                                                         : vorn_jit_compile_method_jit_only(method, error);
    if (!is_ok(error))
        return false;
    info->compiled_method =
        mini_add_method_trampoline(method, code, vorn_method_needs_static_rgctx_invoke(method, true), false);
    return true;
}

const VornDynCallServices *dyn_call;
// The dynamic runtime-invoke wrapper's code, compiled once per process.
std::atomic<void *> dyn_runtime_invoke;
// The result of a dynamic call lands in a buffer on the caller's stack, where the collector sees
// the references a returned value holds; larger results keep the compiled wrapper.
constexpr size_t kDynCallMaxResult = 1024;

// The bytes a result needs: a word, or a returned value type's instance size when larger; 0 when
// the returned class failed to load.
size_t dyn_call_ret_size(VornType *ret)
{
    bool value_type = ret->type == VORN_TYPE_VALUETYPE ||
                      (ret->type == VORN_TYPE_GENERICINST && !vorn_type_is_reference(ret));
    if (!value_type || ret->byref)
        return 8;
    VornClass *klass = vorn_class_from_vorn_type_internal(ret);
    if (!klass || vorn_class_has_failure(klass))
        return 0;
    size_t size = (size_t)vorn_class_instance_size(klass);
    return size > 8 ? size : 8;
}

// The descriptor of the target's signature when dynamic calls are asked for, or in
// precompiled-only mode, where one precompiled dynamic wrapper stands for the per-signature
// wrappers nothing can compile. A signature the buffer cannot carry keeps the compiled wrapper:
// a debug option never ends the process.
ArchDynCallInfo *prepare_dyn_call(VornMethod *method, VornRuntimeInvokeInfo *info)
{
    if (!(mini_debug_options.dyn_runtime_invoke || vorn_aot_only) || !info->compiled_method || !dyn_call)
        return nullptr;
    size_t ret_size = dyn_call_ret_size(info->sig->ret);
    if (ret_size == 0 || ret_size > kDynCallMaxResult)
        return nullptr;
    return dyn_call->prepare(is_string_ctor(method) ? vorn_marshal_get_string_ctor_signature(method) : info->sig);
}

VornRuntimeInvokeInfo *create_runtime_invoke_info(VornMethod *method, VornError *error)
{
    auto *info = g_new0(VornRuntimeInvokeInfo, 1);
    if (!compile_target(method, info, error)) {
        vorneg_g_free(info);
        return nullptr;
    }
    info->sig = vorn_method_signature(method);
    VornMethod *wrapper = vorn_marshal_get_runtime_invoke(method, false);
    info->vtable = vorn_class_vtable_checked(method->klass, error);
    if (!is_ok(error)) {
        vorneg_g_free(info);
        return nullptr;
    }
    g_assert(info->vtable);
    info->ret_box_class = return_box_class(info->sig->ret);
    info->dyn_call_info = prepare_dyn_call(method, info);
    if (info->dyn_call_info)
        return info;
    info->runtime_invoke = vorn_jit_compile_method_with_opt(
        wrapper, vorn_get_optimizations_for_method(wrapper, default_opt), false, error);
    if (!is_ok(error) || !info->runtime_invoke) {
        vorneg_g_free(info);
        return nullptr;
    }
    return info;
}

// Each thread keeps the records it used last, so a repeated invoke of a method skips the shared
// table's hazard-guarded lookup. A record leaves its table only when its method or its memory
// manager is freed, and both bump the generation first: every thread's cached entries then miss.
std::atomic<uint64_t> runtime_invoke_generation{1};

struct CachedInvokeInfo {
    VornMethod *method;
    VornRuntimeInvokeInfo *info;
    uint64_t generation;
};

constexpr size_t kInvokeCacheSize = 16;
thread_local CachedInvokeInfo invoke_cache[kInvokeCacheSize];

CachedInvokeInfo &invoke_cache_entry(VornMethod *method)
{
    return invoke_cache[(reinterpret_cast<uintptr_t>(method) >> 4) % kInvokeCacheSize];
}

VornRuntimeInvokeInfo *shared_runtime_invoke_info(VornMethod *method, VornError *error)
{
    VornMemManager *mm = m_method_get_mem_manager(method);
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mm);
    auto *info = static_cast<VornRuntimeInvokeInfo *>(vorn_conc_hashtable_lookup(jit_mm->runtime_invoke_hash, method));
    if (info)
        return info;
    info = create_runtime_invoke_info(method, error);
    if (!info)
        return nullptr;
    vorn_mem_manager_lock(mm);
    auto *existing = static_cast<VornRuntimeInvokeInfo *>(vorn_conc_hashtable_lookup(jit_mm->runtime_invoke_hash, method));
    if (existing) {
        runtime_invoke_info_free(info);
        info = existing;
    } else {
        vorn_conc_hashtable_insert(jit_mm->runtime_invoke_hash, method, info);
    }
    vorn_mem_manager_unlock(mm);
    return info;
}

VornRuntimeInvokeInfo *runtime_invoke_info(VornMethod *method, VornError *error)
{
    uint64_t generation = runtime_invoke_generation.load(std::memory_order_acquire);
    CachedInvokeInfo &entry = invoke_cache_entry(method);
    if (entry.method == method && entry.generation == generation)
        return entry.info;
    VornRuntimeInvokeInfo *info = shared_runtime_invoke_info(method, error);
    if (info)
        entry = {method, info, generation};
    return info;
}

// A skipped call on a null instance is reported, so it is not taken for a call that returned null.
VornObject *null_instance(VornObject **exc, VornError *error)
{
    g_warning("Ignoring invocation of an instance method on a NULL instance.\n");
    VornObject *nre = vorn_get_exception_null_reference();
    if (exc)
        *exc = nre;
    else
        vorn_error_set_exception_instance(error, nre);
    return nullptr;
}

using DynRuntimeInvokeFunc = void (*)(uint8_t *buf, VornObject **exc, void *compiled_method, void *unused);

DynRuntimeInvokeFunc get_dyn_runtime_invoke(VornError *error)
{
    if (void *code = dyn_runtime_invoke.load(std::memory_order_acquire))
        return reinterpret_cast<DynRuntimeInvokeFunc>(code);
    void *code = vorn_jit_compile_method_jit_only(vorn_marshal_get_runtime_invoke_dynamic(), error);
    if (!code)
        return nullptr;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    dyn_runtime_invoke.store(code, std::memory_order_release);
    return reinterpret_cast<DynRuntimeInvokeFunc>(code);
}

// Values by type: by-reference, reference and pointer arguments are passed as the address of
// their slot in params, value types as the slot's content (already a pointer to the value).
void **dyn_call_args(VornMethodSignature *sig, void **obj, void **params)
{
    void **args = g_new0(void *, sig->param_count + (sig->hasthis ? 1 : 0) + 1);
    int n = 0;
    if (sig->hasthis)
        args[n++] = obj;
    for (int i = 0; i < sig->param_count; i++) {
        VornType *t = sig->params[i];
        bool by_slot = t->byref || vorn_type_is_reference(t) || t->type == VORN_TYPE_PTR || t->type == VORN_TYPE_FNPTR;
        args[n++] = by_slot ? &params[i] : params[i];
    }
    return args;
}

// The result of a dynamic call: a by-reference result is read through its pointer (a null one is
// a NullReferenceException), a value is boxed into the record's class, a reference returned.
VornObject *dyn_call_result(VornRuntimeInvokeInfo *info, uint8_t *ret, VornError *error)
{
    void *value = ret;
    if (info->sig->ret->byref) {
        value = *reinterpret_cast<void **>(ret);
        if (!value) {
            vorn_error_set_exception_instance(error, vorn_get_exception_null_reference());
            return nullptr;
        }
    }
    if (info->ret_box_class)
        return vorn_value_box_checked(info->ret_box_class, value, error);
    return *static_cast<VornObject **>(value);
}

VornObject *dyn_runtime_invoke_call(VornRuntimeInvokeInfo *info, void *obj, void **params, VornObject **exc,
                                    VornError *error)
{
    DynRuntimeInvokeFunc invoke = get_dyn_runtime_invoke(error);
    if (!invoke)
        return nullptr;
    alignas(16) uint8_t ret[kDynCallMaxResult] = {};
    void **args = dyn_call_args(info->sig, &obj, params);
    auto *buf = static_cast<uint8_t *>(vorneg_malloc0((size_t)dyn_call->get_buf_size(info->dyn_call_info)));
    dyn_call->start(info->dyn_call_info, args, ret, buf);
    invoke(buf, exc, info->compiled_method, nullptr);
    dyn_call->finish(info->dyn_call_info, buf);
    VornObject *result = exc && *exc ? nullptr : dyn_call_result(info, ret, error);
    vorneg_g_free(buf);
    vorneg_g_free(args);
    return result;
}

}  // namespace

void vorn_runtime_invoke_install_dyn_call(const VornDynCallServices *services)
{
    dyn_call = services;
}

void vorn_runtime_invoke_forget_cached(void)
{
    runtime_invoke_generation.fetch_add(1, std::memory_order_acq_rel);
}

void runtime_invoke_info_free(void *data)
{
    auto *info = static_cast<VornRuntimeInvokeInfo *>(data);
    if (info->dyn_call_info)
        dyn_call->free(info->dyn_call_info);
    vorneg_g_free(info);
}

namespace {

// A native exception (an Objective-C one, through frames the system unwinder was told about)
// may leave the managed frames of this call without their epilogues and transitions: this puts
// the last-managed-frame chain and the GC-unsafe mode back as they were at the call. Normal
// returns dismiss it.
struct ForeignUnwindGuard {
    VornLmf *lmf = vorn_get_lmf();
    bool returned = false;
    ForeignUnwindGuard() = default;
    ForeignUnwindGuard(const ForeignUnwindGuard &) = delete;
    ForeignUnwindGuard &operator=(const ForeignUnwindGuard &) = delete;
    ~ForeignUnwindGuard()
    {
        if (returned)
            return;
        vorn_set_lmf(lmf);
        if (!vorn_thread_is_gc_unsafe_mode()) {
            VORN_STACKDATA(stackdata);
            vorn_threads_enter_gc_unsafe_region_unbalanced_internal(&stackdata);
        }
    }
};

}  // namespace

VornObject *vorn_jit_runtime_invoke(VornMethod *method, void *obj, void **params, VornObject **exc, VornError *error)
{
    error_init(error);
    if (exc)
        *exc = nullptr;
    if (!obj && !(method->flags & METHOD_ATTRIBUTE_STATIC) && method->wrapper_type == VORN_WRAPPER_NONE &&
        !is_string_ctor(method))
        return null_instance(exc, error);
    if (vorn_use_interpreter && vorn_ee_features.force_use_interpreter)
        return mini_get_interp_callbacks()->runtime_invoke(method, obj, params, exc, error);
    VornRuntimeInvokeInfo *info = runtime_invoke_info(method, error);
    if (!info)
        return nullptr;
    if (!info->vtable->initialized && !vorn_runtime_class_init_full(info->vtable, error)) {
        if (exc)
            *exc = vorn_error_convert_to_exception(error);
        return nullptr;
    }
    // Without a caller's slot the exception is caught here unless threads are fully preemptive.
    VornObject *local_exc = nullptr;
    VornObject **slot = exc;
    if (!slot && vorn_threads_suspend_policy() != VORN_THREADS_SUSPEND_FULL_PREEMPTIVE)
        slot = &local_exc;
    ForeignUnwindGuard guard;
    VornObject *result = nullptr;
    if (info->dyn_call_info) {
        result = dyn_runtime_invoke_call(info, obj, params, slot, error);
    } else {
        auto wrapper = reinterpret_cast<RuntimeInvokeFunc>(info->runtime_invoke);
        result = wrapper(obj, params, slot, info->compiled_method);
    }
    guard.returned = true;
    if (local_exc) {
        reinterpret_cast<VornException *>(local_exc)->caught_in_unmanaged = 1;
        vorn_error_set_exception_instance(error, local_exc);
        return nullptr;
    }
    return result;
}

namespace {

// A record that may be freed while its method's reflection object lives (a dynamic method's, or
// one in a collectible memory manager), or a method the wrapper has no compiled target for.
bool record_may_go(VornMethod *method)
{
    return method->dynamic || method->wrapper_type != VORN_WRAPPER_NONE || is_array_accessor(method) ||
           is_string_ctor(method) || m_method_get_mem_manager(method)->collectible;
}

}  // namespace

VornRuntimeInvokeEntryState vorn_jit_runtime_invoke_entry(VornMethod *method, void **wrapper, void **target)
{
    if (vorn_use_interpreter || vorn_runtime_get_no_exec() || record_may_go(method))
        return VORN_RUNTIME_INVOKE_ENTRY_NEVER;
    VornError error;
    error_init(&error);
    VornRuntimeInvokeInfo *info = runtime_invoke_info(method, &error);
    if (!info) {
        // The native path reports the failure on each invoke.
        vorn_error_cleanup(&error);
        return VORN_RUNTIME_INVOKE_ENTRY_NEVER;
    }
    if (info->dyn_call_info || !info->runtime_invoke)
        return VORN_RUNTIME_INVOKE_ENTRY_NEVER;
    if (!info->vtable->initialized)
        return VORN_RUNTIME_INVOKE_ENTRY_NOT_YET;
    *wrapper = info->runtime_invoke;
    *target = info->compiled_method;
    return VORN_RUNTIME_INVOKE_ENTRY_READY;
}

namespace {

struct FreedCode {
    uint8_t *start;
    uint8_t *end;
    GPtrArray *keys;
};

void collect_key(void *key, void *, void *data) { vorneg_g_ptr_array_add(static_cast<FreedCode *>(data)->keys, key); }

// Drops from every jump-site list the sites that lie inside the freed code.
void drop_jump_sites_inside(GHashTable *jump_target_hash, FreedCode *freed)
{
    if (!jump_target_hash)
        return;
    freed->keys = vorneg_g_ptr_array_new();
    vorneg_g_hash_table_foreach(jump_target_hash, collect_key, freed);
    for (unsigned i = 0; i < freed->keys->len; i++) {
        void *key = g_ptr_array_index(freed->keys, i);
        auto *list = static_cast<GSList *>(vorneg_g_hash_table_lookup(jump_target_hash, key));
        GSList *kept = nullptr;
        for (GSList *l = list; l; l = l->next) {
            auto *site = static_cast<uint8_t *>(l->data);
            if (site < freed->start || site >= freed->end)
                kept = vorneg_g_slist_prepend(kept, site);
        }
        vorneg_g_slist_free(list);
        g_hash_table_insert(jump_target_hash, key, kept);
    }
    vorneg_g_ptr_array_free(freed->keys, true);
}

void drop_delegate_pairs(VornJitMemManager *jit_mm, VornMethod *method)
{
    if (!jit_mm->delegate_pairs_hash)
        return;
    auto *pairs = static_cast<GSList *>(vorneg_g_hash_table_lookup(jit_mm->delegate_pairs_hash, method));
    for (GSList *l = pairs; l; l = l->next) {
        auto *dpair = static_cast<VornDelegateTrampKey *>(l->data);
        g_assert(dpair->method == method);
        if (jit_mm->delegate_trampoline_hash)
            vorneg_g_hash_table_remove(jit_mm->delegate_trampoline_hash, dpair);
    }
    vorneg_g_slist_free(pairs);
    vorneg_g_hash_table_remove(jit_mm->delegate_pairs_hash, method);
}

[[noreturn]] void invalidated_delegate_trampoline(char *desc)
{
    g_error("Unmanaged code called delegate of type %s which was already garbage collected.\n"
            "The delegate was passed to native code and must be kept alive by the program for as long as "
            "native code may call it.",
            desc);
}

void drop_from_tables(VornJitMemManager *jit_mm, VornMethod *method, VornJitInfo *ji)
{
    vorn_conc_hashtable_remove(jit_mm->runtime_invoke_hash, method);
    for (GHashTable *table : {jit_mm->dynamic_code_hash, jit_mm->jump_trampoline_hash, jit_mm->seq_points})
        if (table)
            vorneg_g_hash_table_remove(table, method);
    FreedCode freed{static_cast<uint8_t *>(ji->code_start), static_cast<uint8_t *>(ji->code_start) + ji->code_size,
                    nullptr};
    drop_jump_sites_inside(jit_mm->jump_target_hash, &freed);
}

}  // namespace

VornJitDynamicMethodInfo *vorn_dynamic_code_hash_lookup(VornMethod *method)
{
    VornMemManager *mm = m_method_get_mem_manager(method);
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mm);
    vorn_mem_manager_lock(mm);
    auto *info = jit_mm->dynamic_code_hash ? static_cast<VornJitDynamicMethodInfo *>(
                                                 vorneg_g_hash_table_lookup(jit_mm->dynamic_code_hash, method))
                                           : nullptr;
    vorn_mem_manager_unlock(mm);
    return info;
}

void vorn_jit_free_method(VornMethod *method)
{
    g_assert(method->dynamic);
    // The interpreter's record goes first: a method made later at the same address must not
    // find the freed one's transformed code.
    const VornEECallbacks *interp = mini_get_interp_callbacks();
    if (vorn_use_interpreter && interp && interp->free_method)
        interp->free_method(method);
    VornMemManager *mm = m_method_get_mem_manager(method);
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mm);
    vorn_mem_manager_lock(mm);
    drop_delegate_pairs(jit_mm, method);
    vorn_mem_manager_unlock(mm);
    VornJitDynamicMethodInfo *ji_info = vorn_dynamic_code_hash_lookup(method);
    if (!ji_info)
        return;
    vorn_lldb_remove_method(method);
    vorn_os_mutex_lock(&jit_mm->jit_code_hash_lock);
    bool removed = vorn_internal_hash_table_remove(&jit_mm->jit_code_hash, method);
    vorn_os_mutex_unlock(&jit_mm->jit_code_hash_lock);
    g_assert(removed);
    vorn_runtime_invoke_forget_cached();
    vorn_mem_manager_lock(mm);
    drop_from_tables(jit_mm, method, ji_info->ji);
    vorn_mem_manager_unlock(mm);
    if (mini_debug_options.keep_delegates && method->wrapper_type == VORN_WRAPPER_NATIVE_TO_MANAGED) {
        char *desc = vorn_method_get_full_name(method);
        vorn_arch_invalidate_method(ji_info->ji, reinterpret_cast<void *>(invalidated_delegate_trampoline), desc);
        vorn_jit_info_table_remove(ji_info->ji);
    } else {
        vorn_jit_info_table_remove(ji_info->ji);
        if (ji_info->code_mp)
            vorn_code_manager_destroy(ji_info->code_mp);
    }
    vorneg_g_free(ji_info);
}
