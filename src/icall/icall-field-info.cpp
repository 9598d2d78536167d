// Field, property, event and parameter queries (see icall-field-info.h).
#include "icall/icall-field-info.h"

#include "eglib/glib.h"
#include "icall/icall-wrappers.h"
#include "metadata/class-internals.h"
#include "metadata/class-members-query.h"
#include "metadata/class-services.h"
#include "metadata/metadata-types.h"
#include "metadata/type-equality.h"
#include "vm/handle-stack.h"
#include "vm/object.h"

namespace {

bool is_reference_type(VornType *type)
{
    switch (type->type) {
    case VORN_TYPE_STRING: case VORN_TYPE_CLASS: case VORN_TYPE_OBJECT: case VORN_TYPE_ARRAY:
    case VORN_TYPE_SZARRAY:
        return true;
    case VORN_TYPE_GENERICINST:
        return !vorn_type_generic_inst_is_valuetype(type);
    case VORN_TYPE_VAR: case VORN_TYPE_MVAR:
        return !m_class_is_valuetype(vorn_class_from_vorn_type(type));
    default:
        return false;
    }
}

bool is_address_sized(VornType *type)
{
    return type->byref || type->type == VORN_TYPE_PTR || type->type == VORN_TYPE_FNPTR || type->type == VORN_TYPE_I ||
           type->type == VORN_TYPE_U;
}

} // namespace

VornObject **typed_reference_to_object(VornTypedRef *tref, VornError *error)
{
    if (!tref || !tref->type || !tref->value || !tref->klass) {
        vorn_error_set_argument(error, "value", "The TypedReference must be initialized.");
        return nullptr;
    }
    if (is_address_sized(tref->type))
        return vorn_value_box_handle(vorn_defaults.uint_class, tref->value, error);
    if (is_reference_type(tref->type))
        return vorn_handle_new(*static_cast<VornObject **>(tref->value), nullptr);
    return vorn_value_box_handle(tref->klass, tref->value, error);
}

VornObject *typed_reference_to_object_raw(VornTypedRef *tref)
{
    return VornIcallRaw<typed_reference_to_object>::call(tref);
}
