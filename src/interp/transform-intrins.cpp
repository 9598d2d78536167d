// Methods the transform replaces instead of calling. The vector transform is consulted first
// when the SIMD bit is set; of the class-library methods, the Array class's are recognised:
// its rank, length and element size become single opcodes, and the element accessors of array
// classes (Get, Set, Address, which have no IL body) become element-address sequences. Every
// other method is called normally.
#include <cstring>

#include "interp/interp-options.h"
#include "interp/transform.h"
#include "interp/transform-simd.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/types/method-signature.h"

namespace {

bool is_array_class(VornClass *klass)
{
    for (int depth = 0; klass && depth < 64; ++depth, klass = klass->parent)
        if (klass == vorn_defaults.array_class)
            return true;
    return false;
}

void finish(InterpTransformState *td) { td->ip = interp_il_operand(td) + 4; }

bool array_get(InterpTransformState *td, VornClass *klass)
{
    interp_emit_ldelema(td, klass, nullptr);
    interp_emit_ldobj(td, m_class_get_element_class(klass));
    finish(td);
    return true;
}

bool array_address(InterpTransformState *td, VornClass *klass, bool readonly)
{
    interp_emit_ldelema(td, klass, readonly ? nullptr : m_class_get_element_class(klass));
    finish(td);
    return true;
}

bool array_set(InterpTransformState *td, VornClass *klass)
{
    int rank = m_class_get_rank(klass);
    VornClass *element = m_class_get_element_class(klass);
    if (!check_stack(td, rank + 2)) {
        finish(td);
        return true;
    }
    VornClass *value_class = td->sp[-1].klass;
    int value = create_interp_local(td, m_class_get_byval_arg(element));
    store_local(td, value);
    interp_emit_ldelema(td, klass, value_class);
    load_local(td, value);
    interp_emit_stobj(td, element, false);
    finish(td);
    return true;
}

// The Array rows: an opcode in *op, or the sequence emitted here (true).
bool array_intrinsic(InterpTransformState *td, VornMethod *target, bool readonly, int *op)
{
    VornClass *klass = target->klass;
    const char *name = target->name;
    if (!strcmp(name, "get_Rank"))
        *op = MINT_ARRAY_RANK;
    else if (!strcmp(name, "get_Length"))
        *op = MINT_LDLEN;
    else if (!strcmp(name, "GetElementSize"))
        *op = MINT_ARRAY_ELEMENT_SIZE;
    if (*op >= 0 || !m_class_get_rank(klass))
        return false;
    if (!strcmp(name, "Address"))
        return array_address(td, klass, readonly);
    if (!strcmp(name, "Get"))
        return array_get(td, klass);
    if (!strcmp(name, "Set"))
        return array_set(td, klass);
    return false;
}

} // namespace

bool interp_handle_intrinsics(InterpTransformState *td, VornMethod *target_method, VornClass *constrained_class,
                              VornMethodSignature *csignature, bool readonly, int *op)
{
    (void)constrained_class;
    *op = -1;
    if ((vorn_interp_opt & INTERP_OPT_SIMD) && interp_emit_simd_intrinsics(td, target_method, csignature, false))
        return true;
    if (is_array_class(target_method->klass))
        return array_intrinsic(td, target_method, readonly, op);
    return false;
}
