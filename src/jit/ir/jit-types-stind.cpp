// The IL store opcode for a type, chosen by the marshalling layer on the reduced type. It sits in
// an object of its own: only the emitters that store through it pull in the marshalling layer.
// A type variable of shared code keeps stobj only when it stands for a value type; one shared over
// reference types stores as a reference, so that field stores through it get their write barrier.
#include "eglib/glib.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/generic-sharing/sharing-types.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "marshal/ilgen/native-layout.h"
#include "metadata/types/metadata-types.h"

int mini_type_to_stind(VornCfg *cfg, VornType *type)
{
    if (!type->byref && (type->type == VORN_TYPE_VAR || type->type == VORN_TYPE_MVAR)) {
        // Only shared code meets a type variable here.
        g_assert(cfg->gshared);
        if (mini_type_var_is_vt(type))
            return VORN_CEE_STOBJ;
    }
    return vorn_type_to_stind(mini_get_underlying_type(type));
}
