// The interpreter switch and callback table (see the header). Both are written once by start-up
// before any other managed thread exists and only read afterwards.
#include "engine/interp-glue/interp-switch.h"

#include <cstring>

#include "eglib/gslist.h"
#include "engine/compile/jit-runtime.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/class/class-internals.h"

bool vorn_use_interpreter;
int vorn_ee_api_version(void) { return VORN_EE_API_VERSION; }
VornEEFeatures vorn_ee_features;
GSList *vorn_interp_jit_classes;
GSList *vorn_interp_only_classes;
// The JIT driver adds to these as it publishes compiled code.
VornJitStats vorn_jit_stats;

namespace {

const VornEECallbacks *interp_callbacks;
int32_t methods_interp_counter;

}  // namespace

const VornEECallbacks *mini_get_interp_callbacks(void) { return interp_callbacks; }
void mini_install_interp_callbacks(const VornEECallbacks *callbacks) { interp_callbacks = callbacks; }
void vorn_jit_count_interp_method(void) { __atomic_fetch_add(&methods_interp_counter, 1, __ATOMIC_RELAXED); }
int32_t *vorn_jit_interp_method_counter(void) { return &methods_interp_counter; }

bool vorn_interp_runs_method(VornMethod *method, bool jit_only)
{
    if (!vorn_use_interpreter)
        return false;
    // Wrappers compiled code calls (allocators, barriers, marshalling) stay compiled; the
    // interpreter makes its own for the code it runs.
    // So do internal calls, platform invokes and runtime-implemented delegate members, whose code
    // the engine makes for its callers.
    bool user_code = (method->wrapper_type == VORN_WRAPPER_NONE || method->wrapper_type == VORN_WRAPPER_DYNAMIC_METHOD) &&
                     !(method->iflags & (METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL | METHOD_IMPL_ATTRIBUTE_CODE_TYPE_MASK)) &&
                     !(method->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL);
    if (vorn_ee_features.force_use_interpreter && !jit_only && user_code)
        return true;
    for (GSList *l = vorn_interp_only_classes; l; l = l->next)
        if (strcmp(method->klass->name, static_cast<const char *>(l->data)) == 0)
            return true;
    return false;
}
