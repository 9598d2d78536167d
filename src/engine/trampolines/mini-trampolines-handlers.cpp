// The handlers of the JIT, jump, vcall, lazy-fetch and precompiled-code trampolines and the
// common resolution behind the first three: find the method a call means, compile it, and patch
// exactly one place (the caller's call site, the vtable or interface slot, or the jump sites and
// waiting cells of a jump trampoline) so the next call goes straight to the code. Faults that
// untrusted IL can reach (a class lacking the interface it is called through, a missing
// implementation, ambiguous default methods) become the caller's pending exception.
#include "engine/aot/aot-runtime.h"
#include "engine/trampolines/mini-trampolines.h"

#include "eglib/glib.h"
#include "engine/compile/jit-compile-on-demand.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/compile/jit-runtime.h"
#include "engine/patch/patch-resolve.h"
#include "engine/trampolines/thunks-amd64.h"
#include "engine/trampolines/trampolines-amd64.h"
#include "marshal/wrappers/object-wrappers.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/image/mem-manager.h"
#include "metadata/types/method-full-name.h"
#include "metadata/types/method-desc.h"
#include "metadata/types/type-names.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads-state-machine.h"
#include "vm/tables/jit-info.h"
#include "vm/threads/threads.h"
#include "vm/types/vtable.h"

