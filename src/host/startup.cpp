// mini_init: the fixed start-up sequence that wires every subsystem together, in the order
// the subsystems depend on one another (components before the debug options are read, the
// runtime callbacks before the root domain exists, the root domain before the first managed
// thread). Each numbered block below is one start-up step.
#include "host/startup.h"

#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <unistd.h>

#include "eglib/glib.h"
#include "engine/aot/aot-runtime.h"
#include "engine/runtime/component-stubs.h"
#include "engine/runtime/debug-options.h"
#include "engine/exceptions/signals.h"
#include "engine/compile/optimization-flags.h"
#include "engine/patch/patch-resolve.h"
#include "engine/compile/runtime-invoke.h"
#include "engine/exceptions/exception-dispatch.h"
#include "engine/exceptions/exceptions.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/generic-sharing/gsharedvt-call-info.h"
#include "engine/compile/jit-compile-on-demand.h"
#include "engine/compile/jit-runtime.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/trampolines/mini-trampolines.h"
#include "engine/debugger/native-debugger-records.h"
#include "engine/diagnostics/sampling-profiler.h"
#include "engine/trampolines/trampolines.h"
#include "icall/emit/emit-dynamic-method.h"
#include "icall/core/icall-startup.h"
#include "icall/core/icall-table.h"
#include "icall/registry/jit-icall-reg.h"
#include "interp/core/interp-services.h"
#include "arch/amd64/arch-cpu.h"
#include "jit/amd64/amd64-call-info.h"
#include "jit/amd64/amd64-dyncall.h"
#include "jit/driver/jit-driver.h"
#include "jit/opt/jit-emulation.h"
#include "jit/codegen/jit-gc-hooks.h"
#include "jit/front/jit-import.h"
#include "jit/driver/jit-init.h"
#include "jit/ir/jit-print.h"
#include "marshal/core/marshal-init.h"
#include "metadata/assembly/assembly-load-context.h"
#include "utils/memory/vorn-code-region.h"
#include "utils/memory/vorn-codeman.h"
#include "utils/diagnostics/vorn-counters.h"
#include "utils/os/vorn-hwcap.h"
#include "utils/memory/vorn-mmap.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads-posix.h"
#include "utils/threads/vorn-threads.h"
#include "utils/threads/vorn-tls.h"
#include "vm/domain/components.h"
#include "metadata/profiler/profiler.h"
#include "vm/domain/root-domain.h"
#include "vm/domain/runtime-shutdown.h"
#include "vm/threads/w32handle.h"
#include "icall/emit/emit-builder-access.h"
#include "icall/emit/emit-dynamic-image.h"
#include "icall/emit/emit-tokens.h"
#include "icall/emit/emit-type-builder.h"
#include "marshal/core/metadata-hooks.h"
#include "marshal/bodies/method-builder.h"
#include "metadata/hooks/metadata-upcalls.h"
#include "reflection/reflection-emit-hooks.h"
#include "reflection/reflection-type-lookup.h"
#include "vm/domain/alc-managed-callbacks.h"
#include "vm/domain/runtime-main.h"
#include "vm/exceptions/exception-handling.h"
#include "vm/objects/reflection-object-hooks.h"
#include "vm/domain/runtime-callback-calls.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "reflection/reflection-objects.h"
#include "icall/registry/icall.h"
#include "reflection/reflection-cache.h"
#include "sgen/binding/gc-init.h"
#include "sgen/binding/sgen-vorn-init.h"

// Brings the engine up in one pass on the calling thread. Most helpers above mini_init fill one
// table of function pointers and hand it to the subsystem that will later call through it, while
// mini_init fixes the order in which those tables, the options and the subsystem initialisers take
// effect. Settings arrive through globals assigned before the call and through VORN_DEBUG,
// VORN_LLDB and VORN_PROFILE in the environment. vorn_jit_init_version is the host's way in: it
// runs mini_init and then leaves the thread in a GC-safe region. The failures checked here end the
// process instead of being returned.
bool vorn_compile_aot;
bool vorn_use_llvm;
// May be null or already filled when mini_init starts. load_profilers creates it if needed and
// appends VORN_PROFILE's value, so entries added earlier are loaded first.
GPtrArray *profile_options;

// Handed to the interpreter in step 4, and there only if vorn_use_interpreter is set, so it must
// be assigned before mini_init runs.
const char *vorn_interp_opts_string;

