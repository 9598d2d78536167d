// RuntimeHelpers' internal calls over static data and types: spans and array initialisers from
// a field's image data, uninitialised objects, method preparation (validation only) and module
// constructors. Field, type, method and image pointers come from managed handles: null is an
// argument error, and no copy reads past the field's data or writes past the array's elements.
#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/type-equality.h"
#include "vm/types/class-init.h"
#include "vm/icalls/icall-frame.h"
#include "vm/objects/object-helpers.h"
#include "vm/icalls/object-icall-entries.h"
#include "vm/objects/object.h"
#include "vm/types/vtable.h"
#include "metadata/class/class-lookup.h"

namespace {

constexpr const char kNonPrimitive[] = "Cannot initialize array of non-primitive type";

// A null handle means the body failed and left its reason in the error record, so it is turned
// into a null object instead of being read.
VornObject *result_of(VornObject **handle) { return handle ? *handle : nullptr; }

// Element types a field's raw bytes may fill: neither references nor structures (an enum counts
// as its base type).
bool is_primitive_target(VornType *type)
{
    VornType *underlying = vorn_type_get_underlying_type(type);
    return !vorn_type_is_reference(underlying) && !vorn_type_is_struct(underlying);
}

// The field's type when the field carries image data; null with the error set otherwise.
VornType *rva_field_type(VornClassField *field, const char *param, VornError *error)
{
    // A null field skips the lookup and leaves the error clear, so the type is null in two cases:
    // only when the lookup has set no error of its own is the generic argument error added, which
    // keeps the more precise one.
    VornType *type = field ? vorn_field_get_type_checked(field, error) : nullptr;
    if (!type) {
        if (is_ok(error))
            vorn_error_set_argument(error, "fldHandle", "fldHandle invalid");
        return nullptr;
    }
    // The flag has to be tested before the data is asked for: both callers take a non-null result
    // as proof that the field has image data.
    if (!(type->attrs & FIELD_ATTRIBUTE_HAS_FIELD_RVA)) {
        vorn_error_set_argument_format(error, param, "Field '%s' doesn't have an RVA", field->name);
        return nullptr;
    }
    return type;
}

void *span_data_from(VornClassField *field, VornType *target, int32_t *count, VornError *error)
{
    VornType *type = rva_field_type(field, "field_handle", error);
    if (!type)
        return nullptr;
    // The field is checked first, so a call with a bad field and a bad target reports the field. A
    // null count is refused here because it is written below.
    if (!target || !count || !is_primitive_target(target)) {
        vorn_error_set_argument(error, "array", kNonPrimitive);
        return nullptr;
    }
    // The target is reduced to its underlying type, so an enum target is treated as its base type;
    // the call also fills in the count.
    const char *data = vorn_get_span_data_from_field(field, type, vorn_type_get_underlying_type(target), count);
    // Without data the count is reset to 0, so the caller never pairs a null pointer with a
    // positive length.
    if (!data)
        *count = 0;
    return const_cast<char *>(data);
}

void initialize_array(VornArray **array, VornClassField *field, VornError *error)
{
    if (!*array) {
        vorn_error_set_argument_null(error, "array", "%s", "");
        return;
    }
    // The element type comes from the array's own class, not from the caller. Reference elements
    // must be refused, since raw image bytes copied over them would be taken for object pointers.
    VornClass *aclass = (*array)->object.vtable->klass;
    if (!is_primitive_target(m_class_get_byval_arg(m_class_get_element_class(aclass)))) {
        vorn_error_set_argument(error, "array", kNonPrimitive);
        return;
    }
    VornType *type = rva_field_type(field, "field_handle", error);
    if (!type)
        return;
    // The product is formed in 64 bits so that it cannot wrap at 32 bits and slip under the size
    // check. An array of five 4-byte elements needs 20 bytes.
    const uint64_t size = static_cast<uint64_t>(vorn_array_element_size(aclass)) * vorn_array_length(*array);
    int32_t align;
    const int32_t field_size = vorn_type_size(type, &align);
    // The field may be larger than the array but not smaller: 20 bytes needed from a 16-byte field
    // is an error, while 12 needed copies just the first 12. A negative field size counts as 0, so
    // only an empty array passes.
    if (size > static_cast<uint64_t>(field_size < 0 ? 0 : field_size)) {
        vorn_error_set_argument(error, "field_handle", "Field not large enough to fill array");
        return;
    }
    // The field's own image data (never a default-value blob), which lies whole in its section.
    const char *data = size ? vorn_field_get_rva(field, 1) : nullptr;
    // An empty array asks for no data and copies nothing, so a null pointer is an error only when
    // there are bytes to copy.
    if (size && !data) {
        vorn_error_set_argument_format(error, "field_handle", "Field '%s' doesn't have an RVA", field->name);
        return;
    }
    if (size)
        memcpy(vorn_array_addr_with_size(*array, 1, 0), data, static_cast<size_t>(size));
}

// Returns true with the error set when no bare instance of the type can be made. The kind of error
// depends on the group: strings, arrays, by-reference, pointer and void types are argument errors,
// abstract classes, interfaces and open generic definitions are member access errors, and
// by-ref-like structures are not supported.
bool refused_for_uninitialized(VornType *type, VornClass *klass, VornError *error)
{
    if (klass == vorn_defaults.string_class || klass->rank || type->byref || type->type == VORN_TYPE_PTR ||
        type->type == VORN_TYPE_VOID) {
        vorn_error_set_argument(error, nullptr, "");
        return true;
    }
    const uint32_t flags = vorn_class_get_flags(klass);
    if ((flags & (TYPE_ATTRIBUTE_ABSTRACT | TYPE_ATTRIBUTE_INTERFACE)) || vorn_class_is_gtd(klass)) {
        vorn_error_set_member_access(error, "%s", "");
        return true;
    }
    if (klass->is_byreflike) {
        vorn_error_set_not_supported(error, "%s", "");
        return true;
    }
    return false;
}

VornObject **uninitialized_object(VornType *type, VornError *error)
{
    VornClass *klass = type ? vorn_class_from_vorn_type(type) : nullptr;
    if (!klass) {
        vorn_error_set_argument_null(error, "type", "%s", "");
        return nullptr;
    }
    // The class is initialised before the refusal tests, which read its flags and fields; the
    // short circuit stops them from running on a class that failed to load.
    if (!vorn_class_init_checked(klass, error) || refused_for_uninitialized(type, klass, error))
        return nullptr;
    // No constructor runs here that could trigger the type initialiser, so a class without the
    // before-field-init flag has its initialiser run now, and a failure there means no object is
    // made.
    if (!(vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_BEFORE_FIELD_INIT)) {
        VornVtable *vtable = vorn_class_vtable_checked(klass, error);
        if (!vtable || !vorn_runtime_class_init_full(vtable, error))
            return nullptr;
    }
    // A boxed Nullable<T> is represented as a boxed T, so the object is made from T: asking for
    // Nullable<int> gives a boxed int of 0.
    if (vorn_class_is_nullable(klass))
        klass = vorn_class_get_nullable_param_internal(klass);
    return vorn_object_new_handle(klass, error);
}

void prepare_method(VornMethod *method, int32_t type_argument_count, VornError *error)
{
    if (!method) {
        vorn_error_set_argument_null(error, "method", "%s", "");
        return;
    }
    if (method->flags & METHOD_ATTRIBUTE_ABSTRACT) {
        vorn_error_set_argument(error, nullptr, "");
        return;
    }
    // A generic method brings its own container; a plain method counts as generic only through an
    // open generic class. With neither, the container stays null and the count is accepted
    // unchecked.
    VornGenericContainer *container = nullptr;
    if (method->is_generic)
        container = vorn_method_get_generic_container(method);
    else if (vorn_class_is_gtd(method->klass))
        container = vorn_class_get_generic_container(method->klass);
    if (!container)
        return;
    int32_t expected = container->type_argc;
    // The arguments of the enclosing container count too: a method with one type parameter whose
    // parent container has two expects 3.
    if (container->parent)
        expected += container->parent->type_argc;
    if (type_argument_count != expected)
        vorn_error_set_argument(error, nullptr, "");
}

void run_module_constructor(VornImage *image, VornError *error)
{
    if (!image) {
        vorn_error_set_argument_null(error, "module", "%s", "");
        return;
    }
    // This call must come first, because the flag tested next is only meaningful once the image
    // has been examined.
    vorn_image_check_for_module_cctor(image);
    if (!image->has_module_cctor)
        return;
    // A module constructor is the class constructor of the <Module> type, so it runs through the
    // ordinary class initialisation path.
    VornClass *module_class = vorn_class_get_checked(image, 0x02000001, error);
    if (!module_class)
        return;
    if (VornVtable *vtable = vorn_class_vtable_checked(module_class, error))
        vorn_runtime_class_init_full(vtable, error);
}

} // namespace

void *ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_GetSpanDataFrom_raw(VornClassField *field,
                                                                                   VornType *target, int32_t *count)
{
    VornIcallEntryFrame frame;
    return span_data_from(field, target, count, &frame.error);
}

void ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_InitializeArray_raw(VornArray **array,
                                                                                  VornClassField *field)
{
    VornIcallEntryFrame frame;
    initialize_array(array, field, &frame.error);
}

VornObject *ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_GetUninitializedObjectInternal_raw(VornType *type)
{
    VornIcallEntryFrame frame;
    // The object is read out of its handle while the frame still exists; the frame is torn down
    // only after the return value has been computed.
    return result_of(uninitialized_object(type, &frame.error));
}

// The type arguments themselves are ignored, as the unnamed parameter shows; only their count is
// checked.
void ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_PrepareMethod_raw(VornMethod *method, void *,
                                                                                int32_t type_argument_count)
{
    VornIcallEntryFrame frame;
    prepare_method(method, type_argument_count, &frame.error);
}

void ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_RunModuleConstructor_raw(VornImage *image)
{
    VornIcallEntryFrame frame;
    run_module_constructor(image, &frame.error);
}