namespace {

// Turns a call that landed in a trampoline into an address to run. The JIT and vcall handlers go
// through common_call_trampoline, which carries a CallResolution through interface lookup, generic
// virtual inflation, the synchronized wrapper and compilation, and then lets finish_call patch or
// register the result. The precompiled-code handler loads its method by token and continues as a
// JIT call, while the lazy-fetch and PLT handlers use resolvers of their own. Failures travel in a
// VornError that finish_handler turns into a pending exception with a null result.
constexpr int kRdi = 7;
constexpr uint16_t kMethodAttributeAbstract = 0x0400;

// What one call resolves to: the method, the slot it came through and what the patch needs.
struct CallResolution {
    // Null for an interface call until resolve_interface_call has found the implementation.
    VornMethod *m;
    VornVtable *vt;
    // Null for direct calls and jump trampolines, which have no receiver vtable either.
    void **vtable_slot;
    // Starts equal to vtable_slot. Interface resolution may move it to the method's own vtable
    // entry when several methods share the interface slot.
    void **slot_to_patch;
    bool need_rgctx_tramp;
    // The called instantiation, or below it the called variant interface method. Either one makes
    // finish_call register the address under that key instead of overwriting a slot.
    VornMethod *generic_virtual;
    VornMethod *variant_iface;
    bool generic_shared; // m's code is shared over a generic context
};

bool is_interface_slot(const CallResolution &r)
{
    // Interface slots lie directly before the vtable structure, so an address below vt is one of
    // them and an address above it is an ordinary virtual slot.
    return r.vtable_slot && r.vtable_slot < reinterpret_cast<void **>(r.vt);
}

bool has_method_inst(VornMethod *m)
{
    // Only arguments of the method itself count. A plain method of a generic class is inflated too
    // but has no method_inst.
    return m && m->is_inflated && reinterpret_cast<VornMethodInflated *>(m)->context.method_inst;
}

bool is_default_method(VornMethod *m)
{
    return m_class_is_interface(m->klass) && !(m->flags & kMethodAttributeAbstract);
}

bool is_array_helper(VornMethod *m)
{
    if (m->wrapper_type != VORN_WRAPPER_MANAGED_TO_MANAGED)
        return false;
    VornWrapperInfo *info = vorn_marshal_get_wrapper_info(m);
    return info && info->subtype == WRAPPER_SUBTYPE_GENERIC_ARRAY_HELPER;
}

// The method a class's method vtable holds at index, or null (with an error) outside it.
VornMethod *class_vtable_entry(VornClass *klass, int index, VornError *error)
{
    // Also catches the -1 that interface_slot returns, so a method without a slot ends as this
    // exception and not as a read before the array.
    if (index < 0 || index >= klass->vtable_size || !klass->vtable || !klass->vtable[index]) {
        char *name = vorn_type_get_full_name(klass);
        vorn_error_set_generic_error(error, "System", "EntryPointNotFoundException",
                                     "No implementation of slot %d in '%s'", index, name);
        vorneg_g_free(name);
        return nullptr;
    }
    return klass->vtable[index];
}

// The vtable index of an interface method in a class whose block of that interface starts at
// ioffset; -1 (no entry) for a method without a slot.
int interface_slot(int ioffset, VornMethod *method)
{
    int slot = vorn_method_get_vtable_slot(method);
    return slot < 0 ? -1 : ioffset + slot;
}

VornMethod *generic_virtual_impl(VornClass *klass, int ioffset, VornMethod *imt_method, VornError *error)
{
    VornMethod *declaring = reinterpret_cast<VornMethodInflated *>(imt_method)->declaring;
    VornMethod *impl = class_vtable_entry(klass, interface_slot(ioffset, declaring), error);
    if (!impl)
        return nullptr;
    // The class arguments come from the implementing class and the method arguments from the call.
    // If C<int> implements M<T> and the interface call is M<string>, the result is
    // C<int>.M<string>.
    VornGenericContext context = {};
    if (vorn_class_is_ginst(impl->klass))
        context.class_inst = vorn_class_get_generic_class(impl->klass)->context.class_inst;
    context.method_inst = reinterpret_cast<VornMethodInflated *>(imt_method)->context.method_inst;
    // Inflation starts from the definition, so an implementation that is already inflated is first
    // taken back to it.
    if (impl->is_inflated)
        impl = reinterpret_cast<VornMethodInflated *>(impl)->declaring;
    impl = vorn_class_inflate_generic_method_checked(impl, &context, error);
    if (!is_ok(error))
        vorn_assertion_message(__FILE__, __LINE__, "is_ok (error)");
    return impl;
}

void set_ambiguous_error(VornClass *klass, VornMethod *imt_method, VornError *error)
{
    char *method_name = vorn_method_full_name(imt_method, true);
    char *class_name = vorn_type_get_full_name(klass);
    vorn_error_set_ambiguous_implementation(error,
                                            "Could not call method '%s' with type '%s' because there are multiple "
                                            "incompatible interface methods overriding this method.",
                                            method_name, class_name);
    vorneg_g_free(method_name);
    vorneg_g_free(class_name);
}

// Interface slot: the implementation becomes the method to compile.
bool resolve_interface_call(CallResolution &r, uint64_t *regs, uint8_t *code, VornError *error)
{
    if (!r.vtable_slot)
        vorn_assertion_message(__FILE__, __LINE__, "vtable_slot");
    // The slot alone doesn't identify the method, because several interface methods can hash to
    // it. The one called is recovered from the saved registers.
    VornMethod *imt_method = vorn_arch_find_imt_method(regs, code);
    if (has_method_inst(imt_method)) {
        r.need_rgctx_tramp = true;
        r.generic_virtual = imt_method;
    }
    VornMethod *impl = nullptr;
    void *aot_addr = nullptr;
    r.slot_to_patch = mini_resolve_imt_method(r.vt, r.vtable_slot, imt_method, &impl, &aot_addr, &r.need_rgctx_tramp,
                                              &r.variant_iface, error);
    if (!is_ok(error))
        return false;
    VornClass *klass = r.vt->klass;
    // Checked before r.m is set, so an ambiguous call returns with its error before anything is
    // compiled or patched with an address.
    if (vorn_class_has_dim_conflicts(klass) && vorn_class_is_method_ambiguous(klass, imt_method)) {
        set_ambiguous_error(klass, imt_method, error);
        return false;
    }
    // One-dimensional arrays of reference elements get the same treatment as variant interfaces
    // for their special interfaces, even when the lookup reported no variance. The address is then
    // registered under the called method and the slot isn't overwritten.
    if (!r.variant_iface && m_class_get_rank(klass) == 1 && !m_class_is_valuetype(m_class_get_element_class(klass)) &&
        imt_method->klass->is_array_special_interface)
        r.variant_iface = imt_method;
    r.m = impl;
    return true;
}

// A generic virtual method called through a vtable slot: the IMT register holds the
// instantiation that was called.
void inflate_generic_virtual(CallResolution &r, uint64_t *regs, uint8_t *code, VornError *error)
{
    VornMethod *m = r.m;
    if (vorn_class_is_gtd(m->klass))
        vorn_assertion_message(__FILE__, __LINE__, "!vorn_class_is_gtd (m->klass)");
    VornMethod *called = vorn_arch_find_imt_method(regs, code);
    if (!called)
        vorn_assertion_message(__FILE__, __LINE__, "generic_virtual");
    if (!called->is_inflated)
        vorn_assertion_message(__FILE__, __LINE__, "generic_virtual->is_inflated");
    // The same mix as for interface calls: class arguments from the method found in the vtable,
    // method arguments from the instantiation that was called.
    VornGenericContext context = {};
    if (vorn_class_is_ginst(m->klass))
        context.class_inst = vorn_class_get_generic_class(m->klass)->context.class_inst;
    context.method_inst = reinterpret_cast<VornMethodInflated *>(called)->context.method_inst;
    VornMethod *definition = m->is_inflated ? reinterpret_cast<VornMethodInflated *>(m)->declaring : m;
    r.m = vorn_class_inflate_generic_method_checked(definition, &context, error);
    if (!is_ok(error))
        vorn_assertion_message(__FILE__, __LINE__, "is_ok (error)");
    r.need_rgctx_tramp = true;
    // Recording the instantiation keeps finish_call from storing into the slot. M<int> and
    // M<string> are called through the same slot, so one's code must not replace the dispatch for
    // both.
    r.generic_virtual = called;
}

bool is_generic_virtual_through_vtable(const CallResolution &r)
{
    // Interface slots are excluded because resolve_interface_call has already inflated their
    // generic methods.
    if (!r.vtable_slot || is_interface_slot(r) || !r.m)
        return false;
    if (r.m->is_generic)
        return true;
    if (!r.m->is_inflated)
        return false;
    auto *inflated = reinterpret_cast<VornMethodInflated *>(r.m);
    VornGenericContainer *container = vorn_method_get_generic_container(inflated->declaring);
    // True when the method is instantiated over its own type parameters, which is still the open
    // form. An instantiation with other arguments is left as it is.
    return container && inflated->context.method_inst && inflated->context.method_inst == container->context.method_inst;
}

// A jump trampoline has no caller: every jump site and waiting cell of m takes the address.
void patch_jump_targets(VornMethod *m, void *addr)
{
    mini_patch_jump_sites(m, addr);
    VornMemManager *mem_manager = m_method_get_mem_manager(m);
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mem_manager);
    // Without this table no cell is waiting, and the jump sites were already patched above.
    if (!jit_mm || !jit_mm->jump_target_got_slot_hash)
        return;
    vorn_mem_manager_lock(mem_manager);
    auto *cells = static_cast<GSList *>(vorneg_g_hash_table_lookup(jit_mm->jump_target_got_slot_hash, m));
    // The cells are written, dropped from the table and their list freed under one lock, so
    // another thread that takes the lock sees either the whole waiting list or none of it. Freeing
    // the list releases its nodes, not the cells they point at.
    for (GSList *l = cells; l; l = l->next)
        __atomic_store_n(static_cast<void **>(l->data), addr, __ATOMIC_RELEASE);
    vorneg_g_hash_table_remove(jit_mm->jump_target_got_slot_hash, m);
    vorneg_g_slist_free(cells);
    vorn_mem_manager_unlock(mem_manager);
}

