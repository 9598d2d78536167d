// The class lookup compile on demand gives the JIT front end: a type token of the method being
// compiled, resolved and initialised. Kept apart from the compile driver so that a binary using
// only the front end does not pull the driver in.
#include "engine/compile/jit-compile-services.h"

#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/types/inflate.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/class/class-services.h"
#include "utils/diagnostics/vorn-error.h"

VornClass *mini_get_class(VornMethod *method, uint32_t token, VornGenericContext *context)
{
    VornError error;
    error_init(&error);
    VornClass *klass;
    if (method->wrapper_type != VORN_WRAPPER_NONE) {
        klass = static_cast<VornClass *>(vorn_wrapper_operand(method, token, vorn_defaults.typehandle_class));
        if (klass && context)
            klass = vorn_class_inflate_generic_class_checked(klass, context, &error);
    } else {
        klass = vorn_class_get_and_inflate_typespec_checked(m_class_get_image(method->klass), token, context, &error);
    }
    vorn_error_cleanup(&error);
    if (klass)
        vorn_class_init_internal(klass);
    return klass;
}
