// Test double of the services assembly loading takes from later subsystems.
// See assembly-services-double.h.
#include "support/assembly-services-double.h"

#include <map>
#include <mutex>

#include "metadata/assembly.h"
#include "metadata/mem-manager.h"
#include "utils/vorn-os-mutex.h"

namespace assembly_double {
namespace {

// Stands in for the services that assembly loading calls. Profiler events only bump counters, and
// the three resolve callbacks pass through run, which logs the call and hands it to the function a
// test has set. Apart from that, a table gives each load context its own memory manager, shared
// array and lock, made on first use. Tests share the counters, log and callbacks, so reset should
// run between them; the table outlives a reset.
ProfilerCounts counts;
std::vector<std::string> log_entries;
ResolveFunc load_callback, resolving_callback, satellite_callback;

// Logs before calling func, so entries that func itself appends come after this one. A null name
// is logged as empty parentheses, such as "Load()".
VornAssembly *run(const char *label, const ResolveFunc &func, VornAssemblyLoadContext *alc, VornAssemblyName *aname)
{
    log_entries.push_back(std::string(label) + "(" + (aname->name ? aname->name : "") + ")");
    return func ? func(alc, aname) : nullptr;
}

} // namespace

ProfilerCounts &profiler_counts() { return counts; }
std::vector<std::string> &call_log() { return log_entries; }
void set_load_callback(ResolveFunc func) { load_callback = std::move(func); }
void set_resolving_callback(ResolveFunc func) { resolving_callback = std::move(func); }
void set_satellite_callback(ResolveFunc func) { satellite_callback = std::move(func); }

void reset()
{
    counts = {};
    log_entries.clear();
    load_callback = nullptr;
    resolving_callback = nullptr;
    satellite_callback = nullptr;
}

} // namespace assembly_double

using namespace assembly_double;

void vorn_profiler_raise_assembly_loading(VornAssembly *) { counts.loading++; }
void vorn_profiler_raise_assembly_loaded(VornAssembly *) { counts.loaded++; }
void vorn_profiler_raise_assembly_unloading(VornAssembly *) { counts.unloading++; }
void vorn_profiler_raise_assembly_unloaded(VornAssembly *) { counts.unloaded++; }

bool vorn_runtime_get_no_exec(void) { return false; }

VornAssembly *vorn_alc_invoke_resolve_using_load_nofail(VornAssemblyLoadContext *alc, VornAssemblyName *aname)
{
    return run("Load", load_callback, alc, aname);
}

VornAssembly *vorn_alc_invoke_resolve_using_resolving_event_nofail(VornAssemblyLoadContext *alc,
                                                                   VornAssemblyName *aname)
{
    // One programmed callback answers for default and other contexts alike; only the label in the
    // log tells them apart.
    return run(vorn_alc_is_default(alc) ? "DefaultResolving" : "Resolving", resolving_callback, alc, aname);
}

VornAssembly *vorn_alc_invoke_resolve_using_resolve_satellite_nofail(VornAssemblyLoadContext *alc,
                                                                     VornAssemblyName *aname)
{
    return run("ResolveSatellite", satellite_callback, alc, aname);
}

// ---- memory managers of load contexts made by the image layer's double ----

namespace {

// managers_of fills in shared and lock, while manager stays null until vorn_alc_get_memory_manager
// first needs it.
struct ContextManagers {
    VornMemManager *manager = nullptr;
    GPtrArray *shared = nullptr;
    vorn_mutex_t lock;
};

// Kept reachable for the whole process, as contexts are.
std::recursive_mutex &table_mutex()
{
    static auto *mutex = new std::recursive_mutex;
    return *mutex;
}

ContextManagers *managers_of(VornAssemblyLoadContext *alc)
{
    static auto *table = new std::map<VornAssemblyLoadContext *, ContextManagers *>;
    std::lock_guard<std::recursive_mutex> guard(table_mutex());
    // A reference into the map: a new context gets a null entry here, and the assignment below
    // stores straight into the table.
    ContextManagers *&entry = (*table)[alc];
    if (!entry) {
        entry = new ContextManagers;
        entry->shared = vorneg_g_ptr_array_new();
        vorn_os_mutex_init_recursive(&entry->lock);
    }
    return entry;
}

} // namespace

VornMemManager *vorn_alc_get_memory_manager(VornAssemblyLoadContext *alc)
{
    ContextManagers *entry = managers_of(alc);
    // managers_of has already released the mutex, so it is taken again to keep two threads from
    // both seeing a null manager and creating one each.
    std::lock_guard<std::recursive_mutex> guard(table_mutex());
    if (!entry->manager)
        entry->manager = vorn_mem_manager_new(&alc, 1, false);
    return entry->manager;
}

bool vorn_alc_is_collectible(VornAssemblyLoadContext *) { return false; }
GPtrArray *vorn_alc_get_generic_memory_managers(VornAssemblyLoadContext *alc) { return managers_of(alc)->shared; }
// The table mutex is free again before this lock is taken, so waiting for one context does not
// block lookups for others.
void vorn_alc_memory_managers_lock(VornAssemblyLoadContext *alc) { vorn_os_mutex_lock(&managers_of(alc)->lock); }
void vorn_alc_memory_managers_unlock(VornAssemblyLoadContext *alc) { vorn_os_mutex_unlock(&managers_of(alc)->lock); }
