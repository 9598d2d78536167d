// The small runtime callbacks engine start-up fills itself (function-pointer identity, build
// information, IMT slot tests, statistics, interpreter forwarders, class initialisation), the
// thread start and attach callbacks, the abort functions, and the thread and runtime clean-up
// hooks. The interpreter table pointer is written once during start-up and read without a lock.
#include <cstring>

#include "eglib/glib.h"
#include "engine/aot/aot-runtime.h"
#include "engine/aot/aot-trampolines.h"
#include "engine/runtime/component-stubs.h"
#include "engine/runtime/debug-options.h"
#include "engine/exceptions/exceptions.h"
#include "engine/compile/jit-runtime.h"
#include "host/startup.h"
#include "icall/registry/icall-signatures.h"
#include "icall/registry/jit-icall-reg.h"
#include "engine/trampolines/trampolines.h"
#include "interp/core/interp-services.h"
#include "arch/amd64/arch-cpu.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/metadata-types.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "utils/lock-free/hazard-pointer.h"
#include "utils/threads/vorn-threads.h"
#include "utils/threads/vorn-tls.h"
#include "vm/domain/components.h"
#include "vm/domain/runtime-main.h"
#include "vm/objects/object-layout.h"
#include "vm/threads/threads.h"

#include "vm/objects/object.h"

namespace {

constexpr char RUNTIME_VERSION[] = "4.0.30319";
constexpr char BUILD_VERSION[] = "1.0.0 (startup)";

// Serves both directions of the conversion, so a function pointer here is simply the code address.
void *identity_ftnptr(void *addr) { return addr; }
// Returns a new string on each call, "4.0.30319 (1.0.0 (startup))", which the caller owns; the
// build version below is a constant and must not be freed.
char *vorn_get_runtime_build_info(void) { return vorneg_g_strdup_printf("%s (%s)", RUNTIME_VERSION, BUILD_VERSION); }
const char *vorn_get_runtime_build_version(void) { return BUILD_VERSION; }
bool is_interpreter_enabled(void) { return vorn_use_interpreter; }
// This and the next two forwarders fetch the interpreter table when called, so installing them
// does not touch the table, but it has to be in place before the first call.
void invalidate_transformed(void) { mini_get_interp_callbacks()->invalidate_transformed(); }
void interp_jit_info_foreach(VornJitInfoFunc func, void *user_data) { mini_get_interp_callbacks()->jit_info_foreach(func, user_data); }
bool interp_sufficient_stack(size_t size) { return mini_get_interp_callbacks()->sufficient_stack(size); }

void get_jit_stats(int64_t *methods_compiled, int64_t *cil_code_size, int64_t *native_code_size, int64_t *jit_time)
{
    *methods_compiled = vorn_jit_stats.methods_compiled;
    *cil_code_size = vorn_jit_stats.cil_code_size;
    *native_code_size = vorn_jit_stats.native_code_size;
    *jit_time = vorn_jit_stats.jit_time;
}

void get_exception_stats(uint32_t *exception_count) { *exception_count = static_cast<uint32_t>(vorn_get_exception_count()); }

bool set_type_load_failure(VornClass *klass, const char *message)
{
    // The message is passed as an argument and not as the format, so a percent sign in it, for
    // instance from a type name, is kept as text.
    return vorn_class_set_type_load_failure(klass, "%s", message);
}

// The IMT slot s of a vtable is the word VORN_IMT_SIZE words before its slot s.
void *imt_trampoline(VornVtable *vtable, int imt_slot_index)
{
    // IMT slots become negative indexes: slot 0 maps to -VORN_IMT_SIZE and the last slot to -1, so
    // they cannot collide with ordinary vtable slots, which count up from 0.
    return mini_get_vtable_trampoline(vtable, imt_slot_index - VORN_IMT_SIZE);
}

// In llvm-only mode no IMT slot ever holds a vtable trampoline, so none counts as filled.
bool imt_entry_inited(VornVtable *vtable, int imt_slot_index)
{
    if (vorn_llvm_only)
        return false;
    void **imt = reinterpret_cast<void **>(vtable);
    // A slot counts as filled once it no longer holds its own trampoline. The index must be
    // computed exactly as in imt_trampoline, or untouched slots would look filled.
    return imt[imt_slot_index - VORN_IMT_SIZE] != mini_get_vtable_trampoline(vtable, imt_slot_index - VORN_IMT_SIZE);
}

// These are metadata names of generic definitions, where the suffix after the backtick is the
// number of type parameters.
const char *const simd_vector_names[] = {"Vector`1", "Vector64`1", "Vector128`1", "Vector256`1", "Vector512`1"};

// Two primitive type codes are excluded, so a vector over either of them is not marked as SIMD.
bool is_simd_element(VornType *type)
{
    return vorn_type_is_primitive(type) && type->type != 0x02 && type->type != 0x03;
}

// Marks the core library's vector types as SIMD types.
void init_class(VornClass *klass)
{
    // Comparing the image keeps a type of the same name in another assembly from being marked.
    if (vorn_class_get_image(klass) != vorn_get_corlib())
        return;
    const char *name_space = vorn_class_get_namespace(klass);
    const char *name = vorn_class_get_name(klass);
    if (strcmp(name_space, "System.Numerics") == 0 &&
        (strcmp(name, "Vector4") == 0 || strcmp(name, "Quaternion") == 0 || strcmp(name, "Plane") == 0)) {
        vorn_class_set_is_simd_type(klass, true);
        return;
    }
    VornGenericClass *generic = vorn_class_try_get_generic_class(klass);
    if (!generic)
        return;
    // The instance is recognised through its generic definition, so one table entry covers every
    // element type.
    const char *definition_name = vorn_class_get_name(generic->container_class);
    for (const char *vector : simd_vector_names) {
        if (strcmp(definition_name, vector) != 0)
            continue;
        // The element decides: a Vector128 over float is marked, one over a struct is not, as a
        // struct is not primitive. The return is taken either way, because the names in the table
        // are distinct and no later one could match.
        VornGenericInst *inst = generic->context.class_inst;
        if (inst->type_argc == 1 && is_simd_element(inst->type_argv[0]))
            vorn_class_set_is_simd_type(klass, true);
        return;
    }
}

// Gives null both for a missing thread record and for a record without JIT data, so callers need a
// single test.
VornJitTls *thread_jit_tls(VornThreadInfo *info)
{
    return info ? static_cast<VornJitTls *>(info->jit_data) : nullptr;
}

// Runs on the thread being set up, since it uses the current thread's record. The new JIT data is
// also stored in that record, where mini_thread_cleanup finds it, even when called from another
// thread.
void set_up_thread(void *stack_start, VornAbortFunction abort_func)
{
    VornJitTls *tls = setup_jit_tls_data(stack_start, abort_func);
    if (VornThreadInfo *info = vorn_thread_info_current_unchecked())
        info->jit_data = tls;
    vorn_arch_cpu_init();
}

VornClass *appdomain_unloaded_exception_class(void)
{
    // The static is initialised once, even with several threads arriving together. A failed lookup
    // is remembered as null too, so callers must test the result.
    static VornClass *klass = vorn_class_try_load_from_name(vorn_get_corlib(), "System", "AppDomainUnloadedException");
    return klass;
}

}  // namespace


