// The marshalling layer's hooks the type system calls, as the metadata tests see them: one
// object file of their own, so a binary that links the real marshalling layer takes its
// definitions instead of these (the linker pulls whichever object it meets first, never both).
#include <atomic>
#include <map>
#include <mutex>

#include "eglib/glib.h"
#include "metadata/class-internals.h"
#include "metadata/method-signature.h"
#include "metadata/method-sig-body.h"
#include "support/runtime-core-double.h"
#include "marshal/metadata-hooks.h"

namespace {
std::atomic<int> helpers_made;
}

namespace runtime_double {
int array_helpers_made() { return helpers_made.load(); }
} // namespace runtime_double

void vorn_wrapper_caches_free(VornWrapperCaches *) { runtime_double::counters().wrapper_caches_freed++; }

VornMethod *vorn_marshal_get_generic_array_helper(VornClass *klass, const char *name, VornMethod *method)
{
    auto *wrapper = static_cast<VornMethodWrapper *>(vorneg_malloc0(sizeof(VornMethodWrapper)));
    wrapper->method.klass = klass;
    wrapper->method.name = vorneg_strdup(name);
    wrapper->method.wrapper_type = 14;
    wrapper->method.flags = 0x0046;
    wrapper->method.slot = -1;
    // The wrapper is an ordinary method whose body calls the instantiated helper, so its
    // signature is the helper's without the generic parameter count.
    wrapper->method.signature = vorn_metadata_signature_dup_full(klass->image, vorn_method_signature(method));
    wrapper->method.signature->generic_param_count = 0;
    helpers_made.fetch_add(1);
    return &wrapper->method;
}

// One typed-store wrapper per array class, made on first request; the type layer gives it the
// array's typed-store slot.
VornMethod *vorn_marshal_get_virtual_stelemref(VornClass *klass)
{
    static std::mutex mutex;
    static auto *wrappers = new std::map<VornClass *, VornMethodWrapper *>;
    std::lock_guard<std::mutex> guard(mutex);
    VornMethodWrapper *&wrapper = (*wrappers)[klass];
    if (!wrapper) {
        wrapper = static_cast<VornMethodWrapper *>(vorneg_malloc0(sizeof(VornMethodWrapper)));
        wrapper->method.klass = klass;
        wrapper->method.name = "stelemref";
        wrapper->method.wrapper_type = 11;
        wrapper->method.flags = 0x01c6; // public hidebysig virtual final
        wrapper->method.slot = -1;
    }
    return &wrapper->method;
}
