// Small internal calls beside reflection: pinned arrays by array type, running a type's class
// initialiser, and moving values in and out of boxed Nullable<T>. Types come from managed code:
// a type object of the wrong kind (not a vector type, not Nullable<T>) or a value of another
// class than T is refused with an error, never copied at the wrong size.
#include "eglib/glib.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/metadata-types.h"
#include "vm/types/class-init.h"
#include "vm/icalls/icall-frame.h"
#include "vm/icalls/object-icall-entries.h"
#include "vm/objects/object.h"
#include "vm/types/type-object-class.h"
#include "vm/types/vtable.h"

namespace {

// The class of a type object that is not a by-reference type.
VornClass *by_value_class_of(VornObject **type)
{
    VornType *t = vorn_type_of_type_object(type);
    return t && !t->byref ? vorn_class_from_vorn_type(t) : nullptr;
}

VornObject *alloc_pinned_array(VornObject **array_type, int32_t length, VornError *error)
{
    VornClass *klass = by_value_class_of(array_type);
    if (!klass || m_class_get_byval_arg(klass)->type != VORN_TYPE_SZARRAY) {
        vorn_error_set_argument(error, "t", "");
        return nullptr;
    }
    VornVtable *vtable = vorn_class_vtable_checked(klass, error);
    if (!vtable)
        return nullptr;
    // A negative length becomes a length past the maximum: an overflow error.
    const auto n = static_cast<uintptr_t>(static_cast<intptr_t>(length));
    return reinterpret_cast<VornObject *>(vorn_array_new_specific_internal(vtable, n, true, error));
}

void invoke_class_constructor(VornType *type, VornError *error)
{
    VornClass *klass = type ? vorn_class_from_vorn_type(type) : nullptr;
    if (!klass) {
        vorn_error_set_argument_null(error, "type", "%s", "");
        return;
    }
    if (VornVtable *vtable = vorn_class_vtable_checked(klass, error))
        vorn_runtime_class_init_full(vtable, error);
}

VornObject *rebox_from_nullable(VornObject **src, VornError *error)
{
    if (!*src || !vorn_class_is_nullable((*src)->vtable->klass))
        return *src;
    return vorn_nullable_box(vorn_object_unbox_internal(*src), (*src)->vtable->klass, error);
}

VornObject *rebox_to_nullable(VornObject **src, VornObject **nullable_type, VornError *error)
{
    VornClass *klass = by_value_class_of(nullable_type);
    if (!klass || !vorn_class_is_nullable(klass)) {
        vorn_error_set_argument(error, "destNullableType", "");
        return nullptr;
    }
    if (!vorn_class_init_checked(klass, error))
        return nullptr;
    if (*src && (*src)->vtable->klass != vorn_class_get_nullable_param_internal(klass)) {
        vorn_error_set_invalid_cast(error);
        return nullptr;
    }
    VornObject **box = vorn_object_new_handle(klass, error);
    if (!box)
        return nullptr;
    vorn_nullable_init_unboxed(static_cast<uint8_t *>(vorn_object_unbox_internal(*box)), *src, klass);
    return *box;
}

} // namespace

VornObject *ves_icall_System_GC_AllocPinnedArray_raw(VornObject **array_type, int32_t length)
{
    VornIcallEntryFrame frame;
    return alloc_pinned_array(array_type, length, &frame.error);
}

void ves_icall_System_Reflection_RuntimeConstructorInfo_InvokeClassConstructor_raw(VornType *type)
{
    VornIcallEntryFrame frame;
    invoke_class_constructor(type, &frame.error);
}

VornObject *ves_icall_System_RuntimeMethodHandle_ReboxFromNullable_raw(VornObject **src)
{
    VornIcallEntryFrame frame;
    return rebox_from_nullable(src, &frame.error);
}

VornObject *ves_icall_System_RuntimeMethodHandle_ReboxToNullable_raw(VornObject **src, VornObject **nullable_type)
{
    VornIcallEntryFrame frame;
    return rebox_to_nullable(src, nullable_type, &frame.error);
}
