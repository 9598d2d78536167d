// The marshalling layer's wrappers as the runtime-core tests see them, for binaries that do not
// link the marshalling library: array helper wrappers are plain copies of the helper's
// signature without its generic parameters, the stelemref wrapper is one per class, and
// wrapper caches hold nothing to free. An archive of its own, never linked beside src/marshal.
#include <map>
#include <mutex>

#include "eglib/glib.h"
#include "metadata/class-internals.h"
#include "metadata/method-sig-body.h"
#include "metadata/method-signature.h"
#include "metadata/class-services.h"
#include "metadata/metadata-services.h"
#include "metadata/type-relations-services.h"
#include "marshal/metadata-hooks.h"

void vorn_wrapper_caches_free(VornWrapperCaches *) {}

VornMethod *vorn_marshal_get_generic_array_helper(VornClass *klass, const char *name, VornMethod *method)
{
    auto *wrapper = static_cast<VornMethodWrapper *>(vorneg_malloc0(sizeof(VornMethodWrapper)));
    wrapper->method.klass = klass;
    wrapper->method.name = vorneg_strdup(name);
    wrapper->method.wrapper_type = 14;
    wrapper->method.flags = 0x0046;
    wrapper->method.slot = -1;
    wrapper->method.signature = vorn_metadata_signature_dup_full(klass->image, vorn_method_signature(method));
    wrapper->method.signature->generic_param_count = 0;
    return &wrapper->method;
}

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
        wrapper->method.flags = 0x01c6;
        wrapper->method.slot = -1;
    }
    return &wrapper->method;
}

