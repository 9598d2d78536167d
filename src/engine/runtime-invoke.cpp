// Runtime invoke (runtime callback slot 11): native code calls a managed method through the
// compiled runtime-invoke wrapper of its signature. Per method one VornRuntimeInvokeInfo lives in
// its memory manager's runtime_invoke_hash: read without a lock, inserted under the manager's
// lock, first insert wins. The wrapper is called as wrapper(obj, params, exc slot, target code)
// and stores a thrown exception in the slot; a record never changes once published.
#include "engine/runtime-invoke.h"
#include "engine/interp-switch.h"
#include "interp/interp-services.h"

#include <cstring>
#include <initializer_list>

#include "eglib/glib.h"
#include "engine/jit-compile-on-demand.h"
#include "engine/jit-mem-manager.h"
#include "engine/native-debugger-records.h"
#include "engine/jit-runtime.h"
#include "engine/jit-tls.h"
#include "engine/debug-options.h"
#include "engine/optimization-flags.h"
#include "engine/trampolines-amd64.h"
#include "marshal/metadata-flags.h"
#include "marshal/runtime-invoke.h"
#include "marshal/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/types/inflate.h"
#include "metadata/image/mem-manager.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-desc.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "utils/vorn-codeman.h"
#include "utils/vorn-conc-hashtable.h"
#include "utils/vorn-os-mutex.h"
#include "utils/vorn-threads-coop.h"
#include "utils/vorn-threads-state-machine.h"
#include "vm/types/class-init.h"
#include "vm/domain/domain-object-services.h"
#include "vm/exceptions/exception.h"
#include "vm/tables/jit-info.h"
#include "vm/exceptions/error-exception.h"
#include "vm/objects/object-layout.h"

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
    info->runtime_invoke = vorn_jit_compile_method_with_opt(
        wrapper, vorn_get_optimizations_for_method(wrapper, default_opt), false, error);
    if (!is_ok(error) || !info->runtime_invoke) {
        vorneg_g_free(info);
        return nullptr;
    }
    return info;
}

VornRuntimeInvokeInfo *runtime_invoke_info(VornMethod *method, VornError *error)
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
        vorneg_g_free(info);
        info = existing;
    } else {
        vorn_conc_hashtable_insert(jit_mm->runtime_invoke_hash, method, info);
    }
    vorn_mem_manager_unlock(mm);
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

}  // namespace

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
    if (!vorn_runtime_class_init_full(info->vtable, error)) {
        if (exc)
            *exc = vorn_error_convert_to_exception(error);
        return nullptr;
    }
    // Without a caller's slot the exception is caught here unless threads are fully preemptive.
    VornObject *local_exc = nullptr;
    VornObject **slot = exc;
    if (!slot && vorn_threads_suspend_policy() != VORN_THREADS_SUSPEND_FULL_PREEMPTIVE)
        slot = &local_exc;
    auto wrapper = reinterpret_cast<RuntimeInvokeFunc>(info->runtime_invoke);
    ForeignUnwindGuard guard;
    VornObject *result = wrapper(obj, params, slot, info->compiled_method);
    guard.returned = true;
    if (local_exc) {
        reinterpret_cast<VornException *>(local_exc)->caught_in_unmanaged = 1;
        vorn_error_set_exception_instance(error, local_exc);
        return nullptr;
    }
    return result;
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
