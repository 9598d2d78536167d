// The engine's helper-call registrations of start-up (mini_register_jit_icalls); the opcode
// emulations are the JIT's own. A table row gives each helper its id, function, signature and
// whether compiled code calls the function directly (no wrapper) or through its managed-to-native
// wrapper; the name and symbol are the id's own name. Only helpers whose functions exist in the
// engine and the layers below it are listed: an id without such a helper keeps an empty
// entry, so a compile that needs it fails on the empty entry instead of calling a stand-in. The
// interpreter-transition entries are not listed either: they live with start-up's interpreter
// forwarding, which would pull the whole JIT into every binary that registers helpers. Helpers
// of modes this program never runs in (llvm-only code, precompiled modules) are not registered.
#include "engine/trampolines/trampolines.h"

#include "eglib/glib.h"
#include "engine/diagnostics/call-trace.h"
#include "engine/exceptions/exception-dispatch.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/helpers/jit-helpers.h"
#include "icall/registry/icall-signatures.h"
#include "icall/registry/jit-icall-reg.h"
#include "marshal/helpers/marshal-icalls.h"
#include "metadata/profiler/profiler.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-tls.h"
#include "vm/icalls/array-icall-entries.h"
#include "vm/domain/components.h"
#include "vm/icalls/environment-icall-entries.h"
#include "vm/icalls/object-icall-entries.h"
#include "vm/tables/gc-services.h"
#include "vm/threads/monitor.h"
#include "vm/objects/object-jit-helpers.h"
#include "vm/objects/object.h"
#include "vm/domain/root-domain.h"
#include "vm/threads/threads.h"

