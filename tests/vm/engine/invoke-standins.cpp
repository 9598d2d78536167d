// The stand-in runtime invoke in front of the engine's. See invoke-standins.h.
#include "invoke-standins.h"

#include <map>
#include <mutex>

#include "vm/runtime-callbacks.h"

namespace invoke_standins {
namespace {

std::mutex mutex;
std::map<VornMethod *, MethodBody> bodies;
std::map<VornMethod *, int> counts;
VornObject *(*engine_invoke)(VornMethod *, void *, void **, VornObject **, VornError *);

VornObject *invoke(VornMethod *method, void *obj, void **params, VornObject **exc, VornError *error)
{
    MethodBody body;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = bodies.find(method);
        if (it != bodies.end()) {
            counts[method]++;
            body = it->second;
        }
    }
    return body ? body(obj, params, exc, error) : engine_invoke(method, obj, params, exc, error);
}

} // namespace

void install()
{
    VornRuntimeCallbacks table = *vorn_get_runtime_callbacks();
    engine_invoke = table.runtime_invoke;
    table.runtime_invoke = invoke;
    vorn_install_callbacks(&table);
}

void register_method(VornMethod *method, MethodBody body)
{
    std::lock_guard<std::mutex> lock(mutex);
    bodies[method] = std::move(body);
}

int invocations(VornMethod *method)
{
    std::lock_guard<std::mutex> lock(mutex);
    return counts[method];
}

} // namespace invoke_standins