namespace {

// Counter kinds: integers of the JIT section (the counters facility keeps nothing).
constexpr int COUNTER_JIT_INT = (1 << 8) | 0;

// Counters of the JIT section.
int32_t methods_compiled_counter, methods_aot_llvm_counter, methods_jitted_counter,
    methods_llvm_counter;

// The initialiser is positional, so the entries must keep the order of the struct's fields.
// Namespace scope keeps the pointer passed in step 14 valid after mini_init returns.
const VornThreadInfoRuntimeCallbacks thread_info_runtime_callbacks = {
    vorn_setup_async_callback, vorn_thread_state_init_from_sigctx, vorn_thread_state_init_from_handle,
    vorn_thread_state_init};

// Three calls whose order matters: the init functions are installed, vorn_components_init uses
// them, and only then is the debugger component asked to parse its options.
void install_components(void)
{
    // This table is on the stack, so its address is good only until the function returns;
    // vorn_components_init is called while it is still alive.
    VornComponentInits inits = {vorn_component_debugger_init, vorn_component_hot_reload_init,
                                vorn_component_event_pipe_init, vorn_component_diagnostics_server_init,
                                vorn_component_marshal_ilgen_init};
    vorn_components_install_inits(&inits);
    vorn_components_init();
    vorn_component_debugger()->parse_options(vorn_debugger_agent_get_sdb_options());
}

void install_runtime_callbacks(void)
{
    // Declared without an initialiser, so mini_fill_runtime_callbacks is relied on to give every
    // field a value. A field added to the struct has to be filled there too.
    VornRuntimeCallbacks callbacks;
    mini_fill_runtime_callbacks(&callbacks);
    vorn_install_callbacks(&callbacks);
}

// The type system's calls into the collector, the runtime core, reflection, the dynamic-code
// builders and marshalling.
void install_metadata_upcalls(void)
{
    // Static, so the installed pointer outlives this call. Entries are matched to fields by
    // position alone: swapping two of the same function type would still compile and send calls to
    // the wrong target.
    static const VornMetadataUpcalls upcalls = {
        vorn_gchandle_new_internal,
        vorn_gchandle_free_internal,
        [](void *func, VornContext *ctx, int flags, void *user_data) {
            // The exception-handling table is fetched on each walk, not when this table is built,
            // so the walk uses whichever callbacks are installed at that moment.
            vorn_get_eh_callbacks()->walk_stack_with_ctx(func, ctx, flags, user_data);
        },
        vorn_runtime_get_aotid,
        vorn_runtime_is_shutting_down,
        vorn_alc_invoke_resolve_using_load_nofail,
        vorn_alc_invoke_resolve_using_resolving_event_nofail,
        vorn_alc_invoke_resolve_using_resolve_satellite_nofail,
        vorn_reflection_type_from_name_checked,
        vorn_dynamic_image_free,
        vorn_dynamic_image_free_image,
        vorn_reflection_lookup_dynamic_token,
        vorn_reflection_call_is_assignable_to,
        vorn_reflection_get_dynamic_overrides,
        vorn_dynamic_image_method_aux,
        vorn_reflection_lookup_signature,
        vorn_marshal_get_virtual_stelemref,
        vorn_marshal_get_generic_array_helper,
        vorn_wrapper_caches_free,
        vorn_marshal_get_wrapper_param_names,
    };
    vorn_metadata_install_upcalls(&upcalls);
}

// The runtime core's calls into reflection.
void install_reflection_object_hooks(void)
{
    static const VornReflectionObjectHooks hooks = {vorn_type_get_object_checked, vorn_type_get_object_handle,
                                                    vorn_assembly_get_object, vorn_assembly_get_object_handle,
                                                    vorn_method_clear_object};
    vorn_install_reflection_object_hooks(&hooks);
}

// Reflection's calls into the emit builders.
void install_reflection_emit_hooks(void)
{
    static const VornReflectionEmitHooks hooks = {
        vorn_reflection_type_handle_vorn_type,  vorn_reflection_builder_get_cattrs,
        vorn_reflection_builder_get_image,      vorn_reflection_cattr_builder_get_ctor,
        vorn_reflection_cattr_builder_get_data, vorn_reflection_resolution_scope_from_image};
    vorn_reflection_install_emit_hooks(&hooks);
}

// Reflection's caches, then the emit builders' dynamic images and their lock.
void init_reflection_and_emit(void)
{
    // Both calls travel as one entry of layer_inits, so whoever runs that entry gets them back to
    // back in this order.
    vorn_reflection_init();
    vorn_reflection_emit_init();
}

// The calls lower layers make into higher ones go through entries installed here, so each
// library links only against those below it.
void install_layer_hooks(void)
{
    // Installs the class library's table. Until this has run, icall_table_lookup has a null table
    // pointer to search.
    vorn_icall_table_init();
    vorn_exception_install_dyn_method_lookup(vorn_method_to_dyn_method);
    // Only addresses are gathered here; none of these functions is called by this one.
    // vorn_marshal_init is listed and is also called directly in step 33, so a change to it has to
    // consider both paths.
    const VornRuntimeLayerInits layer_inits = {vorn_gc_base_init,   init_reflection_and_emit, vorn_marshal_init_tls,
                                               vorn_icall_init,     vorn_marshal_init,    vorn_gc_init_icalls,
                                               vorn_gc_init};
    vorn_runtime_install_layer_inits(&layer_inits);
    install_metadata_upcalls();
    install_reflection_object_hooks();
    install_reflection_emit_hooks();
}

void load_profilers(void)
{
    // Keeps an array that was set up before start-up, so its entries are not lost.
    if (!profile_options)
        profile_options = vorneg_g_ptr_array_new();
    // The copy keeps the entry independent of the environment block, which a later setenv or
    // putenv may change.
    if (const char *profile = getenv("VORN_PROFILE"))
        vorneg_g_ptr_array_add(profile_options, vorneg_strdup(profile));
    // An array with no entries loads nothing, yet vorn_profiler_started below is still called, and
    // with several entries it is called once, after the last load.
    for (unsigned i = 0; i < profile_options->len; i++)
        vorn_profiler_load(static_cast<const char *>(g_ptr_array_index(profile_options, i)));
    vorn_profiler_started();
}

void set_profiler_context_accessors(void)
{
    // Installed in step 24, one step ahead of load_profilers, so the accessors are already set
    // when a profiler is loaded.
    VornProfilerContextAccessors accessors = {mini_profiler_context_enable, mini_profiler_context_get_this,
                                              mini_profiler_context_get_argument, mini_profiler_context_get_local,
                                              mini_profiler_context_get_result, mini_profiler_context_free_buffer};
    vorn_profiler_set_context_accessors(&accessors);
}

// Counters are passed by address, which is why they have static storage; the interpreter's address
// comes from an accessor. Step 32 runs this, well after vorn_counters_init in step 7.
void register_jit_counters(void)
{
    vorn_counters_register("Compiled methods", COUNTER_JIT_INT, &methods_compiled_counter);
    vorn_counters_register("Methods from AOT", COUNTER_JIT_INT, &vorn_aot_methods_from_aot);
    vorn_counters_register("Methods from AOT+LLVM", COUNTER_JIT_INT, &methods_aot_llvm_counter);
    vorn_counters_register("Methods JITted using vorn JIT", COUNTER_JIT_INT,
                           &methods_jitted_counter);
    vorn_counters_register("Methods JITted using LLVM", COUNTER_JIT_INT, &methods_llvm_counter);
    vorn_counters_register("Methods using the interpreter", COUNTER_JIT_INT,
                           vorn_jit_interp_method_counter());
}

// Every trampoline and method lives in the region of generated code near the executable: without
// it (an address-space limit too tight for even its smallest size) nothing could run, so start-up
// says what it could not reserve and ends.
void require_code_region(void)
{
    uint8_t *start;
    size_t size;
    // A null start is the sign that nothing was reserved. The size has to be received but plays no
    // part in the decision.
    vorn_code_region_bounds(&start, &size);
    if (start)
        return;
    // The shift by 20 turns bytes into MiB: a minimum of 67108864 bytes, for example, would print
    // as 64.
    fprintf(stderr, "Cannot reserve %zu MiB of address space for generated code near the executable "
                    "(is the address space limited, as by ulimit -v?).\n",
            VORN_CODE_REGION_MIN_SIZE >> 20);
    // _exit does not flush stdio, so without this the message could be lost if stderr has been
    // given a buffer.
    fflush(stderr);
    // Unlike exit, this skips atexit handlers and static destructors, which would otherwise run
    // against a half-started runtime.
    _exit(1);
}

void raise_main_thread_name(void)
{
    // A zero count skips both the id lookup and the event. The id is that of the calling thread,
    // so this has to run on the thread that is to be called "Main".
    if (vorn_profiler_counters.thread_name_count)
        vorn_profiler_raise_thread_name(static_cast<uintptr_t>(vorn_native_thread_id_get()), "Main");
}

}  // namespace


