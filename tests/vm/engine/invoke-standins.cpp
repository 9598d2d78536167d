// The stand-in runtime invoke in front of the engine's. See invoke-standins.h.
#include "invoke-standins.h"

#include <map>
#include <mutex>

#include "metadata/hooks/runtime-callbacks.h"

namespace invoke_standins {
namespace {

// Never destroyed: the engine's finalizer thread still invokes through the table while the
// process runs its exit-time destructors.
struct Registry {
    std::mutex mutex;
    std::map<VornMethod *, MethodBody> bodies;
    std::map<VornMethod *, int> counts;
};
Registry &registry()
{
    static Registry *r = new Registry;
    return *r;
}
VornObject *(*engine_invoke)(VornMethod *, void *, void **, VornObject **, VornError *);

VornObject *invoke(VornMethod *method, void *obj, void **params, VornObject **exc, VornError *error)
{
    Registry &r = registry();
    MethodBody body;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.bodies.find(method);
        if (it != r.bodies.end()) {
            r.counts[method]++;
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
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.bodies[method] = std::move(body);
}

int invocations(VornMethod *method)
{
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.counts[method];
}

} // namespace invoke_standins
