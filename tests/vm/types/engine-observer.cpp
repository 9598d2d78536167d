// The recording thunk builder in front of the engine's. See engine-observer.h.
#include "engine-observer.h"

#include <mutex>

#include "metadata/hooks/runtime-callbacks.h"

namespace engine_observer {
namespace {

std::mutex mutex;
std::vector<ThunkRequest> requests;
// This is the engine's own table as it was before the recorder went in front; the recorder and the
// lookups below call through it.
VornRuntimeCallbacks engine;

void *build_imt_trampoline(VornVtable *vt, VornImtCheckItem **items, int count, void *fail_tramp)
{
    ThunkRequest request{vt, {}, fail_tramp, nullptr};
    // The items are copied by value, so a record stays valid after the caller's array is gone.
    for (int i = 0; i < count; i++)
        request.items.push_back(*items[i]);
    request.code = engine.build_imt_trampoline(vt, items, count, fail_tramp);
    std::lock_guard<std::mutex> lock(mutex);
    requests.push_back(request);
    return request.code;
}

} // namespace

void install()
{
    // The table is saved before the recorder is installed. A second call would save the recorder
    // as the engine, and it would then call itself without end.
    engine = *vorn_get_runtime_callbacks();
    VornRuntimeCallbacks table = engine;
    table.build_imt_trampoline = build_imt_trampoline;
    vorn_install_callbacks(&table);
}

void *vtable_code(VornVtable *vt, int slot) { return engine.get_vtable_trampoline(vt, slot); }
void *imt_trampoline(VornVtable *vt, int imt_slot) { return engine.get_imt_trampoline(vt, imt_slot); }

std::vector<ThunkRequest> thunk_requests()
{
    std::lock_guard<std::mutex> lock(mutex);
    return requests;
}

void clear_thunk_requests()
{
    std::lock_guard<std::mutex> lock(mutex);
    requests.clear();
}

} // namespace engine_observer
