// Delegate trampolines: the per-memory-manager infos keyed by {delegate class, target method,
// virtual flag}, the delegate invoke thunk a signature allows, and the delegate handler that
// runs on a delegate's first invocation. The handler chooses the invoke implementation (a
// thunk that jumps to the code pointer, or the delegate-invoke wrapper), stores it after a full
// fence so a thread that sees it also sees the code pointer, and, when the choice depends only
// on the info, caches it there so later delegates of the same kind skip the handler. Delegate
// construction (mini_init_delegate) fills the code pointer and points the invoke implementation
// at the class's delegate trampoline.
#include "engine/trampolines/mini-trampolines.h"

#include "eglib/glib.h"
#include "engine/runtime/debug-options.h"
#include "engine/exceptions/exception-dispatch.h"
#include "engine/compile/jit-compile-on-demand.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/compile/jit-runtime.h"
#include "engine/generic-sharing/sharing-types.h"
#include "engine/trampolines/thunks-amd64.h"
#include "engine/trampolines/tramp-info.h"
#include "marshal/wrappers/delegate-wrappers.h"
#include "marshal/wrappers/object-wrappers.h"
#include "metadata/relations/access-checks.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/image/mem-manager.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-desc.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/generic-inst.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/exceptions/exception-handling.h"
#include "vm/tables/gc-services.h"
#include "vm/tables/jit-info.h"
#include "vm/objects/object-layout.h"
#include "vm/threads/threads.h"

namespace {

constexpr int kRdi = 7;
constexpr int kMaxThunkParams = 10;
constexpr uint16_t kMethodAttributeStatic = 0x0010;
constexpr uint16_t kMethodAttributeVirtual = 0x0040;
constexpr uint32_t kTypeAttributeSealed = 0x0100;

bool is_static(VornMethod *m) { return (m->flags & kMethodAttributeStatic) != 0; }

bool is_regsize(VornType *type)
{
    if (type->byref)
        return true;
    // The reduced type is never boolean or char: those reduce to U1 and U2.
    return vorn_element_is_word(mini_type_get_underlying_type(type)->type);
}

VornMemManager *delegate_mem_manager(VornClass *klass, VornMethod *method)
{
    VornMemManager *mm = vorn_metadata_get_mem_manager_for_class(klass);
    if (method)
        mm = vorn_mem_manager_merge(mm, m_method_get_mem_manager(method));
    return mm;
}

void remember_dynamic_key(VornMethod *method, VornDelegateTrampKey *key)
{
    VornMemManager *mm = m_method_get_mem_manager(method);
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mm);
    vorn_mem_manager_lock(mm);
    if (!jit_mm->delegate_pairs_hash)
        jit_mm->delegate_pairs_hash = vorneg_g_hash_table_new(vorneg_g_direct_hash, nullptr);
    auto *list = static_cast<GSList *>(vorneg_g_hash_table_lookup(jit_mm->delegate_pairs_hash, method));
    g_hash_table_insert(jit_mm->delegate_pairs_hash, method, vorneg_g_slist_prepend(list, key));
    vorn_mem_manager_unlock(mm);
}

// The delegate-invoke wrapper of the info's Invoke for this delegate, through
// mini_add_method_trampoline; null with the error set.
void *invoke_wrapper(VornDelegateTrampInfo *info, VornDelegate *delegate, VornError *error)
{
    VornMethod *wrapper = vorn_marshal_get_delegate_invoke(info->invoke, reinterpret_cast<VornObject *>(delegate));
    void *code = vorn_jit_compile_method(wrapper, error);
    if (!code)
        return nullptr;
    return mini_add_method_trampoline(wrapper, code, vorn_method_needs_static_rgctx_invoke(wrapper, true), false);
}

bool has_invocation_list(VornDelegate *delegate)
{
    return reinterpret_cast<VornMulticastDelegate *>(delegate)->delegates != nullptr;
}

