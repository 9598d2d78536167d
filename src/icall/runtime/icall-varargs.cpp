// Argument iterators and typed references (see icall-varargs.h). The iterator and the typed
// reference live in the managed caller's frame; the addresses they hold point into that frame's
// caller (the variable arguments) or into an object the caller keeps alive.
#include "icall/runtime/icall-varargs.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/metadata-types.h"
#include "metadata/image/metadata-update.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/type-equality.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-helpers.h"
#include "vm/objects/object-layout.h"

namespace {

// The index of the next argument's parameter in the cookie's signature.
int32_t next_param(const VornArgIterator *iter)
{
    int32_t i = iter->sig->sentinelpos + iter->next_arg;
    g_assert(i < iter->sig->param_count && "i < iter->sig->param_count");
    return i;
}

void take_next(VornArgIterator *iter, VornTypedRef *res, VornType *type)
{
    res->type = type;
    res->klass = vorn_class_from_vorn_type(type);
    res->value = iter->args;
    iter->args += vorn_type_stack_size(type, nullptr);
    iter->next_arg++;
}

VornClassField *field_at(VornArray *fields, uintptr_t i)
{
    return reinterpret_cast<VornClassField **>(fields->vector)[i];
}

// The first field's address: absolute for a field added by a metadata update, else its offset
// within the object (relative, *absolute cleared).
uint8_t *first_field_address(VornObject *target, VornClassField *field, bool *absolute)
{
    if (m_field_is_from_update(field)) {
        VornError error;
        error_init(&error);
        void *address =
            vorn_metadata_update_added_field_ldflda(target, field->type, vorn_class_get_field_token(field), &error);
        if (!is_ok(&error))
            g_error("is_ok (error): %s", vorn_error_get_message(&error));
        *absolute = true;
        return static_cast<uint8_t *>(address);
    }
    g_assert(m_class_is_fields_inited(vorn_field_get_parent(field)) &&
             "m_class_is_fields_inited (m_field_get_parent (field))");
    *absolute = false;
    return reinterpret_cast<uint8_t *>(static_cast<intptr_t>(field->offset));
}

} // namespace

void ves_icall_System_ArgIterator_Setup(VornArgIterator *iter, uint8_t *argsp, uint8_t *start)
{
    iter->sig = *reinterpret_cast<VornMethodSignature **>(argsp);
    g_assert(iter->sig->sentinelpos <= iter->sig->param_count && "iter->sig->sentinelpos <= iter->sig->param_count");
    g_assert(iter->sig->call_convention == VORN_CALL_VARARG && "iter->sig->call_convention == VORN_CALL_VARARG");
    iter->next_arg = 0;
    iter->args = start ? start : argsp + sizeof(void *);
    iter->num_args = iter->sig->param_count - iter->sig->sentinelpos;
}

void ves_icall_System_ArgIterator_IntGetNextArg(VornArgIterator *iter, VornTypedRef *res)
{
    take_next(iter, res, iter->sig->params[next_param(iter)]);
}

void ves_icall_System_ArgIterator_IntGetNextArgWithType(VornArgIterator *iter, VornTypedRef *res, VornType *type)
{
    VornType *param = iter->sig->params[next_param(iter)];
    if (vorn_metadata_type_equal(param, type)) {
        take_next(iter, res, param);
        return;
    }
    memset(res, 0, sizeof(*res));
}

VornType *ves_icall_System_ArgIterator_IntGetNextArgType(VornArgIterator *iter)
{
    return iter->sig->params[next_param(iter)];
}

void ves_icall_System_TypedReference_InternalMakeTypedReference_raw(VornTypedRef *res, VornObject **target,
                                                                    VornArray **fields, VornObject **)
{
    memset(res, 0, sizeof(*res));
    uintptr_t count = vorn_array_length(*fields);
    g_assert(count > 0 && "vorn_array_handle_length (fields) > 0");
    for (uintptr_t i = 0; i < count; i++)
        g_assert(field_at(*fields, i) && "f");
    bool absolute = false;
    VornClassField *field = field_at(*fields, 0);
    uint8_t *address = first_field_address(*target, field, &absolute);
    for (uintptr_t i = 1; i < count; i++) {
        field = field_at(*fields, i);
        g_assert(!m_field_is_from_update(field) && "!m_field_is_from_update (f)");
        // An embedded structure has no object header, which its fields' offsets count.
        address += field->offset - static_cast<int32_t>(sizeof(VornObject));
    }
    res->type = field->type;
    res->klass = vorn_class_from_vorn_type(field->type);
    if (!absolute)
        address += reinterpret_cast<uintptr_t>(*target);
    res->value = address;
}
