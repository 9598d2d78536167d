// Freeing dynamic methods (see the header). The hooks are published with release stores and
// read with acquire loads, so a thread that sees a hook sees its layer initialised.
#include "metadata/class/method-free.h"

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/image-storage.h"
#include "metadata/il/method-header.h"

namespace {

// Releases the heap parts of dynamic methods and lets two higher layers take part through the
// hooks stored here. vorn_free_method asks the profiler hook first; when one is set it replaces
// the release, also for methods that are not dynamic. Otherwise the wrappers hook runs while the
// method is still whole, and the owned parts go after it.
VornMethodFreeProfilerHook profiler_hook;
VornMethodFreeWrappersHook wrappers_hook;

} // namespace

void vorn_method_header_free_heap(VornMethodHeader *header)
{
    if (!header)
        return;
    vorneg_g_free(const_cast<unsigned char *>(header->code));
    // The local types are separate allocations; the array of pointers to them lies inside the
    // header's own block.
    for (int i = 0; i < header->num_locals; i++)
        vorneg_g_free(header->locals[i]);
    vorneg_g_free(header->clauses);
    vorneg_g_free(header);
}

void vorn_method_free_install_profiler_hook(VornMethodFreeProfilerHook hook)
{
    __atomic_store_n(&profiler_hook, hook, __ATOMIC_RELEASE);
}

void vorn_method_free_install_wrappers_hook(VornMethodFreeWrappersHook hook)
{
    __atomic_store_n(&wrappers_hook, hook, __ATOMIC_RELEASE);
}

void vorn_free_method(VornMethod *method)
{
    if (!method)
        return;
    if (VornMethodFreeProfilerHook raise = __atomic_load_n(&profiler_hook, __ATOMIC_ACQUIRE)) {
        raise(method);
        return;
    }
    if (!method->dynamic)
        return;
    if (VornMethodFreeWrappersHook drop = __atomic_load_n(&wrappers_hook, __ATOMIC_ACQUIRE))
        drop(method);
    // The method's address is the key here, so this runs before the record is freed.
    vorn_image_property_remove(method->klass->image, method);
    auto *wrapper = reinterpret_cast<VornMethodWrapper *>(method);
    vorneg_g_free(const_cast<char *>(method->name));
    vorn_method_header_free_heap(wrapper->header);
    vorneg_g_free(wrapper->method_data);
    vorneg_g_free(method->signature);
    vorneg_g_free(wrapper);
}
