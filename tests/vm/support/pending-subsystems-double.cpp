// The recording doubles of subsystems not built yet. See pending-subsystems-double.h. Only
// functions no src library defines live here; when a subsystem lands, its entries go.
#include "vm/support/pending-subsystems-double.h"

#include <mutex>

#include "eglib/glib.h"

#include "engine/aot-runtime.h"
#include "engine/trampolines.h"
#include "engine/exceptions.h"
#include "engine/generic-sharing.h"
#include "engine/jit-compile-on-demand.h"
#include "engine/jit-compile-services.h"
#include "engine/jit-runtime.h"
#include "engine/trampolines.h"
#include "interp/interp-services.h"
#include "jit/amd64-emit-services.h"
#include "jit/arch-cpu.h"
#include "jit/jit-init.h"
#include "jit/mini-type-services.h"
#include "marshal/marshal-init.h"
#include "marshal/marshal-services.h"
#include "marshal/native-layout.h"
#include "sgen/gc-init.h"
#include "utils/vorn-threads.h"
#include "vm/component-interfaces.h"
#include "vm/domain-object-services.h"
#include "vm/native-library.h"
#include "vm/root-domain.h"
#include "vm/runtime-main.h"
#include "vm/threads.h"

#define WEAK __attribute__((weak))

namespace {

// Guards log only. The callback table is outside it, so installation must be finished before
// another thread reads the table.
std::mutex mutex;
std::vector<std::string> log;
// Static storage, so its members are zero until vorn_install_callbacks runs.
VornRuntimeCallbacks installed;

void record(const std::string &name)
{
    std::lock_guard<std::mutex> lock(mutex);
    log.push_back(name);
}

}  // namespace

namespace pending_double {

std::vector<std::string> calls()
{
    // The lock covers the copying of the log, so the caller can walk its snapshot while other
    // threads go on recording.
    std::lock_guard<std::mutex> lock(mutex);
    return log;
}

// Empties the log but keeps the installed callbacks.
void clear_calls()
{
    std::lock_guard<std::mutex> lock(mutex);
    log.clear();
}

VornRuntimeCallbacks installed_callbacks() { return installed; }

void record_call(const std::string &name) { record(name); }

}  // namespace pending_double

// Suits void functions only, since the body returns nothing. The name is a separate string that
// must be kept equal to the function's by hand: calling vorn_aot_init appends "vorn_aot_init".
#define RECORDED(signature, name) \
    WEAK signature { record(name); }

// Initialisers, in the subsystems' order of landing.
RECORDED(void vorn_ee_interp_init(const char *), "vorn_ee_interp_init")
RECORDED(void vorn_simd_intrinsics_init(void), "vorn_simd_intrinsics_init")
RECORDED(void vorn_arch_finish_init(void), "vorn_arch_finish_init")
WEAK void vorn_install_callbacks(VornRuntimeCallbacks *table)
{
    record("vorn_install_callbacks");
    // Copies the whole structure, so the caller's table need not outlive the call; it must not be
    // null.
    installed = *table;
}
RECORDED(void vorn_lldb_init(const char *), "vorn_lldb_init")
RECORDED(void vorn_aot_init(void), "vorn_aot_init")
RECORDED(void vorn_aot_set_make_unreadable(bool), "vorn_aot_set_make_unreadable")
RECORDED(void vorn_runtime_setup_stat_profiler(void), "vorn_runtime_setup_stat_profiler")
RECORDED(void vorn_runtime_set_no_exec(bool), "vorn_runtime_set_no_exec")
WEAK void vorn_loader_install_pinvoke_override(VornPInvokeOverride) {}
// Takes ownership of dirs and frees the array with its strings, so a caller must pass a
// heap-allocated, null-terminated vector and not use it afterwards.
WEAK void vorn_set_pinvoke_search_directories(int, char **dirs) { vorneg_g_strfreev(dirs); }

// The runtime callbacks' engine halves: nothing compiled, nothing found.
WEAK VornJitStats vorn_jit_stats;
// The trampoline layer's halves of compile on demand: recognisable stand-in addresses.
WEAK void *vorn_lookup_pinvoke_call_internal(VornMethod *, VornError *) { return nullptr; }
// The false result leaves the info structure unwritten; the class lookup below treats its output
// the same way.
WEAK bool vorn_aot_get_cached_class_info(VornClass *, VornCachedClassInfo *) { return false; }
WEAK bool vorn_aot_get_class_from_name(VornImage *, const char *, const char *, VornClass **) { return false; }
WEAK VornJitInfo *vorn_aot_find_jit_info(VornImage *, void *) { return nullptr; }
WEAK bool mini_profiler_context_enable(void) { return false; }
WEAK void *mini_profiler_context_get_this(void *) { return nullptr; }
WEAK void *mini_profiler_context_get_argument(void *, uint32_t) { return nullptr; }
WEAK void *mini_profiler_context_get_local(void *, uint32_t) { return nullptr; }
WEAK void *mini_profiler_context_get_result(void *) { return nullptr; }
// Has nothing to release, because the getters above hand out only null.
WEAK void mini_profiler_context_free_buffer(void *) {}