// A direct call: patched unless a shared caller serves several instantiations of the target (a
// call to a method in shared form whose code came out unshared). Calls from shared code to
// methods that do not depend on the context are patched like any other.
void patch_call_site(uint8_t *code, void *addr, bool generic_shared)
{
    // Precompiled code calls through its module's PLT, whose entry is patched instead.
    if (uint8_t *plt_entry = vorn_aot_get_plt_entry(nullptr, code)) {
        vorn_aot_patch_plt_entry(plt_entry, static_cast<uint8_t *>(addr));
        return;
    }
    VornJitInfo *caller_ji = vorn_jit_info_table_find_internal(code, true, false);
    // When the caller isn't known compiled code, or came from LLVM, the site stays unpatched. The
    // call still reaches its target, but its next run enters the trampoline again.
    if (!caller_ji || caller_ji->from_llvm)
        return;
    if (generic_shared && caller_ji->has_generic_jit_info) {
        VornJitInfo *target_ji = vorn_jit_info_table_find_internal(addr, true, true);
        if (target_ji && !target_ji->has_generic_jit_info)
            return;
    }
    vorn_arch_patch_callsite(static_cast<uint8_t *>(caller_ji->code_start), code, static_cast<uint8_t *>(addr));
}

void *finish_call(CallResolution &r, uint8_t *code, void *compiled)
{
    // Null for direct calls. It is used only in the branch below, whose two keys are set only for
    // calls made through a vtable.
    VornClass *receiver = r.vt ? r.vt->klass : nullptr;
    if (r.generic_virtual || r.variant_iface) {
        // The receiver arrives boxed, while a value type's own method expects a pointer to the
        // value. Default interface methods take the boxed object as it is, so they must not be
        // unboxed.
        bool unbox = m_class_is_valuetype(receiver) && !is_default_method(r.m);
        void *addr = mini_add_method_trampoline(r.m, compiled, r.need_rgctx_tramp, unbox);
        if (!r.vtable_slot)
            vorn_assertion_message(__FILE__, __LINE__, "vtable_slot");
        VornMethod *key = r.generic_virtual ? r.generic_virtual : r.variant_iface;
        vorn_method_add_generic_virtual_invocation(r.vt, r.vtable_slot, key, addr);
        return addr;
    }
    // Here the method's class decides, not the receiver's: a method a value type inherits from a
    // reference class takes the boxed object unchanged.
    bool unbox = r.vtable_slot && m_class_is_valuetype(r.m->klass);
    if (unbox && is_default_method(r.m))
        vorn_assertion_message(__FILE__, __LINE__, "!mini_method_is_default_method (m)");
    void *addr = mini_add_method_trampoline(r.m, compiled, r.need_rgctx_tramp, unbox);
    // The order of these cases matters. With neither a caller nor a slot this is a jump
    // trampoline. A call through a slot is patched in the slot even though code is set, since its
    // call site reads the slot. Only direct calls have their call site rewritten.
    if (!code && !r.vtable_slot) {
        patch_jump_targets(r.m, addr);
    } else if (r.slot_to_patch) {
        if (!*r.slot_to_patch)
            vorn_assertion_message(__FILE__, __LINE__, "*vtable_slot_to_patch");
        // The release store makes everything written before it visible to a thread that loads the
        // new address from the slot.
        __atomic_store_n(r.slot_to_patch, addr, __ATOMIC_RELEASE);
    } else if (code) {
        patch_call_site(code, addr, r.generic_shared);
    }
    return addr;
}