// Whether a method with `this` on a value type needs unboxing, and the method to compile for it:
// its unbox wrapper, or in precompiled-only mode, where no wrapper can be compiled, the method
// itself, entered later through its module's unbox trampoline.
VornMethod *unbox_target(VornMethod *m, VornMethodSignature *sig, VornMethodSignature *invoke_sig, bool *need_unbox)
{
    *need_unbox = false;
    if (!sig->hasthis || !m_class_is_valuetype(m->klass))
        return m;
    if (invoke_sig->param_count > sig->param_count && invoke_sig->params[0]->byref)
        return m;
    if (vorn_aot_only) {
        *need_unbox = true;
        return m;
    }
    return vorn_marshal_get_unbox_wrapper(m);
}

struct DelegateCall {
    VornMethod *m;
    bool callvirt;
    bool closed_over_null;
    bool closed_static;
    bool enable_caching;
    bool need_rgctx_tramp;
    bool need_unbox;
};

// How a delegate with method m calls it.
bool classify(DelegateCall &c, VornDelegate *delegate, VornDelegateTrampInfo *info, VornError *error)
{
    VornMethod *m = c.m;
    VornMethodSignature *sig = (info->method == m && info->sig) ? info->sig : vorn_method_signature_checked_slow(m, error);
    if (!sig)
        return false;
    c.callvirt = !delegate->target && sig->hasthis;
    c.closed_over_null = c.callvirt && info->invoke_sig->param_count == sig->param_count;
    c.closed_static = is_static(m) && sig->param_count == info->invoke_sig->param_count + 1;
    c.enable_caching = true;
    if (c.callvirt && !c.closed_over_null) {
        bool sealed = (vorn_class_get_flags(m->klass) & kTypeAttributeSealed) != 0;
        if (!((m->flags & kMethodAttributeVirtual) && !sealed)) {
            c.callvirt = vorn_type_is_struct(sig->ret);
            c.enable_caching = c.callvirt;
        }
    }
    if (delegate->method_is_virtual) {
        if (!delegate->target) {
            vorn_error_set_generic_error(error, "System", "NullReferenceException",
                                         "A virtual-method delegate without a target was invoked.");
            return false;
        }
        m = vorn_class_get_virtual_method(delegate->target->vtable->klass, m, error);
        if (!m)
            return false;
        c.enable_caching = false;
    }
    if (m->iflags & VORN_METHOD_IMPL_SYNCHRONIZED)
        m = vorn_marshal_get_synchronized_wrapper(m);
    c.need_rgctx_tramp = m == info->method ? info->need_rgctx_tramp : vorn_method_needs_static_rgctx_invoke(m, false);
    c.m = m;
    return true;
}

// The target's code as the delegate calls it.
bool compile_code_pointer(DelegateCall &c, VornDelegate *delegate, VornError *error)
{
    void *code = vorn_jit_compile_method(c.m, error);
    if (!code)
        return false;
    delegate->method_ptr = mini_add_method_trampoline(c.m, code, c.need_rgctx_tramp, c.need_unbox);
    return true;
}

// The delegate's code pointer. A call-virtual delegate built inline by compiled
// code has none yet (its record's cached pointer is filled only by delegates that are not), while
// the plain invoke wrapper of an open delegate over a non-virtual method calls through it: it
// gets the target's code here rather than a null pointer or a context trampoline around one.
bool set_code_pointer(DelegateCall &c, VornDelegate *delegate, VornDelegateTrampInfo *info, VornError *error)
{
    if (!c.callvirt) {
        if (c.enable_caching && c.m == info->method && info->method_ptr) {
            delegate->method_ptr = info->method_ptr;
            return true;
        }
        return compile_code_pointer(c, delegate, error);
    }
    if (!delegate->method_ptr)
        return compile_code_pointer(c, delegate, error);
    if (c.need_rgctx_tramp)
        delegate->method_ptr = vorn_create_static_rgctx_trampoline(c.m, delegate->method_ptr);
    return true;
}

void *choose_thunk(const DelegateCall &c, VornDelegate *delegate, VornDelegateTrampInfo *call_info)
{
    if (c.closed_static)
        return call_info->impl_this;
    return delegate->target ? call_info->impl_this : call_info->impl_nothis;
}