namespace {

using HelperRegistration = VornJitICallRegistration;
#define HELPER VORN_JIT_ICALL_REGISTRATION

// In registration order.
const HelperRegistration helpers[] = {
    HELPER(vorn_profiler_raise_method_enter, void_ptr_ptr, true),
    HELPER(vorn_profiler_raise_method_leave, void_ptr_ptr, true),
    HELPER(vorn_profiler_raise_method_tail_call, void_ptr_ptr, true),
    HELPER(vorn_profiler_raise_exception_clause, void_ptr_int_int_object, true),
    HELPER(vorn_trace_enter_method, void_ptr_ptr_ptr, true),
    HELPER(vorn_trace_leave_method, void_ptr_ptr_ptr, true),
    HELPER(vorn_trace_tail_method, void_ptr_ptr_ptr, true),
    HELPER(vorn_domain_get, ptr, true),
    HELPER(vorn_thread_get_undeniable_exception, object, false),
    HELPER(ves_icall_thread_finish_async_abort, void, false),
    HELPER(vorn_thread_interruption_checkpoint, object, false),
    HELPER(vorn_thread_force_interruption_checkpoint_noraise, object, false),
    HELPER(vorn_threads_state_poll, void, false),
    HELPER(vorn_ckfinite, double_double, false),
    HELPER(ves_icall_vorn_delegate_ctor, void_object_object_ptr, false),
    HELPER(ves_icall_vorn_delegate_ctor_interp, void_object_object_ptr, false),
    HELPER(vorn_class_static_field_address, ptr_ptr, false),
    HELPER(vorn_ldtoken_wrapper, ptr_ptr_ptr_ptr, false),
    HELPER(vorn_ldtoken_wrapper_generic_shared, ptr_ptr_ptr_ptr, false),
    HELPER(vorn_get_special_static_data, ptr_int, false),
    HELPER(vorn_helper_stelem_ref_check, void_object_object, false),
    HELPER(ves_icall_object_new, object_ptr, false),
    HELPER(ves_icall_object_new_specific, object_ptr, false),
    HELPER(ves_icall_array_new_specific, object_ptr_int32, false),
    HELPER(ves_icall_runtime_class_init, void_ptr, false),
    HELPER(vorn_ldftn, ptr_ptr, false),
    HELPER(vorn_ldvirtfn, ptr_object_ptr, false),
    HELPER(vorn_ldvirtfn_gshared, ptr_object_ptr, false),
    HELPER(vorn_helper_compile_generic_method, ptr_object_ptr_ptr, false),
    HELPER(vorn_helper_ldstr, object_ptr_int, false),
    HELPER(vorn_helper_ldstr_mscorlib, object_int, false),
    HELPER(vorn_helper_newobj_mscorlib, object_int, false),
    HELPER(vorn_value_copy_internal, void_ptr_ptr_ptr, false),
    HELPER(vorn_object_castclass_unbox, object_object_ptr, false),
    HELPER(vorn_break, void, true),
    HELPER(vorn_create_corlib_exception_0, object_int, true),
    HELPER(vorn_create_corlib_exception_1, object_int_object, true),
    HELPER(vorn_create_corlib_exception_2, object_int_object_object, true),
    HELPER(vorn_array_new_1, object_ptr_int, false),
    HELPER(vorn_array_new_2, object_ptr_int_int, false),
    HELPER(vorn_array_new_3, object_ptr_int_int_int, false),
    HELPER(vorn_array_new_4, object_ptr_int_int_int_int, false),
    HELPER(vorn_array_new_n_icall, object_ptr_int_ptr, false),
    HELPER(vorn_get_native_calli_wrapper, ptr_ptr_ptr_ptr, false),
    HELPER(vorn_resume_unwind, void_ptr, true),
    HELPER(vorn_gsharedvt_constrained_call, object_ptr_ptr_ptr_ptr_ptr_ptr, false),
    HELPER(vorn_gsharedvt_constrained_call_fast, ptr_ptr_ptr_ptr, false),
    HELPER(vorn_gsharedvt_value_copy, void_ptr_ptr_ptr, true),
    HELPER(vorn_object_castclass_with_cache, object_object_ptr_ptr, false),
    HELPER(vorn_object_isinst_with_cache, object_object_ptr_ptr, false),
    HELPER(vorn_generic_class_init, void_ptr, false),
    HELPER(vorn_fill_class_rgctx, ptr_ptr_int, false),
    HELPER(vorn_fill_method_rgctx, ptr_ptr_int, false),
    HELPER(vorn_get_assembly_object, object_ptr, true),
    HELPER(vorn_get_method_object, object_ptr, true),
    HELPER(vorn_throw_method_access, void_ptr_ptr, false),
    HELPER(vorn_throw_ambiguous_implementation, void, false),
    HELPER(vorn_throw_bad_image, void, false),
    HELPER(vorn_throw_not_supported, void, false),
    HELPER(vorn_throw_platform_not_supported, void, false),
    HELPER(vorn_throw_invalid_program, void_ptr, false),
    HELPER(vorn_dummy_jit_icall, void, true),
    // Through its wrapper: a context entry that cannot be made is thrown at the method's entry.
    HELPER(mini_init_method_rgctx, void_ptr_ptr, false),
    HELPER(vorn_monitor_enter_internal, int32_obj, false),
    HELPER(vorn_monitor_enter_v4_internal, void_obj_ptr, false),
    HELPER(vorn_monitor_enter_fast, int32_obj, true),
    HELPER(vorn_monitor_enter_v4_fast, int_obj_ptr, true),
    HELPER(vorn_tls_get_thread_extern, ptr, true),
    HELPER(vorn_tls_get_jit_tls_extern, ptr, true),
    HELPER(vorn_tls_get_domain_extern, ptr, true),
    HELPER(vorn_tls_get_sgen_thread_info_extern, ptr, true),
    HELPER(vorn_tls_get_lmf_addr_extern, ptr, true),
    HELPER(vorn_dummy_runtime_init_callback, void, true),
    // The runtime core's string allocation for compiled code: the registry sits above the
    // runtime core, so the engine registers it with its own.
    HELPER(ves_icall_string_alloc, object_int, false),
    // The thread-mode transitions of the native-call and native-entry wrapper bodies, called
    // directly: the marshalling layer registers its own helpers, but these live in the thread
    // and runtime-core layers above it, so the engine registers them.
    HELPER(vorn_threads_enter_gc_safe_region_unbalanced, ptr_ptr, true),
    HELPER(vorn_threads_exit_gc_safe_region_unbalanced, void_ptr_ptr, true),
    HELPER(vorn_threads_enter_gc_unsafe_region_unbalanced, ptr_ptr, true),
    HELPER(vorn_threads_exit_gc_unsafe_region_unbalanced, void_ptr_ptr, true),
    HELPER(vorn_threads_attach_coop, ptr_ptr_ptr, true),
    HELPER(vorn_threads_detach_coop, void_ptr_ptr, true),
};

#undef HELPER


// The throw and rethrow trampolines: registered by name, without a symbol.
void register_throw_trampolines(void)
{
    vorn_register_jit_icall_info(vorn_find_jit_icall_info(VORN_JIT_ICALL_vorn_arch_throw_exception),
                                 vorn_get_throw_exception(), "vorn_arch_throw_exception", vorn_icall_sig_void_object,
                                 true, nullptr);
    vorn_register_jit_icall_info(vorn_find_jit_icall_info(VORN_JIT_ICALL_vorn_arch_rethrow_exception),
                                 vorn_get_rethrow_exception(), "vorn_arch_rethrow_exception",
                                 vorn_icall_sig_void_object, true, nullptr);
    vorn_register_jit_icall_info(vorn_find_jit_icall_info(VORN_JIT_ICALL_vorn_arch_throw_corlib_exception),
                                 vorn_get_throw_corlib_exception(), "vorn_arch_throw_corlib_exception",
                                 vorn_icall_sig_void_ptr, true, nullptr);
}

// The collector's range-copy barrier, registered under the helper's name (its function is the
// collector's, so the name is given rather than taken from a symbol of ours). Start-up runs
// this after the collector's initialisation; a collector without the barrier leaves the entry
// empty.
void register_range_copy(void)
{
    void *func = vorn_gc_get_range_copy_func();
    if (!func)
        return;
    const char *name = vorn_jit_icall_id_name(VORN_JIT_ICALL_vorn_gc_wbarrier_range_copy);
    vorn_register_jit_icall_info(vorn_find_jit_icall_info(VORN_JIT_ICALL_vorn_gc_wbarrier_range_copy), func, name,
                                 vorn_icall_sig_void_ptr_ptr_int, true, name);
}

// The debugger component's user break, when the component is loaded: registered by name,
// without a symbol.
void register_user_break(void)
{
    VornComponentDebugger *debugger = vorn_component_debugger();
    if (!debugger || !debugger->user_break)
        return;
    vorn_register_jit_icall_info(vorn_find_jit_icall_info(VORN_JIT_ICALL_vorn_debugger_agent_user_break),
                                 reinterpret_cast<void *>(debugger->user_break), "vorn_debugger_agent_user_break",
                                 vorn_icall_sig_void, false, nullptr);
}

} // namespace

void mini_register_jit_icalls(void)
{
    register_throw_trampolines();  // JIT mode: this program never runs llvm-only
    vorn_register_jit_icall_table(helpers, sizeof(helpers) / sizeof(helpers[0]));
    register_range_copy();
    register_user_break();
}
