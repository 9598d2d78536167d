// The engine double of the runtime-core tests. See engine-double.h. This file sees the full
// callback record, so it includes none of the type system's headers.
#include "vm/support/engine-double.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include "vm/runtime-callbacks.h"
#include "vm/runtime-main.h"
#include "vm/object-services.h"

namespace {

std::mutex mutex;
std::vector<engine_double::ThunkRequest> requests;
std::map<VornMethod *, engine_double::MethodBody> bodies;
std::map<VornMethod *, int> counts;

void *get_vtable_trampoline(VornVtable *, int slot) { return engine_double::vtable_code(slot); }
void *get_imt_trampoline(VornVtable *, int slot) { return engine_double::imt_trampoline(slot); }

void *build_imt_trampoline(VornVtable *vt, VornImtCheckItem **items, int count, void *fail_tramp)
{
    std::lock_guard<std::mutex> lock(mutex);
    engine_double::ThunkRequest request{vt, {}, fail_tramp};
    // The entries are copied by value, so a recorded plan does not depend on the caller's array
    // afterwards.
    for (int i = 0; i < count; i++)
        request.items.push_back(*items[i]);
    requests.push_back(request);
    // The number is the request's index, taken under the same lock as the push: the first gets
    // 0x7C000000, the second 0x7C000010. Clearing the requests starts the numbering again.
    return engine_double::thunk_code((int)requests.size() - 1);
}

VornObject *runtime_invoke(VornMethod *method, void *obj, void **params, VornObject **exc, VornError *error)
{
    // The body is copied out and called after the lock is released, so it may itself invoke
    // methods or register bodies without deadlocking.
    engine_double::MethodBody body;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Counted before the lookup, so calls to unregistered methods count too.
        counts[method]++;
        auto it = bodies.find(method);
        if (it != bodies.end())
            body = it->second;
    }
    return body ? body(obj, params, exc, error) : nullptr;
}

VornRuntimeCallbacks table = [] {
    VornRuntimeCallbacks t{};
    t.get_vtable_trampoline = get_vtable_trampoline;
    t.get_imt_trampoline = get_imt_trampoline;
    t.build_imt_trampoline = build_imt_trampoline;
    t.runtime_invoke = runtime_invoke;
    return t;
}();



} // namespace

VornRuntimeCallbacks *vorn_get_runtime_callbacks(void) { return &table; }

namespace engine_double {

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

// A second registration replaces the first but keeps the method's count. An empty body makes the
// method answer null again.
void register_method(VornMethod *method, MethodBody body)
{
    std::lock_guard<std::mutex> lock(mutex);
    bodies[method] = std::move(body);
}

// Counts are not reset here, so they add up across tests that share a method.
int invocations(VornMethod *method)
{
    std::lock_guard<std::mutex> lock(mutex);
    return counts[method];
}


} // namespace engine_double

