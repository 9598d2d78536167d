// Recording doubles of mini_init's callees (see init-doubles.h). Only symbols no src library
// defines live here; each records its name, and the ones start-up reads answer plainly.
#include "engine/init/init-doubles.h"

#include "engine/aot-runtime.h"
#include "engine/exceptions.h"
#include "engine/startup.h"
#include "engine/generic-sharing.h"
#include "engine/jit-runtime.h"
#include "engine/trampolines.h"
#include "icall/icall-startup.h"
#include "interp/interp-services.h"
#include "jit/arch-cpu.h"
#include "jit/jit-init.h"
#include "marshal/marshal-init.h"
#include "metadata/assembly-load-context.h"
#include "utils/vorn-threads.h"
#include "vm/component-interfaces.h"
#include "vm/root-domain.h"
#include "vm/class-init.h"
#include "vm/runtime-invoke.h"
#include "vm/runtime-main.h"
#include "vm/threads.h"
#include "vm/w32handle.h"

#include <cstdlib>
#include <string>

namespace {

std::vector<std::string> call_log;
std::vector<std::string> startup_log;
std::vector<std::string> descriptions;
VornRuntimeCallbacks callbacks;

void record(const std::string &name) { call_log.push_back(name); }

bool ilgen_available(void) { return true; }
void ilgen_init(void) { record("ilgen_init"); }
void ilgen_install(IlgenCallbacksToVorn *) { record("install_callbacks_vorn"); }
VornComponentMarshalIlgen ilgen_table = {{VORN_COMPONENT_ITF_VERSION, ilgen_available}, ilgen_init, nullptr,
                                         ilgen_install};

}  // namespace

namespace init_double {

std::vector<std::string> &calls() { return call_log; }
VornDomain *root_domain() { return vorn_get_root_domain(); }
const VornRuntimeCallbacks &installed_callbacks() { return callbacks; }
std::vector<std::string> &profiler_descriptions() { return descriptions; }

VornDomain *start_once(const char *name)
{
    static VornDomain *started = [name] {
        setenv("VORN_DEBUG", "casts,,weak-memory-model", 1);
        setenv("VORN_PROFILE", "log:calls", 1);
        VornDomain *result = vorn_jit_init_version(name, "ignored-version");
        startup_log = call_log;
        return result;
    }();
    return started;
}

const std::vector<std::string> &startup_calls() { return startup_log; }

}  // namespace init_double

// The executable's "log" profiler, found by VORN_PROFILE.
extern "C" __attribute__((visibility("default"))) void vorn_profiler_init_log(const char *description)
{
    descriptions.emplace_back(description);
}

#define RECORDED(signature, name) \
    signature { record(name); }

