// Start-up's helper-call registrations: each registered id has its own name, its function, a
// signature and a wrapper word that is the function itself exactly for helpers compiled code
// calls directly; the throw trampolines carry no symbol; the eleven opcode emulations are mapped
// once each, to their entries, by the JIT's own registration; start-up's
// interpreter forwarding is registered as the two transition helpers; the helpers not
// registered here are listed; no reserved id is touched. The registry is process-wide, so the
// registration runs in a fresh child process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/diagnostics/call-trace.h"
#include "host/startup.h"
#include "engine/exceptions/exception-dispatch.h"
#include "engine/helpers/jit-helpers.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "utils/threads/vorn-tls.h"
#include "utils/threads/vorn-threads-coop.h"
#include "metadata/profiler/profiler.h"
#include "vm/tables/gc-services.h"
#include "vm/threads/monitor.h"
#include "marshal/helpers/marshal-icalls.h"
#include "vm/objects/object-jit-helpers.h"
#include "vm/objects/object.h"
#include "vm/domain/root-domain.h"
#include "vm/threads/threads.h"
#include "engine/tramp/tramp-support.h"
#include "engine/trampolines/trampolines.h"
#include "icall/registry/icall-signature-check.h"
#include "icall/registry/icall-signatures.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/ir/jit-ir.h"
#include "jit/opt/jit-emulation.h"

