// Marshal internal calls over native layouts. A type argument is a RuntimeType object (its
// first field is the VornType); a null object, a class without sequential or explicit layout
// and a field the layout does not hold are argument errors, never a crash.
#include "marshal/marshal-interop-icalls.h"

#include <cstring>

#include "eglib/gmem.h"
#include "eglib/gutf8.h"
#include "icall/icall-wrappers.h"
#include "icall/reflection-objects.h"
#include "marshal/marshal-helpers.h"
#include "marshal/metadata-flags.h"
#include "marshal/native-layout.h"
#include "metadata/class-init.h"
#include "metadata/class-internals.h"
#include "metadata/class-members-query.h"
#include "metadata/metadata-types.h"
#include "metadata/type-names.h"
#include "vm/object-layout.h"

namespace {

// Answers size, offset and release requests for a type given as a runtime object. Each call
// unwraps the type with type_of, turns bad arguments into an error with a neutral return value,
// and then relies on the class's native layout for the work. The _raw functions are the outer
// entry points: they lack the error parameter, and VornIcallRaw supplies it to the matching
// function.
constexpr const char *kLayoutMessage = "The specified structure must be blittable or have layout information.";

// Both the handle and the object it points to may be null; callers get nullptr for either and
// report it under their own parameter name.
VornType *type_of(VornObject **rtype)
{
    return rtype && *rtype ? reinterpret_cast<VornReflectionType *>(*rtype)->type : nullptr;
}

// Automatic layout is the zero value of the mask, so any nonzero value means sequential or
// explicit.
bool has_layout(VornClass *klass) { return (vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_LAYOUT_MASK) != 0; }

// ArgumentException for param whose message names the class.
void set_argument_named(VornError *error, const char *param, const char *format, VornClass *klass)
{
    // The name is a heap string owned here, and it can be freed only after the error message has
    // been formatted from it.
    char *name = vorn_type_get_full_name(klass);
    vorn_error_set_argument_format(error, param, format, name);
    vorneg_g_free(name);
}

// The native offset of the field named name in klass's own layout; false when it holds none.
bool layout_offset(VornClass *klass, const char *name, intptr_t *offset)
{
    VornMarshalType *info = vorn_marshal_load_type_info(klass);
    // Searches only the fields the class itself declares; the parents are left to the caller's
    // loop.
    for (uint32_t i = 0; i < info->num_fields; i++) {
        if (strcmp(info->fields[i].field->name, name) == 0) {
            *offset = info->fields[i].offset;
            return true;
        }
    }
    return false;
}

char *string_utf8(VornObject *s)
{
    auto *str = reinterpret_cast<VornString *>(s);
    // Converts by the stored length, not up to a terminator. The result belongs to the caller, who
    // frees it, and is null if the conversion fails.
    return vorneg_g_utf16_to_utf8(reinterpret_cast<const char16_t *>(str->chars), str->length, nullptr, nullptr,
                                  nullptr);
}

}  // namespace

int32_t ves_icall_System_Runtime_InteropServices_Marshal_SizeOfHelper(VornObject **rtype, bool, VornError *error)
{
    VornType *type = type_of(rtype);
    if (!type) {
        vorn_error_set_argument_null(error, "t", "%s", "");
        return 0;
    }
    VornClass *klass = vorn_class_from_vorn_type(type);
    if (!vorn_class_init_checked(klass, error))
        return 0;
    // Void and pointer types are answered before the layout test, which is about structures and
    // classes.
    if (type->type == VORN_TYPE_VOID)
        return 1;
    if (type->type == VORN_TYPE_PTR || type->type == VORN_TYPE_FNPTR)
        return 8;
    if (!has_layout(klass)) {
        set_argument_named(error, "t", "Type %s cannot be marshaled as an unmanaged structure.", klass);
        return 0;
    }
    uint32_t align = 0;
    // No marshal spec applies to a bare type, so the class's own character set decides.
    return vorn_marshal_type_size(type, nullptr, &align, false, klass->unicode);
}

intptr_t ves_icall_System_Runtime_InteropServices_Marshal_OffsetOf(VornObject **rtype, VornObject **field_name,
                                                                   VornError *error)
{
    VornType *type = type_of(rtype);
    if (!type) {
        vorn_error_set_argument_null(error, "t", "%s", "");
        return 0;
    }
    if (!field_name || !*field_name) {
        vorn_error_set_argument_null(error, nullptr, "%s", "");
        return 0;
    }
    VornClass *klass = vorn_class_from_vorn_type(type);
    if (!has_layout(klass)) {
        vorn_error_set_argument(error, nullptr, "");
        return 0;
    }
    char *name = string_utf8(*field_name);
    intptr_t offset = 0;
    bool found = false;
    // Starts at the class itself, so a field hides one of the same name in a parent. A parent's
    // offset needs no adjusting, as a sequential class places its own fields after the parent's. A
    // name that failed to convert skips the loop and ends as not found.
    for (VornClass *k = klass; name && k && !found; k = m_class_get_parent(k))
        found = layout_offset(k, name, &offset);
    vorneg_g_free(name);
    // An offset of 0 is valid for a first field, so failure is told by the flag and the error, not
    // by the returned number.
    if (!found)
        set_argument_named(error, "fieldName", "Field passed in is not a marshaled member of the type %s", klass);
    return offset;
}

void ves_icall_System_Runtime_InteropServices_Marshal_DestroyStructure(void *ptr, VornObject **rtype, VornError *error)
{
    if (!ptr) {
        vorn_error_set_argument_null(error, "ptr", "%s", "");
        return;
    }
    VornType *type = type_of(rtype);
    if (!type) {
        vorn_error_set_argument_null(error, "structureType", "%s", "");
        return;
    }
    VornClass *klass = vorn_class_from_vorn_type(type);
    if (!has_layout(klass)) {
        vorn_error_set_argument(error, "structureType", kLayoutMessage);
        return;
    }
    // Frees what the structure's fields point to, not the block at ptr, which stays with the
    // caller.
    vorn_struct_delete_old(klass, static_cast<char *>(ptr));
}

int32_t ves_icall_System_Runtime_InteropServices_Marshal_SizeOfHelper_raw(VornObject **rtype,
                                                                          bool throw_if_not_marshalable)
{
    return VornIcallRaw<ves_icall_System_Runtime_InteropServices_Marshal_SizeOfHelper>::call(rtype,
                                                                                             throw_if_not_marshalable);
}

intptr_t ves_icall_System_Runtime_InteropServices_Marshal_OffsetOf_raw(VornObject **rtype, VornObject **field_name)
{
    return VornIcallRaw<ves_icall_System_Runtime_InteropServices_Marshal_OffsetOf>::call(rtype, field_name);
}

void ves_icall_System_Runtime_InteropServices_Marshal_DestroyStructure_raw(void *ptr, VornObject **rtype)
{
    VornIcallRaw<ves_icall_System_Runtime_InteropServices_Marshal_DestroyStructure>::call(ptr, rtype);
}