void *common_call_trampoline(uint64_t *regs, uint8_t *code, VornMethod *m, VornVtable *vt, void **vtable_slot,
                             VornError *error)
{
    error_init(error);
    // Both slot fields start out the same, so an ordinary virtual call patches the slot it came
    // through, and a direct call, with null in both, falls through to its call site.
    CallResolution r = {m, vt, vtable_slot, vtable_slot, false, nullptr, nullptr, false};
    // Interface calls get this flag from mini_resolve_imt_method, once their implementation is
    // known. Direct calls keep it false.
    if (m && vtable_slot && !is_interface_slot(r))
        r.need_rgctx_tramp = vorn_method_needs_static_rgctx_invoke(m, false);
    if (is_interface_slot(r) && !resolve_interface_call(r, regs, code, error))
        return nullptr;
    if (is_generic_virtual_through_vtable(r))
        inflate_generic_virtual(r, regs, code, error);
    // Asked while r.m is still the target itself, before the synchronized wrapper can take its
    // place.
    if (!r.generic_virtual)
        r.generic_shared = vorn_method_check_context_used(r.m) != 0;
    if (r.m->iflags & VORN_METHOD_IMPL_SYNCHRONIZED) {
        r.m = vorn_marshal_get_synchronized_wrapper(r.m);
        // The flag was worked out for the wrapped method and doesn't apply to the wrapper that is
        // now called.
        r.need_rgctx_tramp = false;
    }
    void *compiled = vorn_jit_compile_method(r.m, error);
    // Nothing has been patched with an address yet, so after a failed compilation a later call
    // comes back here and tries again.
    if (!compiled)
        return nullptr;
    return finish_call(r, code, compiled);
}

// Reports error as the pending exception (null result) or passes res through.
void *finish_handler(void *res, VornError *error)
{
    if (!is_ok(error)) {
        vorn_error_set_pending_exception(error);
        return nullptr;
    }
    return res;
}