namespace {

// One row of expectations for a registered helper. Rows are built by the two macros below and
// compared with the live registry in run_registrations.
struct Expect {
    VornJitICallId id;
    void *func;  // null: a trampoline, checked for presence only
    // The address of the signature variable, not its value: the variables are filled at run time
    // by vorn_create_icall_signatures, after this table is set up, so the pointer is followed only
    // when the row is checked.
    VornMethodSignature *const *sig;
    // True when the entry's wrapper word must equal its function, so compiled code calls the
    // helper directly. False requires the two to differ, which a wrapper word that is still null
    // also satisfies.
    bool no_wrapper;
    // Whether the entry must carry a C symbol name; the throw trampolines must not.
    bool has_symbol;
    bool type_agrees;  // the function's C++ type against the signature (icall-signature-check.h)
};

// The id, the function and the type check all come from the one name, so a row cannot pair an id
// with another helper's function. The signature is given separately, and VORN_ICALL_SIG_AGREES
// compares it with the function's C++ type.
#define ENTRY(name, sig, no_wrapper)                                                                       \
    {VORN_JIT_ICALL_##name, reinterpret_cast<void *>(name), &vorn_icall_sig_##sig, no_wrapper, true, \
     VORN_ICALL_SIG_AGREES(name, sig)}
// There is no C++ function to name here, so the function is null and the type check is simply
// true. The remaining flags require a direct call and no symbol.
#define TRAMPOLINE(name, sig) {VORN_JIT_ICALL_##name, nullptr, &vorn_icall_sig_##sig, true, false, true}

// Every entry start-up fills besides the emulations, with its signature and wrapper flag.
const Expect registered_entries[] = {
    ENTRY(vorn_domain_get, ptr, true),
    TRAMPOLINE(vorn_arch_throw_exception, void_object),
    TRAMPOLINE(vorn_arch_rethrow_exception, void_object),
    TRAMPOLINE(vorn_arch_throw_corlib_exception, void_ptr),
    ENTRY(vorn_thread_get_undeniable_exception, object, false),
    ENTRY(ves_icall_thread_finish_async_abort, void, false),
    ENTRY(vorn_thread_interruption_checkpoint, object, false),
    ENTRY(vorn_thread_force_interruption_checkpoint_noraise, object, false),
    ENTRY(vorn_threads_state_poll, void, false),
    ENTRY(vorn_ckfinite, double_double, false),
    ENTRY(ves_icall_vorn_delegate_ctor, void_object_object_ptr, false),
    ENTRY(ves_icall_vorn_delegate_ctor_interp, void_object_object_ptr, false),
    ENTRY(vorn_class_static_field_address, ptr_ptr, false),
    ENTRY(vorn_ldtoken_wrapper, ptr_ptr_ptr_ptr, false),
    ENTRY(vorn_ldtoken_wrapper_generic_shared, ptr_ptr_ptr_ptr, false),
    ENTRY(vorn_get_special_static_data, ptr_int, false),
    ENTRY(vorn_helper_stelem_ref_check, void_object_object, false),
    ENTRY(ves_icall_object_new, object_ptr, false),
    ENTRY(ves_icall_object_new_specific, object_ptr, false),
    ENTRY(ves_icall_array_new_specific, object_ptr_int32, false),
    ENTRY(ves_icall_runtime_class_init, void_ptr, false),
    ENTRY(vorn_ldftn, ptr_ptr, false),
    ENTRY(vorn_get_native_calli_wrapper, ptr_ptr_ptr_ptr, false),
    ENTRY(vorn_ldvirtfn, ptr_object_ptr, false),
    ENTRY(vorn_ldvirtfn_gshared, ptr_object_ptr, false),
    ENTRY(vorn_helper_compile_generic_method, ptr_object_ptr_ptr, false),
    ENTRY(vorn_helper_ldstr, object_ptr_int, false),
    ENTRY(vorn_helper_ldstr_mscorlib, object_int, false),
    ENTRY(vorn_helper_newobj_mscorlib, object_int, false),
    ENTRY(vorn_value_copy_internal, void_ptr_ptr_ptr, false),
    ENTRY(vorn_object_castclass_unbox, object_object_ptr, false),
    ENTRY(vorn_break, void, true),
    ENTRY(vorn_create_corlib_exception_0, object_int, true),
    ENTRY(vorn_create_corlib_exception_1, object_int_object, true),
    ENTRY(vorn_create_corlib_exception_2, object_int_object_object, true),
    ENTRY(vorn_array_new_1, object_ptr_int, false),
    ENTRY(vorn_array_new_2, object_ptr_int_int, false),
    ENTRY(vorn_array_new_3, object_ptr_int_int_int, false),
    ENTRY(vorn_array_new_4, object_ptr_int_int_int_int, false),
    ENTRY(vorn_array_new_n_icall, object_ptr_int_ptr, false),
    ENTRY(vorn_resume_unwind, void_ptr, true),
    ENTRY(vorn_gsharedvt_value_copy, void_ptr_ptr_ptr, true),
    ENTRY(vorn_gsharedvt_constrained_call, object_ptr_ptr_ptr_ptr_ptr_ptr, false),
    ENTRY(vorn_gsharedvt_constrained_call_fast, ptr_ptr_ptr_ptr, false),
    ENTRY(vorn_object_castclass_with_cache, object_object_ptr_ptr, false),
    ENTRY(vorn_object_isinst_with_cache, object_object_ptr_ptr, false),
    ENTRY(vorn_generic_class_init, void_ptr, false),
    ENTRY(vorn_fill_class_rgctx, ptr_ptr_int, false),
    ENTRY(vorn_fill_method_rgctx, ptr_ptr_int, false),
    ENTRY(vorn_get_assembly_object, object_ptr, true),
    ENTRY(vorn_get_method_object, object_ptr, true),
    ENTRY(vorn_throw_method_access, void_ptr_ptr, false),
    ENTRY(vorn_throw_ambiguous_implementation, void, false),
    ENTRY(vorn_throw_bad_image, void, false),
    ENTRY(vorn_throw_not_supported, void, false),
    ENTRY(vorn_throw_platform_not_supported, void, false),
    ENTRY(vorn_throw_invalid_program, void_ptr, false),
    ENTRY(vorn_dummy_jit_icall, void, true),
    ENTRY(mini_init_method_rgctx, void_ptr_ptr, false),
    ENTRY(vorn_monitor_enter_internal, int32_obj, false),
    ENTRY(vorn_monitor_enter_v4_internal, void_obj_ptr, false),
    ENTRY(vorn_monitor_enter_fast, int32_obj, true),
    ENTRY(vorn_monitor_enter_v4_fast, int_obj_ptr, true),
    ENTRY(vorn_tls_get_thread_extern, ptr, true),
    ENTRY(vorn_tls_get_jit_tls_extern, ptr, true),
    ENTRY(vorn_tls_get_domain_extern, ptr, true),
    ENTRY(vorn_tls_get_sgen_thread_info_extern, ptr, true),
    ENTRY(vorn_tls_get_lmf_addr_extern, ptr, true),
    ENTRY(vorn_dummy_runtime_init_callback, void, true),
    ENTRY(ves_icall_string_alloc, object_int, false),
    ENTRY(vorn_threads_enter_gc_safe_region_unbalanced, ptr_ptr, true),
    ENTRY(vorn_threads_exit_gc_safe_region_unbalanced, void_ptr_ptr, true),
    ENTRY(vorn_threads_enter_gc_unsafe_region_unbalanced, ptr_ptr, true),
    ENTRY(vorn_threads_exit_gc_unsafe_region_unbalanced, void_ptr_ptr, true),
    ENTRY(vorn_threads_attach_coop, ptr_ptr_ptr, true),
    ENTRY(vorn_threads_detach_coop, void_ptr_ptr, true),
    ENTRY(vorn_profiler_raise_method_enter, void_ptr_ptr, true),
    ENTRY(vorn_profiler_raise_method_leave, void_ptr_ptr, true),
    ENTRY(vorn_profiler_raise_method_tail_call, void_ptr_ptr, true),
    ENTRY(vorn_profiler_raise_exception_clause, void_ptr_int_int_object, true),
    ENTRY(vorn_trace_enter_method, void_ptr_ptr_ptr, true),
    ENTRY(vorn_trace_leave_method, void_ptr_ptr_ptr, true),
    ENTRY(vorn_trace_tail_method, void_ptr_ptr_ptr, true),
};

#undef ENTRY
#undef TRAMPOLINE

// Start-up's own helpers that stay empty here: the llvm-only entries, the interpreter transitions (start-up's interpreter forwarding),
// the debugger's user break (only with a debugger component), and helpers not built yet.
const VornJitICallId still_empty[] = {
    VORN_JIT_ICALL_mini_llvmonly_throw_exception,
    VORN_JIT_ICALL_mini_llvmonly_rethrow_exception,
    VORN_JIT_ICALL_mini_llvmonly_throw_corlib_exception,
    VORN_JIT_ICALL_mini_llvmonly_resume_exception_il_state,
    VORN_JIT_ICALL_mini_llvm_init_method,
    VORN_JIT_ICALL_mini_llvmonly_resolve_iface_call_gsharedvt,
    VORN_JIT_ICALL_mini_llvmonly_resolve_vcall_gsharedvt,
    VORN_JIT_ICALL_mini_llvmonly_resolve_vcall_gsharedvt_fast,
    VORN_JIT_ICALL_mini_llvmonly_resolve_generic_virtual_call,
    VORN_JIT_ICALL_mini_llvmonly_resolve_generic_virtual_iface_call,
    VORN_JIT_ICALL_mini_llvmonly_init_vtable_slot,
    VORN_JIT_ICALL_mini_llvmonly_init_delegate,
    VORN_JIT_ICALL_mini_llvmonly_throw_nullref_exception,
    VORN_JIT_ICALL_mini_llvmonly_throw_index_out_of_range_exception,
    VORN_JIT_ICALL_mini_llvmonly_throw_invalid_cast_exception,
    VORN_JIT_ICALL_mini_llvmonly_throw_aot_failed_exception,
    VORN_JIT_ICALL_mini_llvmonly_interp_entry_gsharedvt,
};

// Ties a JIT opcode to the helper that emulates it, so the lookup by opcode and the lookup by id
// can be checked against each other.
struct Emulation {
    int opcode;
    VornJitICallId id;
    // Null when the address is not compared; the R4 remainder is instead recognised by its symbol,
    // fmodf.
    void *func;
};

// Float and double sources have separate opcodes and separate helpers, so an R4 row mapped to the
// double helper would be caught by the function comparison.
const Emulation emulations[] = {
    {OP_FLOAT_CONV_TO_U8, VORN_JIT_ICALL___emul_fconv_to_u8, reinterpret_cast<void *>(vorn_fconv_u8)},
    {OP_R4_CONV_TO_U8, VORN_JIT_ICALL___emul_rconv_to_u8, reinterpret_cast<void *>(vorn_rconv_u8)},
    {OP_FLOAT_CONV_TO_U4, VORN_JIT_ICALL___emul_fconv_to_u4, reinterpret_cast<void *>(vorn_fconv_u4)},
    {OP_R4_CONV_TO_U4, VORN_JIT_ICALL___emul_rconv_to_u4, reinterpret_cast<void *>(vorn_rconv_u4)},
    {OP_FLOAT_CONV_TO_OVF_I8, VORN_JIT_ICALL___emul_fconv_to_ovf_i8, reinterpret_cast<void *>(vorn_fconv_ovf_i8)},
    {OP_FLOAT_CONV_TO_OVF_U8, VORN_JIT_ICALL___emul_fconv_to_ovf_u8, reinterpret_cast<void *>(vorn_fconv_ovf_u8)},
    {OP_R4_CONV_TO_OVF_I8, VORN_JIT_ICALL___emul_rconv_to_ovf_i8, reinterpret_cast<void *>(vorn_rconv_ovf_i8)},
    {OP_R4_CONV_TO_OVF_U8, VORN_JIT_ICALL___emul_rconv_to_ovf_u8, reinterpret_cast<void *>(vorn_rconv_ovf_u8)},
    {OP_INT_CONV_TO_R_UN, VORN_JIT_ICALL___emul_iconv_to_r_un, reinterpret_cast<void *>(vorn_conv_to_r8_un)},
    {OP_FLOAT_REM, VORN_JIT_ICALL___emul_frem, reinterpret_cast<void *>(vorn_fmod)},
    {OP_R4_REM, VORN_JIT_ICALL___emul_rrem, nullptr},
};

// Counts failures inside the child process only. The parent never sees this variable and learns
// the outcome from the exit status.
int failures;

// Reports and carries on instead of stopping, so one run of the child lists every wrong entry. The
// id in the message identifies the table row.
void check(bool ok, const char *what, uint32_t id)
{
    if (!ok) {
        fprintf(stderr, "id %u: %s\n", id, what);
        failures++;
    }
}

// The checks shared by table rows, emulations and the entries handled one by one. It reads the
// registry by id and does not compare the function's address or which signature was used; callers
// do that where they know the expected value.
void check_entry(VornJitICallId id, bool no_wrapper, bool has_symbol)
{
    VornJitICallInfo *info = vorn_find_jit_icall_info(id);
    check(info->sig != nullptr, "sig", id);
    const char *name = vorn_jit_icall_id_name(id);
    // Both names are tested for null before strcmp, because an unfilled entry has no name and a
    // reserved id has none either.
    check(info->name && name && strcmp(info->name, name) == 0, "name", id);
    // Needed beside the wrapper check below: in an empty entry both words are null and therefore
    // equal, which would pass for a helper that is expected to be called directly.
    check(info->func != nullptr, "func", id);
    check(info->sig != nullptr, "sig", id);
    // Checked in both directions: a direct helper must have its function as the wrapper word, and
    // a wrapped one must not, or compiled code would bypass its wrapper.
    check((info->wrapper == info->func) == no_wrapper, "wrapper", id);
    // Also checked both ways, so a symbol on a throw trampoline is as much a failure as a missing
    // one elsewhere.
    check((info->c_symbol != nullptr) == has_symbol, "symbol", id);
}

// Runs in the child process. It starts the runtime, creates the signatures, repeats the engine's
// registration and then compares the registry with the tables. The result is the number of failed
// checks.
int run_registrations()
{
    tramp_test::start_runtime();
    // The signature variables must be filled before the registration uses them and before the loop
    // below follows the pointers in the table.
    vorn_create_icall_signatures();
    vorn_exceptions_init();
    mini_register_jit_icalls();
    for (const Expect &e : registered_entries) {
        check_entry(e.id, e.no_wrapper, e.has_symbol);
        VornJitICallInfo *info = vorn_find_jit_icall_info(e.id);
        // Compared by pointer, so the entry has to hold the shared signature object itself; a
        // separate signature of the same shape would fail.
        check(info->sig == *e.sig, "signature", e.id);
        // The agreement was worked out in the table's initialiser; reporting it here adds the id
        // to the message.
        check(e.type_agrees, "the function's C++ type against its signature", e.id);
        // Trampolines have a null function in the table, so for them only the presence check in
        // check_entry applies.
        if (e.func)
            check(info->func == e.func, "function", e.id);
    }
    // The collector's range-copy barrier, called directly under the helper's own name.
    check_entry(VORN_JIT_ICALL_vorn_gc_wbarrier_range_copy, true, true);
    // Handled outside the table because its function is the one vorn_gc_get_range_copy_func
    // returns at run time, whereas ENTRY takes the address of a function with the helper's own
    // name.
    VornJitICallInfo *range_copy = vorn_find_jit_icall_info(VORN_JIT_ICALL_vorn_gc_wbarrier_range_copy);
    check(range_copy->func == vorn_gc_get_range_copy_func() && range_copy->sig == vorn_icall_sig_void_ptr_ptr_int,
          "range copy function and signature", VORN_JIT_ICALL_vorn_gc_wbarrier_range_copy);
    // Start-up registered the emulations once, through the JIT's own registration; the engine's
    // helper registration, run again above, adds none.
    check(vorn_emul_opcode_count() == 11, "eleven emulations", (uint32_t)vorn_emul_opcode_count());
    // Each emulation is expected to need a wrapper and to have a symbol, unlike the direct helpers
    // in the table above.
    for (const Emulation &e : emulations) {
        check_entry(e.id, false, true);
        // Both lookups must give the same registry entry, not merely equal contents, so this
        // catches an opcode that is unmapped or mapped to another emulation.
        check(vorn_find_jit_opcode_emulation(e.opcode) == vorn_find_jit_icall_info(e.id), "emulation opcode", e.id);
        if (e.func)
            check(vorn_find_jit_icall_info(e.id)->func == e.func, "emulation func", e.id);
    }
    // The R4 remainder is the one emulation without an address in the table, so its symbol shows
    // which function was registered.
    check(strcmp(vorn_find_jit_icall_info(VORN_JIT_ICALL___emul_rrem)->c_symbol, "fmodf") == 0, "fmodf symbol",
          VORN_JIT_ICALL___emul_rrem);
    // Start-up's interpreter forwarding, which the interpreter's LMF wrappers call directly.
    check_entry(VORN_JIT_ICALL_vorn_interp_entry_from_trampoline, true, true);
    // Like the entry transition, this one must be its own wrapper word.
    check_entry(VORN_JIT_ICALL_vorn_interp_to_native_trampoline, true, true);
    // check_entry shows only that some function is present; the address comparison ties the id to
    // the right direction, so exchanged entry and exit forwardings would fail here.
    check(vorn_find_jit_icall_info(VORN_JIT_ICALL_vorn_interp_entry_from_trampoline)->func ==
              reinterpret_cast<void *>(&vorn_interp_entry_from_trampoline),
          "interpreter entry forwarding", VORN_JIT_ICALL_vorn_interp_entry_from_trampoline);
    check(vorn_find_jit_icall_info(VORN_JIT_ICALL_vorn_interp_to_native_trampoline)->func ==
              reinterpret_cast<void *>(&vorn_interp_to_native_trampoline),
          "interpreter exit forwarding", VORN_JIT_ICALL_vorn_interp_to_native_trampoline);
    // Only the function is tested, so an entry in this list may carry other data. Once one of
    // these helpers is registered, its id has to move to the table of filled entries.
    for (VornJitICallId id : still_empty)
        check(vorn_find_jit_icall_info(id)->func == nullptr, "expected still empty", id);
    // Walks the whole id range, not the tables, so it also finds writes to ids that no table
    // mentions.
    for (uint32_t id = 0; id < VORN_JIT_ICALL_count; id++) {
        // An id without a name is a reserved one, and both its name and its function must still be
        // null after all the registrations.
        if (!vorn_jit_icall_id_name(id))
            check(vorn_find_jit_icall_info(id)->name == nullptr && vorn_find_jit_icall_info(id)->func == nullptr,
                  "reserved id filled", id);
    }
    return failures;
}

// The parent only starts the child and judges its exit status, so nothing the registration does
// reaches the other tests in this process.
TEST(JitIcallsRegister, StartUpFillsTheEnginesEntriesAndEmulations)
{
    // In this style GoogleTest runs the test binary again for the child instead of continuing from
    // a plain fork, so the child does not inherit a registry that earlier tests have already
    // filled.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The count is reduced to 0 or 1 because an exit status keeps only its low 8 bits: 256
    // failures passed on directly would read as success. The empty pattern accepts any error
    // output.
    EXPECT_EXIT(exit(run_registrations() == 0 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// The count is one past the last valid index, so it is the smallest id the lookup has to refuse.
TEST(JitIcallsRegister, AnIdPastTheLastIsFatal)
{
    // The lookup ends the process, so it too has to happen in a child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is matched against the child's error output, so dying for some other reason does
    // not pass. Rewording the bounds assertion in the lookup means changing this text as well.
    EXPECT_DEATH(vorn_find_jit_icall_info(VORN_JIT_ICALL_count), "index < VORN_JIT_ICALL_count");
}

} // namespace