void *delegate_trampoline(VornDelegate *delegate, VornDelegateTrampInfo *call_info, VornError *error)
{
    VornDelegateTrampInfo *info = delegate->invoke_info ? static_cast<VornDelegateTrampInfo *>(delegate->invoke_info)
                                                        : call_info;
    DelegateCall c = {static_cast<VornMethod *>(delegate->method), false, false, false, true, false, false};
    if (c.m) {
        VornMethodSignature *sig =
            (info->method == c.m && info->sig) ? info->sig : vorn_method_signature_checked_slow(c.m, error);
        if (!sig)
            return nullptr;
        c.m = unbox_target(c.m, sig, info->invoke_sig, &c.need_unbox);
    } else if (delegate->method_ptr) {
        if (VornJitInfo *ji = vorn_jit_info_table_find_internal(delegate->method_ptr, true, false))
            c.m = vorn_jit_info_get_method(ji);
    }
    void *impl;
    if (!c.m) {
        impl = delegate->target ? call_info->impl_this : call_info->impl_nothis;
        if (has_invocation_list(delegate) || !impl)
            impl = invoke_wrapper(call_info, delegate, error);
    } else {
        if (!classify(c, delegate, info, error) || !set_code_pointer(c, delegate, info, error))
            return nullptr;
        impl = (has_invocation_list(delegate) || c.callvirt) ? nullptr : choose_thunk(c, delegate, call_info);
        if (!impl)
            impl = invoke_wrapper(call_info, delegate, error);
    }
    if (!impl)
        return nullptr;
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    __atomic_store_n(&delegate->invoke_impl, impl, __ATOMIC_RELEASE);
    if (c.m && c.enable_caching && !c.callvirt && info->method) {
        info->method_ptr = delegate->method_ptr;
        info->invoke_impl = delegate->invoke_impl;
    }
    return impl;
}

} // namespace

void *vorn_arch_get_delegate_invoke_impl(VornMethodSignature *sig, bool has_target)
{
    if (sig->param_count > kMaxThunkParams || vorn_type_is_struct(mini_type_get_underlying_type(sig->ret)))
        return nullptr;
    if (has_target)
        return vorn_amd64_get_delegate_invoke_thunk(true, 0);
    for (int i = 0; i < sig->param_count; i++) {
        if (!is_regsize(sig->params[i]))
            return nullptr;
    }
    return vorn_amd64_get_delegate_invoke_thunk(false, sig->param_count);
}

VornDelegateTrampInfo *vorn_create_delegate_trampoline_info(VornClass *klass, VornMethod *method, bool is_virtual)
{
    VornMemManager *mm = delegate_mem_manager(klass, method);
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mm);
    VornDelegateTrampKey key = {klass, method, is_virtual};
    vorn_mem_manager_lock(mm);
    auto *found = static_cast<VornDelegateTrampInfo *>(vorneg_g_hash_table_lookup(jit_mm->delegate_trampoline_hash, &key));
    vorn_mem_manager_unlock(mm);
    if (found)
        return found;
    VornError error;
    error_init(&error);
    VornMethod *invoke = vorn_class_get_method_from_name_checked(klass, "Invoke", -1, 0, &error);
    vorn_error_cleanup(&error);
    if (!invoke)
        vorn_assertion_message(__FILE__, __LINE__, "invoke");
    auto *info = static_cast<VornDelegateTrampInfo *>(vorn_mem_manager_alloc0(mm, sizeof(VornDelegateTrampInfo)));
    info->klass = klass;
    info->invoke = invoke;
    info->invoke_sig = vorn_method_signature(invoke);
    info->is_virtual = is_virtual;
    info->impl_this = vorn_arch_get_delegate_invoke_impl(info->invoke_sig, true);
    info->impl_nothis = vorn_arch_get_delegate_invoke_impl(info->invoke_sig, false);
    info->method = method;
    if (method) {
        error_init(&error);
        info->sig = vorn_method_signature_checked_slow(method, &error);
        vorn_error_cleanup(&error);
        info->need_rgctx_tramp = vorn_method_needs_static_rgctx_invoke(method, false);
    }
    if (is_virtual) {
        info->invoke_impl = vorn_get_delegate_virtual_invoke_impl(info->invoke_sig, method);
    } else {
        uint32_t code_size = 0;
        info->invoke_impl = vorn_create_specific_trampoline(mm, info, VORN_TRAMPOLINE_DELEGATE, &code_size);
        if (code_size == 0)
            vorn_assertion_message(__FILE__, __LINE__, "code_size");
    }
    auto *copy = static_cast<VornDelegateTrampKey *>(vorn_mem_manager_alloc0(mm, sizeof(VornDelegateTrampKey)));
    *copy = key;
    vorn_mem_manager_lock(mm);
    g_hash_table_insert(jit_mm->delegate_trampoline_hash, copy, info);
    vorn_mem_manager_unlock(mm);
    if (method && method->dynamic)
        remember_dynamic_key(method, copy);
    return info;
}