// Holds the thread in a GC-unsafe region for the scope of a handler, leaving it on every return
// path. The handlers return through finish_handler, whose result is computed before the destructor
// runs, so the pending exception is set while still inside the region.
struct GcUnsafeRegion {
    VornStackData stackdata;
    void *cookie;
    // The stack data records its own address, so the object must stay where it was constructed. A
    // copy would still point at the original.
    explicit GcUnsafeRegion(const char *name) : stackdata{&stackdata, name}
    {
        cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    }
    ~GcUnsafeRegion() { vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata); }
};

} // namespace

// Finds what an interface call means for this vtable and returns the slot to patch, or null with
// the error set. impl_method and out_aot_addr are reset on entry, but need_rgctx_tramp and
// variant_iface are only ever set, so the caller must initialise them.
void **mini_resolve_imt_method(VornVtable *vt, void **imt_slot, VornMethod *imt_method, VornMethod **impl_method,
                               void **out_aot_addr, bool *need_rgctx_tramp, VornMethod **variant_iface,
                               VornError *error)
{
    *impl_method = nullptr;
    *out_aot_addr = nullptr;
    // Slots count backwards from the vtable: one that lies three words before vt gives -3 +
    // VORN_IMT_SIZE. A pointer outside the interface slots fails the range check.
    int imt_slot_index = (int)(imt_slot - reinterpret_cast<void **>(vt)) + VORN_IMT_SIZE;
    if (imt_slot_index < 0 || imt_slot_index >= VORN_IMT_SIZE)
        vorn_assertion_message(__FILE__, __LINE__, "imt_slot < VORN_IMT_SIZE");
    VornClass *klass = vt->klass;
    bool variance_used = false;
    // A null method yields -1 and so takes the same InvalidCastException path as a class that
    // lacks the interface.
    int ioffset = imt_method ? vorn_class_interface_offset_with_variance(klass, imt_method->klass, &variance_used) : -1;
    if (ioffset < 0) {
        char *class_name = vorn_type_get_full_name(klass);
        // The placeholder is duplicated so that both names can be freed the same way below.
        char *itf_name = imt_method ? vorn_type_get_full_name(imt_method->klass) : vorneg_strdup("(null)");
        vorn_error_set_generic_error(error, "System", "InvalidCastException", "%s doesn't implement interface %s",
                                     class_name, itf_name);
        vorneg_g_free(class_name);
        vorneg_g_free(itf_name);
        return nullptr;
    }
    bool generic_virtual = has_method_inst(imt_method);
    // Generic virtual methods are left out because the caller already registers them under their
    // instantiation.
    if (!generic_virtual && variance_used && vorn_class_has_variant_generic_params(imt_method->klass))
        *variant_iface = imt_method;
    vorn_vtable_build_imt_slot(vt, vorn_method_get_imt_slot(imt_method));
    VornMethod *impl = generic_virtual ? generic_virtual_impl(klass, ioffset, imt_method, error)
                                       : class_vtable_entry(klass, interface_slot(ioffset, imt_method), error);
    // The lookup that failed has already set the error.
    if (!impl)
        return nullptr;
    if (vorn_method_needs_static_rgctx_invoke(impl, false) || is_array_helper(impl))
        *need_rgctx_tramp = true;
    *impl_method = impl;
    // A clear bit means the interface slot serves a single method and can hold its address
    // directly.
    if (!(vt->imt_collisions_bitmap & (1u << imt_slot_index)))
        return imt_slot;
    int slot = vorn_method_get_vtable_index(imt_method);
    if (slot == -1)
        vorn_assertion_message(__FILE__, __LINE__, "slot != -1");
    // A colliding slot has to keep choosing between its methods, so the address goes into the
    // method's own vtable entry. With the interface's block at 10 and method index 2, that is
    // vtable[12].
    return &vt->vtable[ioffset + slot];
}

void *vorn_magic_trampoline(uint64_t *regs, uint8_t *code, void *arg, uint8_t *tramp)
{
    (void)tramp;
    GcUnsafeRegion region("vorn_magic_trampoline");
    if (!vorn_thread_is_gc_unsafe_mode())
        vorn_assertion_message(__FILE__, __LINE__, "vorn_thread_is_gc_unsafe_mode ()");
    vorn_trampoline_counters.trampoline_calls++;
    VornError error;
    // The null vtable and slot mark this as a direct call, or as a jump trampoline when code is
    // null too. common_call_trampoline initialises the error.
    void *res = common_call_trampoline(regs, code, static_cast<VornMethod *>(arg), nullptr, nullptr, &error);
    return finish_handler(res, &error);
}