// Only stores the flag and reinstalls nothing. To have it in place when step 22 installs the
// handlers, a host calls this before mini_init.
void vorn_set_signal_chaining(bool chain_signals) { vorn_do_signal_chaining = chain_signals; }
void vorn_set_crash_chaining(bool chain_crashes) { vorn_do_crash_chaining = chain_crashes; }

// The IR printer names helper calls and patch targets through the engine's tables.
static void install_jit_print_hooks()
{
    // The first lambda converts the printer's signed id to the unsigned one the name lookup takes,
    // so -1 would arrive as 4294967295. Neither lambda captures anything, which lets them convert
    // to plain function pointers.
    static const VornEnginePrintHooks hooks = {
        [](int32_t id) { return vorn_jit_icall_id_name(static_cast<uint32_t>(id)); }, VORN_JIT_ICALL_count,
        [](VornJumpInfo *ji) { vorn_print_ji(ji); }};
    vorn_ir_set_engine_print_hooks(&hooks);
}

// The trailing numbers mark the steps; an unnumbered line belongs to the step above it. Before
// moving a line, check what it reads: many steps depend on a global, a table or a component set up
// by an earlier one, with nothing but their order to enforce it.
VornDomain *mini_init(const char *root_domain_name)
{
    // Starts the clock that step 29 stops, so the reported start-up time covers the steps in
    // between and leaves out the rest.
    vorn_component_event_pipe_100ns_ticks_start();                       // 1
    // Runs whether or not the interpreter is wanted; step 4 follows with the full initialisation
    // when it is.
    vorn_interp_stub_init();                                             // 2
    install_components();                                                // 3
    if (vorn_use_interpreter)                                            // 4
        vorn_ee_interp_init(vorn_interp_opts_string);
    vorn_marshal_lightweight_init();                                     // 5
    // Reached through the component accessor, so this cannot move ahead of install_components.
    vorn_component_marshal_ilgen()->ilgen_init();
    vorn_component_marshal_ilgen()->install_callbacks_vorn(vorn_marshal_get_vorn_callbacks_for_ilgen());
    vorn_jit_mutex_init();                                               // 6
    vorn_cross_helpers_run();
    vorn_counters_init();                                                // 7
    mini_jit_init();
    install_jit_print_hooks();
    // This table and dyn_call_services below are static, so the pointers handed over remain valid
    // after mini_init returns.
    static const VornJitDelegateServices delegate_services = {vorn_create_delegate_trampoline_info,
                                                              vorn_get_delegate_virtual_invoke_impl};
    vorn_jit_set_delegate_services(&delegate_services);
    vorn_jit_install_compile_method_inner(vorn_jit_compile_method_inner);
    vorn_gsharedvt_install_place_args(get_call_info);
    static const VornDynCallServices dyn_call_services = {vorn_arch_dyn_call_prepare, vorn_arch_dyn_call_free,
                                                          vorn_arch_dyn_call_get_buf_size, vorn_arch_start_dyn_call,
                                                          vorn_arch_finish_dyn_call};
    vorn_runtime_invoke_install_dyn_call(&dyn_call_services);
    vorn_jit_compilation_data_init();                                    // 8
    // Options already chosen by the host are kept; otherwise the defaults are parsed from a null
    // string. This must be settled before step 19 tests default_opt for VORN_OPT_AOT.
    if (!default_opt_set)                                                // 9
        default_opt = vorn_parse_default_optimizations(nullptr);
    if (vorn_aot_only)                                                   // 10
        vorn_set_generic_sharing_vt_supported(true);
    vorn_tls_init_runtime_keys();                                        // 11
    vorn_global_codeman_init();                                          // 12
    // Checked straight after the code manager is set up and before step 18 creates trampolines, so
    // a missing region gives a readable message and not a later crash.
    require_code_region();
    install_runtime_callbacks();                                         // 13
    install_layer_hooks();
    vorn_w32handle_init();                                               // 14
    // The cast only fits the parameter's type. The object itself is const, so writing through this
    // pointer would be undefined behaviour.
    vorn_thread_info_runtime_init(const_cast<VornThreadInfoRuntimeCallbacks *>(&thread_info_runtime_callbacks));
    // getenv gives null when the variable is unset, and that null is passed on. This has to come
    // before steps 17 and 26, which read mini_debug_options.
    mini_parse_debug_env(getenv("VORN_DEBUG"));                          // 15
    vorn_code_manager_init();                                            // 16
    vorn_hwcap_init();
    vorn_arch_cpu_init();
    vorn_arch_init();
    vorn_unwind_init();
    // Either source is enough. For the variable only its presence counts, so VORN_LLDB set to an
    // empty value turns this on as well.
    if (mini_debug_options.lldb || getenv("VORN_LLDB"))                  // 17
        vorn_lldb_init("");
    vorn_trampolines_init();                                             // 18
    if (default_opt & VORN_OPT_AOT)                                      // 19
        vorn_aot_init();
    // The component took its options back in install_components, so they are known by the time it
    // starts.
    vorn_component_debugger()->init();                                   // 20
    vorn_set_generic_sharing_supported(true);                            // 21
    vorn_thread_info_signals_init();                                     // 22
    vorn_init_native_crash_info();
    vorn_runtime_install_handlers();
    vorn_threads_install_cleanup(mini_thread_cleanup);                   // 23
    set_profiler_context_accessors();                                    // 24
    load_profilers();                                                    // 25
    if (mini_debug_options.collect_pagefault_stats)                      // 26
        vorn_aot_set_make_unreadable(true);
    // Set before vorn_init, so the no-exec state already holds while the root domain is being
    // created.
    if (vorn_compile_aot)
        vorn_runtime_set_no_exec(true);
    // The callbacks and layer hooks from step 13, the signal handlers and the profilers are all in
    // place by now. The domain returned here is the one used in steps 38 and 39 and given back to
    // the caller.
    VornDomain *domain = vorn_init(root_domain_name);                    // 27
    if (vorn_compile_aot)                                                // 28
        vorn_component_diagnostics_server()->disable();
    vorn_component_event_pipe()->init();                                 // 29
    int64_t elapsed = vorn_component_event_pipe_100ns_ticks_stop();
    // The elapsed time is negated so that it points back from the present: a start-up of 25 ms is
    // 250000 ticks of 100 ns, and -250000 is converted.
    vorn_component_event_pipe()->add_rundown_execution_checkpoint_2(
        "RuntimeInit", vorn_component_event_pipe()->convert_100ns_ticks_to_timestamp_t(-elapsed));
    if (vorn_aot_only)                                                   // 30
        vorn_marshal_use_aot_wrappers(true);
    vorn_arch_finish_init();                                             // 31
    vorn_exceptions_init();
    mini_gc_init();
    vorn_create_icall_signatures();
    mini_register_emulated_opcodes();
    register_jit_counters();                                             // 32
    vorn_marshal_init();                                                 // 33
    vorn_arch_register_lowlevel_calls();
    mini_register_jit_icalls();                                          // 34
    vorn_register_interp_transitions();
    vorn_generic_sharing_init();                                         // 35
    vorn_simd_intrinsics_init();
    // Dereferences the default load context, so it must stay after the step that creates that
    // context.
    vorn_tramp_info_register_queued(vorn_alc_get_default()->memory_manager);  // 36
    vorn_mem_account_register_counters();                                // 37
    vorn_install_runtime_cleanup(runtime_cleanup);
    // error_init has to come before the call, since the result is read back from this object
    // whether or not the call failed.
    VornError error;                                                     // 38
    error_init(&error);
    vorn_runtime_init_checked(domain, vorn_thread_start_cb, vorn_thread_attach_cb, &error);
    // There is no way to continue without an initialised runtime, so a failure aborts with the
    // error's own message.
    g_assertf(is_ok(&error), "%s", vorn_error_get_message(&error));
    // The main thread is attached once the runtime is initialised, and its name is raised only
    // after that.
    vorn_thread_internal_attach(domain);                                 // 39
    raise_main_thread_name();
    vorn_threads_set_runtime_startup_finished();                         // 40
    vorn_component_event_pipe()->finish_init();
    // Sampling is set up near the very end, after the main thread is attached and start-up has
    // been marked finished.
    if (vorn_profiler_sampling_enabled())
        vorn_runtime_setup_stat_profiler();
    if (vorn_profiler_counters.runtime_initialized_count)
        vorn_profiler_raise_runtime_initialized();
    // Kept last, so that the hooks find every step above completed.
    vorn_runtime_run_startup_hooks();
    return domain;                                                       // 41
}

// The version argument is unnamed and ignored: any value gives the same runtime.
VornDomain *vorn_jit_init_version(const char *root_domain_name, const char *)
{
    VornDomain *domain = mini_init(root_domain_name);
    void *stackdata = nullptr;
    // The unbalanced form is used because the function returns while still inside the region. Host
    // code can then run for any length of time without holding up a collection, but the thread
    // must leave the region before it touches managed objects.
    vorn_threads_enter_gc_safe_region_unbalanced(&stackdata);
    return domain;
}