RECORDED(void vorn_interp_stub_init(void), "vorn_interp_stub_init")
RECORDED(void vorn_ee_interp_init(const char *), "vorn_ee_interp_init")
VornComponent *vorn_component_marshal_ilgen_init(void)
{
    record("vorn_component_marshal_ilgen_init");
    return &ilgen_table.component;
}
RECORDED(void vorn_marshal_lightweight_init(void), "vorn_marshal_lightweight_init")
IlgenCallbacksToVorn *vorn_marshal_get_vorn_callbacks_for_ilgen(void)
{
    record("vorn_marshal_get_vorn_callbacks_for_ilgen");
    return nullptr;
}
RECORDED(void vorn_marshal_init(void), "vorn_marshal_init")
RECORDED(void vorn_marshal_use_aot_wrappers(bool), "vorn_marshal_use_aot_wrappers")
RECORDED(void mini_jit_init(void), "mini_jit_init")
RECORDED(void vorn_simd_intrinsics_init(void), "vorn_simd_intrinsics_init")
bool mini_profiler_context_enable(void) { return false; }
void *mini_profiler_context_get_this(void *) { return nullptr; }
void *mini_profiler_context_get_argument(void *, uint32_t) { return nullptr; }
void *mini_profiler_context_get_local(void *, uint32_t) { return nullptr; }
void *mini_profiler_context_get_result(void *) { return nullptr; }
void mini_profiler_context_free_buffer(void *) {}
uint32_t vorn_arch_cpu_optimizations(uint32_t *exclude)
{
    record("vorn_arch_cpu_optimizations");
    *exclude = 0;
    return 0x100 | 0x4000;
}
RECORDED(void vorn_arch_cpu_init(void), "vorn_arch_cpu_init")
RECORDED(void vorn_arch_init(void), "vorn_arch_init")
RECORDED(void vorn_arch_finish_init(void), "vorn_arch_finish_init")
RECORDED(void vorn_arch_register_lowlevel_calls(void), "vorn_arch_register_lowlevel_calls")
RECORDED(void mini_gc_init(void), "mini_gc_init")
void vorn_install_callbacks(VornRuntimeCallbacks *table)
{
    record("vorn_install_callbacks");
    callbacks = *table;
}
RECORDED(void vorn_w32handle_init(void), "vorn_w32handle_init")
RECORDED(void vorn_unwind_init(void), "vorn_unwind_init")
RECORDED(void vorn_lldb_init(const char *), "vorn_lldb_init")
RECORDED(void vorn_trampolines_init(void), "vorn_trampolines_init")
RECORDED(void vorn_aot_init(void), "vorn_aot_init")
void vorn_set_generic_sharing_supported(bool supported)
{
    record("vorn_set_generic_sharing_supported(" + std::to_string(supported) + ")");
}
RECORDED(void vorn_set_generic_sharing_vt_supported(bool), "vorn_set_generic_sharing_vt_supported")
RECORDED(void vorn_set_partial_sharing_supported(bool), "vorn_set_partial_sharing_supported")
RECORDED(void vorn_generic_sharing_init(void), "vorn_generic_sharing_init")
RECORDED(void vorn_init_native_crash_info(void), "vorn_init_native_crash_info")
RECORDED(void vorn_runtime_install_handlers(void), "vorn_runtime_install_handlers")
RECORDED(void vorn_threads_install_cleanup(VornThreadCleanupFunc), "vorn_threads_install_cleanup")
RECORDED(void vorn_aot_set_make_unreadable(bool), "vorn_aot_set_make_unreadable")
VornDomain *vorn_init(const char *name)
{
    record(std::string("vorn_init(") + name + ")");
    // What the collector's initialisation and the thread attach of the real vorn_init do.
    vorn_thread_info_init(sizeof(VornThreadInfo));
    vorn_thread_info_attach();
    vorn_alcs_init();
    return vorn_get_root_domain();
}
RECORDED(void vorn_runtime_set_no_exec(bool), "vorn_runtime_set_no_exec")
RECORDED(void vorn_exceptions_init(void), "vorn_exceptions_init")
RECORDED(void vorn_create_icall_signatures(void), "vorn_create_icall_signatures")
RECORDED(void mini_register_jit_icalls(void), "mini_register_jit_icalls")
RECORDED(void vorn_tramp_info_register_queued(VornMemManager *), "vorn_tramp_info_register_queued")
RECORDED(void vorn_jit_mutex_init(void), "vorn_jit_mutex_init")
RECORDED(void vorn_global_codeman_init(void), "vorn_global_codeman_init")
void vorn_jit_lock(void) {}
void vorn_jit_unlock(void) {}
void vorn_runtime_init_checked(VornDomain *, VornThreadStartCB, VornThreadAttachCB, VornError *)
{
    record("vorn_runtime_init_checked");
}
VornThreadInternal *vorn_thread_internal_attach(VornDomain *)
{
    record("vorn_thread_internal_attach");
    return nullptr;
}
RECORDED(void vorn_runtime_run_startup_hooks(void), "vorn_runtime_run_startup_hooks")
RECORDED(void vorn_runtime_setup_stat_profiler(void), "vorn_runtime_setup_stat_profiler")
RECORDED(void vorn_set_thread_dump_dir(char *), "vorn_set_thread_dump_dir")
RECORDED(void vorn_threads_set_shutting_down(void), "vorn_threads_set_shutting_down")
RECORDED(void vorn_thread_exit(void), "vorn_thread_exit")
bool vorn_thread_current_is_runtime_started(void) { return false; }

// Slots of the runtime callbacks filled from later subsystems: recorded when called.
void *mini_get_vtable_trampoline(VornVtable *, int slot_index)
{
    record("mini_get_vtable_trampoline(" + std::to_string(slot_index) + ")");
    return nullptr;
}
void *vorn_create_jit_trampoline(VornMethod *, VornError *) { return nullptr; }
void *vorn_arch_build_imt_trampoline(VornVtable *, VornImtCheckItem **, int, void *) { return nullptr; }
void vorn_set_cast_details(VornClass *, VornClass *) {}
VornArray *vorn_get_trace(VornObject *, int32_t, bool) { return nullptr; }
bool vorn_get_frame_info(int32_t, VornMethod **, int32_t *, int32_t *, char **, int32_t *, int32_t *) { return false; }
void vorn_free_altstack(VornJitTls *) { record("vorn_free_altstack"); }
uint32_t vorn_exceptions_thrown(void) { return 0; }
void mini_init_delegate(VornDelegate **, VornObject **, void *, VornMethod *, VornError *) {}
VornObject *vorn_jit_runtime_invoke(VornMethod *, void *, void **, VornObject **, VornError *) { return nullptr; }
void *vorn_jit_compile_method(VornMethod *, VornError *) { return nullptr; }
void vorn_jit_free_method(VornMethod *) {}
void init_jit_mem_manager(VornMemManager *) {}
void free_jit_mem_manager(VornMemManager *) {}
void *get_ftnptr_for_method(VornMethod *, VornError *) { return nullptr; }
VornJitTls *setup_jit_tls_data(void *, VornAbortFunction) { return nullptr; }
VornJitStats vorn_jit_stats;
bool vorn_aot_get_cached_class_info(VornClass *, VornCachedClassInfo *) { return false; }
bool vorn_aot_get_class_from_name(VornImage *, const char *, const char *, VornClass **) { return false; }
VornJitInfo *vorn_aot_find_jit_info(VornImage *, void *) { return nullptr; }
void vorn_setup_async_callback(VornContext *, void (*)(void *), void *) {}
bool vorn_thread_state_init_from_sigctx(VornThreadUnwindState *, void *) { return false; }
bool vorn_thread_state_init_from_handle(VornThreadUnwindState *, VornThreadInfo *, void *) { return false; }
bool vorn_thread_state_init(VornThreadUnwindState *) { return false; }
void vorn_invoke_unhandled_exception_hook(VornObject *) { abort(); }
VornObject *vorn_runtime_try_invoke(VornMethod *, void *, void **, VornObject **, VornError *) { return nullptr; }