void *vorn_vcall_trampoline(uint64_t *regs, uint8_t *code, void *arg, uint8_t *tramp)
{
    (void)tramp;
    GcUnsafeRegion region("vorn_vcall_trampoline");
    vorn_trampoline_counters.trampoline_calls++;
    auto *this_arg = reinterpret_cast<VornObject *>(regs[kRdi]);
    if (!this_arg)
        vorn_assertion_message(__FILE__, __LINE__, "this_arg");
    // The trampoline argument is a signed slot number: negative for interface slots, zero or more
    // for vtable entries.
    int slot = (int)(intptr_t)arg;
    VornVtable *vt = this_arg->vtable;
    VornError error;
    error_init(&error);
    void *res = nullptr;
    if (slot < 0) {
        // Slot -1 becomes index VORN_IMT_SIZE - 1, the interface slot nearest the vtable. The
        // method is passed as null because only the call's registers tell which interface method
        // is meant.
        res = common_call_trampoline(regs, code, nullptr, vt, &vorn_vtable_imt(vt)[slot + VORN_IMT_SIZE], &error);
    } else {
        // No precompiled module holds the method of a vtable slot: the class's vtable names it.
        VornMethod *m = class_vtable_entry(vt->klass, slot, &error);
        // If the class has no method at this slot, the error is already set and finish_handler
        // reports it.
        if (m)
            res = common_call_trampoline(regs, code, m, vt, &vt->vtable[slot], &error);
    }
    return finish_handler(res, &error);
}

void *vorn_rgctx_lazy_fetch_trampoline(uint64_t *regs, uint8_t *code, void *arg, uint8_t *tramp)
{
    (void)code;
    (void)tramp;
    vorn_trampoline_counters.trampoline_calls++;
    vorn_trampoline_counters.rgctx_unmanaged_lookups++;
    void *data = reinterpret_cast<void *>(regs[kRdi]);
    // The top bit tells what the first argument register holds, and the rest is the slot.
    // 0x80000005 asks for slot 5 of a method's generic context, 0x00000005 for slot 5 of the class
    // context reached through a vtable.
    auto encoded = (uint32_t)(uintptr_t)arg;
    VornError error;
    error_init(&error);
    void *res;
    if (encoded & 0x80000000u)
        res = vorn_method_fill_runtime_generic_context(data, encoded & 0x7FFFFFFF, &error);
    else
        res = vorn_class_fill_runtime_generic_context(static_cast<VornVtable *>(data), encoded, &error);
    return finish_handler(res, &error);
}

void *vorn_aot_trampoline(uint64_t *regs, uint8_t *code, void *arg, uint8_t *tramp)
{
    vorn_trampoline_counters.trampoline_calls++;
    // No precompiled module exists, so the method is loaded by token and compiled.
    auto *record = static_cast<void **>(arg);
    // The record is two words: the image, then the method token in the low 32 bits of the second.
    auto *image = static_cast<VornImage *>(record[0]);
    auto token = (uint32_t)(uintptr_t)record[1];
    VornError error;
    VornMethod *method = vorn_get_method_checked(image, token, nullptr, nullptr, &error);
    // Unlike the failures other handlers report, a method that can't be loaded here ends the
    // process and raises no managed exception.
    if (!method)
        g_error("Could not load AOT trampoline due to %s", vorn_error_get_message(&error));
    // The registers and return address pass through unchanged, so the call site is patched just as
    // for a JIT call. The GC-unsafe region is entered there, after the method has been loaded.
    return vorn_magic_trampoline(regs, code, method, tramp);
}

void *vorn_aot_plt_trampoline(uint64_t *regs, uint8_t *code, void *arg, uint8_t *)
{
    GcUnsafeRegion region("vorn_aot_plt_trampoline");
    vorn_trampoline_counters.trampoline_calls++;
    VornError error;
    // The argument is the module, not a method, so the resolver has to work out the target from
    // the registers and return address.
    void *res = vorn_aot_plt_resolve(static_cast<VornAotModule *>(arg), regs, code, &error);
    return finish_handler(res, &error);
}
