// The stub interpreter table the engine holds while no interpreter runs, and its installer. A
// "fatal" slot is one the engine never calls without an interpreter: reaching it stops the
// process as unreachable code. The other slots answer "nothing here" (no resume state, no JIT
// information, no frames to mark) or do nothing; the table is constant data.
#include "engine/interp-glue/interp-switch.h"
#include "eglib/glib.h"
#include "interp/core/interp-services.h"

namespace {

// Supplies a complete set of do-nothing, fixed-answer or fatal functions, gathers them in one
// constant table and installs that table when the engine has none. The functions keep no state and
// ignore nearly all their arguments, so the table can be used before any interpreter set-up has
// run. real_table in interp-startup.cpp also starts from this table, which makes a stub the
// fallback for any slot it does not assign.
void stub_entry_from_trampoline(void *, void *, void *, void *, void *, void *) { g_assert_not_reached(); }
void stub_to_native_trampoline(void *, void *, void *, void *, void *, void *) { g_assert_not_reached(); }
// Like the other fatal stubs with a result, this has no return statement and relies on
// g_assert_not_reached not coming back; running off the end would be undefined behaviour.
void *stub_create_method_pointer(VornMethod *, bool, VornError *) { g_assert_not_reached(); }
void *stub_create_method_pointer_llvmonly(VornMethod *, bool, VornError *) { g_assert_not_reached(); }
void stub_free_method(VornMethod *) { g_assert_not_reached(); }
VornObject *stub_runtime_invoke(VornMethod *, void *, void **, VornObject **, VornError *) { g_assert_not_reached(); }
void stub_init_delegate(VornObject *, void **, VornError *) { g_assert_not_reached(); }
void stub_delegate_ctor(void *, void *, void *, VornError *) { g_assert_not_reached(); }
void stub_set_resume_state(VornJitTls *, VornObject *, void *, void *, void *) { g_assert_not_reached(); }
// Writes only the flag. The two other outputs stay untouched, so a caller must test the flag
// before reading them.
void stub_get_resume_state(const VornJitTls *, bool *has_resume_state, void **, void **) { *has_resume_state = false; }
bool stub_run_finally(VornStackFrameInfo *, int) { g_assert_not_reached(); }
bool stub_run_filter(VornStackFrameInfo *, VornObject *, int, void *, void *) { g_assert_not_reached(); }
bool stub_run_clause_with_il_state(void *, int, VornObject *, bool *) { g_assert_not_reached(); }
void stub_frame_iter_init(void *, void *) { g_assert_not_reached(); }
bool stub_frame_iter_next(void *, VornStackFrameInfo *) { g_assert_not_reached(); }
VornJitInfo *stub_find_jit_info(VornMethod *) { return nullptr; }
void stub_set_breakpoint(VornJitInfo *, void *) { g_assert_not_reached(); }
void stub_clear_breakpoint(VornJitInfo *, void *) { g_assert_not_reached(); }
VornJitInfo *stub_frame_get_jit_info(void *) { g_assert_not_reached(); }
void *stub_frame_get_ip(void *) { g_assert_not_reached(); }
void *stub_frame_get_arg(void *, int) { g_assert_not_reached(); }
void *stub_frame_get_local(void *, int) { g_assert_not_reached(); }
void *stub_frame_get_this(void *) { g_assert_not_reached(); }
void stub_frame_arg_to_data(void *, VornMethodSignature *, int, void *) { g_assert_not_reached(); }
void stub_data_to_frame_arg(void *, VornMethodSignature *, int, const void *) { g_assert_not_reached(); }
void *stub_frame_arg_to_storage(void *, VornMethodSignature *, int) { g_assert_not_reached(); }
void *stub_frame_get_parent(void *) { g_assert_not_reached(); }
void stub_start_single_stepping(void) {}
void stub_stop_single_stepping(void) {}
void stub_free_context(void *) { g_assert_not_reached(); }
// Bits passed here are dropped: a later vorn_ee_interp_init starts from INTERP_OPT_START and its
// own option string.
void stub_set_optimizations(int32_t) {}
// real_table leaves this slot alone, so it does nothing with the real interpreter installed as
// well.
void stub_invalidate_transformed(void) {}
void stub_cleanup(void) {}
// Returns without calling the function it is given, as does the walk over JIT information below.
void stub_mark_stack(void *, VornInterpPinFunc, void *, bool) {}
void stub_jit_info_foreach(VornInterpJitInfoFunc, void *) {}
bool stub_sufficient_stack(size_t) { g_assert_not_reached(); }
void stub_entry_llvmonly(void *, void **, void *) { g_assert_not_reached(); }
void *stub_get_interp_method(VornMethod *) { g_assert_not_reached(); }
VornJitInfo *stub_compile_interp_method(VornMethod *, VornError *) { g_assert_not_reached(); }
bool stub_jit_call_can_be_supported(VornMethod *, VornMethodSignature *, bool) { return true; }

}  // namespace

// The entries are positional and must follow the field order of VornEECallbacks. Several
// neighbours share a signature, such as the set and clear breakpoint stubs, so swapping them would
// still compile. A slot added at the end of the struct without an entry here would be null, and
// real_table would copy that null.
const VornEECallbacks vorn_interp_stub_callbacks = {
    stub_entry_from_trampoline, stub_to_native_trampoline, stub_create_method_pointer,
    stub_create_method_pointer_llvmonly, stub_free_method, stub_runtime_invoke, stub_init_delegate,
    stub_delegate_ctor, stub_set_resume_state, stub_get_resume_state, stub_run_finally, stub_run_filter,
    stub_run_clause_with_il_state, stub_frame_iter_init, stub_frame_iter_next, stub_find_jit_info,
    stub_set_breakpoint, stub_clear_breakpoint, stub_frame_get_jit_info, stub_frame_get_ip,
    stub_frame_get_arg, stub_frame_get_local, stub_frame_get_this, stub_frame_arg_to_data,
    stub_data_to_frame_arg, stub_frame_arg_to_storage, stub_frame_get_parent, stub_start_single_stepping,
    stub_stop_single_stepping, stub_free_context, stub_set_optimizations, stub_invalidate_transformed,
    stub_cleanup, stub_mark_stack, stub_jit_info_foreach, stub_sufficient_stack, stub_entry_llvmonly,
    stub_get_interp_method, stub_compile_interp_method, stub_jit_call_can_be_supported,
};

// Can be called at any point: after vorn_ee_interp_init it finds a table installed and leaves the
// real one in place, and a repeated call changes nothing.
void vorn_interp_stub_init(void)
{
    if (mini_get_interp_callbacks())
        return;
    mini_install_interp_callbacks(&vorn_interp_stub_callbacks);
}