// An ordinary function with a fixed address, which can be registered as a JIT icall while the real
// target is still looked up in the interpreter table on each call.
void vorn_interp_entry_from_trampoline(void *a, void *b, void *c, void *d, void *e, void *f)
{
    mini_get_interp_callbacks()->entry_from_trampoline(a, b, c, d, e, f);
}

void vorn_interp_to_native_trampoline(void *a, void *b, void *c, void *d, void *e, void *f)
{
    mini_get_interp_callbacks()->to_native_trampoline(a, b, c, d, e, f);
}

void vorn_register_interp_transitions(void)
{
    vorn_register_jit_icall(vorn_interp_entry_from_trampoline, vorn_icall_sig_void_ptr_ptr, true);
    vorn_register_jit_icall(vorn_interp_to_native_trampoline, vorn_icall_sig_void_ptr_ptr, true);
}

// The structure is reset first, so a callback not assigned below is null and nothing set earlier
// survives.
void mini_fill_runtime_callbacks(VornRuntimeCallbacks *callbacks)
{
    *callbacks = VornRuntimeCallbacks{};
    // Unlike the interpreter forwarders, the debugger's two function pointers are copied here
    // once; replacing them in the component afterwards would not reach the callbacks.
    VornComponentDebugger *debugger = vorn_component_debugger();
    callbacks->create_ftnptr = identity_ftnptr;
    callbacks->get_addr_from_ftnptr = identity_ftnptr;
    callbacks->get_runtime_build_info = vorn_get_runtime_build_info;
    callbacks->get_runtime_build_version = vorn_get_runtime_build_version;
    callbacks->get_vtable_trampoline = mini_get_vtable_trampoline;
    callbacks->get_imt_trampoline = imt_trampoline;
    callbacks->imt_entry_inited = imt_entry_inited;
    callbacks->set_cast_details = vorn_set_cast_details;
    callbacks->debug_log = debugger->debug_log;
    callbacks->debug_log_is_enabled = debugger->debug_log_is_enabled;
    callbacks->init_delegate = mini_init_delegate;
    callbacks->runtime_invoke = vorn_jit_runtime_invoke;
    callbacks->compile_method = vorn_jit_compile_method;
    callbacks->create_jit_trampoline = vorn_create_jit_trampoline;
    callbacks->free_method = vorn_jit_free_method;
    callbacks->is_interpreter_enabled = is_interpreter_enabled;
    callbacks->init_mem_manager = init_jit_mem_manager;
    callbacks->free_mem_manager = free_jit_mem_manager;
    callbacks->invalidate_transformed = invalidate_transformed;
    callbacks->get_jit_stats = get_jit_stats;
    callbacks->get_exception_stats = get_exception_stats;
    callbacks->get_ftnptr = get_ftnptr_for_method;
    callbacks->interp_jit_info_foreach = interp_jit_info_foreach;
    callbacks->interp_sufficient_stack = interp_sufficient_stack;
    callbacks->init_class = init_class;
    callbacks->get_trace = vorn_get_trace;
    callbacks->get_frame_info = vorn_get_frame_info;
    callbacks->get_cached_class_info = vorn_aot_get_cached_class_info;
    callbacks->get_class_from_name = vorn_aot_get_class_from_name;
    // The builder is chosen once, at fill time, so vorn_aot_only must have its final value before
    // this runs.
    callbacks->build_imt_trampoline = vorn_aot_only ? vorn_aot_get_imt_trampoline : vorn_arch_build_imt_trampoline;
    callbacks->find_jit_info = vorn_aot_find_jit_info;
    callbacks->set_type_load_failure = set_type_load_failure;
}