void *vorn_create_delegate_trampoline(VornClass *klass)
{
    return vorn_create_delegate_trampoline_info(klass, nullptr, false)->invoke_impl;
}

void *vorn_delegate_trampoline(uint64_t *regs, uint8_t *code, void *arg, uint8_t *tramp)
{
    (void)code;
    (void)tramp;
    vorn_trampoline_counters.trampoline_calls++;
    auto *delegate = reinterpret_cast<VornDelegate *>(regs[kRdi]);
    VornClass *klass = delegate->object.vtable->klass;
    if (!vorn_class_has_parent_and_ignore_generics(klass, vorn_defaults.multicastdelegate_class))
        vorn_assertion_message(__FILE__, __LINE__,
                               "vorn_class_has_parent (vorn_object_class (delegate), vorn_defaults.multicastdelegate_class)");
    VornError error;
    error_init(&error);
    void *impl = delegate_trampoline(delegate, static_cast<VornDelegateTrampInfo *>(arg), &error);
    if (!is_ok(&error)) {
        vorn_error_set_pending_exception(&error);
        return nullptr;
    }
    return impl;
}

// A delegate over a dynamic method holds the method's managed object, however it was made (by
// CreateDelegate, or from an address the method's code was loaded at): the code is freed once
// that object dies, and the delegate must not outlive it.
static void keep_dynamic_method(VornDelegate *del, VornMethod *method)
{
    if (!method || method->wrapper_type != VORN_WRAPPER_DYNAMIC_METHOD || del->method_info)
        return;
    if (VornObject *dm = vorn_dyn_method_object(method))
        vorn_gc_wbarrier_generic_store_internal(&del->method_info, dm);
}

void mini_init_delegate(VornDelegate **delegate, VornObject **target, void *addr, VornMethod *method,
                        VornError *error)
{
    error_init(error);
    VornDelegate *del = *delegate;
    VornClass *klass = del->object.vtable->klass;
    if (!method && !addr) {
        del->invoke_impl = vorn_create_delegate_trampoline(klass);
        return;
    }
    if (method) {
        del->method = method;
        if (addr)
            del->method_ptr = addr;
    } else {
        if (VornJitInfo *ji = vorn_jit_info_table_find_internal(addr, true, true)) {
            if (ji->is_trampoline) {
                method = ji->d.tramp_info ? ji->d.tramp_info->method : nullptr;
            } else {
                method = vorn_jit_info_get_method(ji);
                if (vorn_class_is_gtd(method->klass))
                    vorn_assertion_message(__FILE__, __LINE__, "!vorn_class_is_gtd (method->klass)");
            }
            del->method = method;
        }
        del->method_ptr = addr;
    }
    keep_dynamic_method(del, method);
    vorn_gc_wbarrier_generic_store_internal(&del->target, target ? *target : nullptr);
    del->invoke_impl = vorn_create_delegate_trampoline(klass);
    if (del->method_ptr)
        return;
    void *code = method->dynamic ? vorn_jit_compile_method(method, error) : vorn_create_jump_trampoline(method, true, error);
    if (code)
        del->method_ptr = code;
}