// Started and attached threads get the same set-up and differ only in the abort function recorded
// for them. The thread id is unused because the set-up acts on the calling thread.
void vorn_thread_start_cb(intptr_t, void *stack_start, void *) { set_up_thread(stack_start, vorn_thread_abort); }
void vorn_thread_attach_cb(intptr_t, void *stack_start) { set_up_thread(stack_start, vorn_thread_abort_dummy); }

// Only an exception of exactly the unloaded class, on a thread the runtime started, ends just that
// thread. A subclass, or the same exception on an attached thread, goes to the unhandled exception
// hook.
void vorn_thread_abort(VornObject *exc)
{
    VornClass *unloaded = appdomain_unloaded_exception_class();
    if (unloaded && vorn_object_get_class(exc) == unloaded && vorn_thread_current_is_runtime_started())
        vorn_thread_exit();
    vorn_invoke_unhandled_exception_hook(exc);
}

// Handles the exception just as vorn_thread_abort does, but has its own address, so the abort
// function stored for an attached thread differs from that of a started one.
void vorn_thread_abort_dummy(VornObject *exc) { vorn_thread_abort(exc); }

// Detaches the JIT data of thread tid from everything that refers to it, then frees it. tid may
// name the calling thread or another one, and the two cases reach different copies.
void mini_thread_cleanup(intptr_t tid)
{
    VornJitTls *jit_tls = nullptr;
    VornThreadInfo *current = vorn_thread_info_current_unchecked();
    // The record's copies of the JIT TLS and of the LMF address (which points into it) are
    // cleared before it is freed: a collector suspending this thread later reads them.
    if (current && static_cast<intptr_t>(vorn_thread_info_get_tid(current)) == tid) {
        jit_tls = thread_jit_tls(current);
        current->jit_data = nullptr;
        // The calling thread can also clear its own thread-local slots; the array in the record is
        // a second copy and needs clearing separately.
        vorn_tls_set(TLS_KEY_JIT_TLS, nullptr);
        vorn_tls_set(TLS_KEY_LMF_ADDR, nullptr);
        current->tls[TLS_KEY_JIT_TLS] = nullptr;
        current->tls[TLS_KEY_LMF_ADDR] = nullptr;
    } else {
        // Another thread's thread-local slots cannot be written from here, so only the copies in
        // its record are cleared.
        VornThreadInfo *info = vorn_thread_info_lookup(static_cast<VornNativeThreadId>(tid));
        if (info) {
            jit_tls = thread_jit_tls(info);
            info->jit_data = nullptr;
            info->tls[TLS_KEY_JIT_TLS] = nullptr;
            info->tls[TLS_KEY_LMF_ADDR] = nullptr;
        }
        // The lookup protects the record it returns with hazard pointer 0. Clearing it ends that
        // protection, so info must not be used after this line; it is cleared even when nothing
        // was found.
        vorn_hazard_pointer_clear(vorn_hazard_pointer_get(), 0);
    }
    // Reached with null for an unknown thread or one without JIT data. As jit_data was nulled
    // above, a second call for the same record also stops here and frees nothing twice.
    if (!jit_tls)
        return;
    // The alternate stack, the interpreter context and first_lmf are all reached through jit_tls,
    // so the structure itself has to be freed last.
    vorn_free_altstack(jit_tls);
    if (jit_tls->interp_context)
        mini_get_interp_callbacks()->free_context(jit_tls->interp_context);
    vorneg_g_free(jit_tls->first_lmf);
    vorneg_g_free(jit_tls);
}

// Statistics come first, while the interpreter and both components are still up; neither argument
// is used.
void runtime_cleanup(VornDomain *, void *)
{
    vorn_runtime_print_stats();
    mini_get_interp_callbacks()->cleanup();
    vorn_component_event_pipe()->shutdown();
    vorn_component_diagnostics_server()->shutdown();
}

// JIT statistics are never switched on in this program, so nothing is printed.
void vorn_runtime_print_stats(void) {}
