// Native heap, BSTR, last-error, native-array and structure-release helpers of marshalling
// bodies, and the Marshal internal calls over the same state (last error, native layouts and
// the structure-copy wrappers, which run through runtime invoke): one
// file, so a binary that starts marshalling links the internal calls the static table names.
// A BSTR block is rounded up to 16 bytes and zeroed; the 32-bit length in bytes sits at byte 4
// and the text starts at byte 8, which is the pointer handed out.
#include "marshal/helpers/marshal-helpers.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "eglib/gmem.h"
#include "eglib/gutf8.h"
#include "icall/registry/icall-wrappers.h"
#include "metadata/image/metadata-flags.h"
#include "reflection/reflection-objects.h"
#include "marshal/helpers/marshal-interop-icalls.h"
#include "marshal/core/marshal-layouts.h"
#include "marshal/core/marshal-services.h"
#include "marshal/ilgen/native-layout.h"
#include "marshal/wrappers/structure-wrappers.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/type-names.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/runtime-invoke.h"

namespace {

// Gives marshalling bodies their native memory and carries out the structure calls of the Marshal
// class. Each structure call comes in through a _raw entry point, checks its arguments in a fixed
// order (nulls first, then the class) and leaves at the first failure with the error record set.
// Releasing a native structure alternates between delete_old, which walks the fields of a class,
// and delete_field, which frees one field or goes down into a nested structure. Copying is handed
// to wrapper methods obtained per class. The last error is kept per thread. A BSTR pointer lies
// inside its block, so it must be released through vorn_free_bstr and not through plain free.
constexpr size_t kBstrHeader = 8;
// Offset from the start of the block, not from the text pointer; the four bytes before it stay
// zero.
constexpr size_t kBstrLengthAt = 4;
// Structures nest only as deep as their classes do; this bounds a malformed image.
constexpr int kMaxStructDepth = 64;

// Kept apart from errno, so later C library calls on the thread do not disturb the value that
// managed code reads back.
thread_local int last_error;

// Declared ahead because delete_field and delete_old call each other for nested structures.
void delete_old(VornClass *klass, char *ptr, int depth);

// Releases what one field of the native copy at ptr owns. The native form is worked out from the
// field's type, its marshalling descriptor and the character set of the declaring class, so it
// must match the form chosen when the copy was made. The pointer in the field is not cleared
// afterwards, so the memory has to be overwritten or dropped before anything reads it again.
void delete_field(VornClass *klass, const VornMarshalField &f, char *ptr, int depth)
{
    VornType *ftype = f.field->type;
    int32_t conv = VORN_MARSHAL_CONV_NONE;
    VornError error;
    error_init(&error);
    vorn_type_to_unmanaged_checked(ftype, f.mspec, klass->unicode, &conv, &error);
    bool ok = is_ok(&error);
    vorn_error_cleanup(&error);
    // A field whose native form cannot be determined is left alone, since nothing tells which
    // deallocator its content would need; the error is dropped and the other fields are still
    // released.
    if (!ok)
        return;
    char *cpos = ptr + f.offset;
    switch (conv) {
    case VORN_MARSHAL_CONV_STR_BSTR:
    case VORN_MARSHAL_CONV_STR_ANSIBSTR:
    case VORN_MARSHAL_CONV_STR_TBSTR:
        // These three forms point eight bytes into their block, so they need the BSTR release,
        // which steps back to the start.
        vorn_free_bstr(*reinterpret_cast<void **>(cpos));
        break;
    case VORN_MARSHAL_CONV_STR_LPSTR:
    case VORN_MARSHAL_CONV_STR_LPTSTR:
    case VORN_MARSHAL_CONV_STR_UTF8STR:
        vorneg_g_free(*reinterpret_cast<void **>(cpos));
        break;
    case VORN_MARSHAL_CONV_NONE:
        // A structure held by value lies inside the parent's memory, so its fields are released in
        // place at cpos and the nested block itself is not freed. A byref field is skipped because
        // it is only a pointer.
        if (!ftype->byref && vorn_type_is_struct(ftype))
            delete_old(vorn_class_from_vorn_type(ftype), cpos, depth + 1);
        break;
    default:
        break;
    }
}

// Depth starts at 0 and grows by one for each nested structure, so levels 0 to 64 are processed
// and level 65 returns without touching memory.
void delete_old(VornClass *klass, char *ptr, int depth)
{
    if (!ptr || depth > kMaxStructDepth)
        return;
    VornMarshalType *info = vorn_marshal_load_type_info(klass);
    // A blittable class has the same bytes in managed and native form and so owns no separate
    // native blocks; walking its fields would find nothing to free.
    if (info->native_size == 0 || klass->blittable)
        return;
    for (uint32_t i = 0; i < info->num_fields; i++)
        delete_field(klass, info->fields[i], ptr, depth);
}

}  // namespace

// The caller owns the block and releases it with vorn_marshal_free.
void *ves_icall_marshal_alloc(size_t size)
{
    // malloc(0) may return null, which the next test would take for a failed allocation, so an
    // empty request asks for 4 bytes.
    void *block = malloc(size ? size : 4);
    if (!block) {
        VornError error;
        error_init(&error);
        vorn_error_set_out_of_memory(&error, "Could not allocate %zu bytes", size);
        vorn_marshal_raise_pending(&error);
    }
    return block;
}

void vorn_marshal_free(void *ptr) { free(ptr); }

// Null elements are harmless because free ignores them, and a count of zero or less frees nothing.
// The array that holds the pointers stays with the caller.
void vorn_marshal_free_array(void **ptr, int count)
{
    if (!ptr)
        return;
    for (int i = 0; i < count; i++)
        free(ptr[i]);
}

void *vorn_marshal_alloc_bstr(size_t bytes)
{
    // The length prefix has 32 bits, so a larger size could not be recorded; the limit also keeps
    // the sum below from wrapping with a 64-bit size_t.
    if (bytes > UINT32_MAX)
        return nullptr;
    // Header, text and a two-byte terminator, rounded up to a multiple of 16. For 10 bytes of text
    // the sum is 8 + 10 + 2 + 15 = 35, which masks down to 32; for 6 bytes it is 31, which gives
    // 16.
    size_t total = (kBstrHeader + bytes + 2 + 15) & ~static_cast<size_t>(15);
    // calloc supplies the zero terminator, so callers copy just the text.
    auto *block = static_cast<char *>(calloc(1, total));
    if (!block)
        return nullptr;
    // The prefix counts the bytes of the text without the terminator.
    uint32_t length = static_cast<uint32_t>(bytes);
    memcpy(block + kBstrLengthAt, &length, sizeof length);
    return block + kBstrHeader;
}

void vorn_free_bstr(void *bstr)
{
    if (bstr)
        free(static_cast<char *>(bstr) - kBstrHeader);
}

// Must run straight after the native call, because any C library call in between may change errno.
void vorn_marshal_set_last_error(void) { last_error = errno; }
void vorn_marshal_set_last_error_windows(int) {}
// Resets errno and not the stored value, so a call that succeeds without touching errno is
// recorded as 0 while the previous result stays readable until then.
void vorn_marshal_clear_last_error(void) { errno = 0; }
int ves_icall_System_Runtime_InteropServices_Marshal_GetLastPInvokeError(void) { return last_error; }
void ves_icall_System_Runtime_InteropServices_Marshal_SetLastPInvokeError(int error) { last_error = error; }

// Native code works directly on the managed elements, so its writes show up in the array without a
// copy back. The address holds only while the array stays alive and in place.
void *vorn_array_to_lparray(VornArray *array)
{
    return array ? reinterpret_cast<char *>(array) + VORN_LAYOUT_ARRAY_DATA : nullptr;
}

void vorn_free_lparray(VornArray *, void *) {}

void vorn_struct_delete_old(VornClass *klass, char *ptr) { delete_old(klass, ptr, 0); }

namespace {

// Marshal internal calls over native layouts. A type argument is a RuntimeType object (its
// first field is the VornType); a null object, a class without sequential or explicit layout
// and a field the layout does not hold are argument errors, never a crash.

constexpr const char *kLayoutMessage = "The specified structure must be blittable or have layout information.";

// Reference arguments arrive as handles, so there are two nulls to rule out: the handle itself and
// the object it refers to. Both give a null type.
VornType *type_of(VornObject **rtype)
{
    return rtype && *rtype ? reinterpret_cast<VornReflectionType *>(*rtype)->type : nullptr;
}

// Automatic layout is the zero value of this mask, so any non-zero result means sequential or
// explicit.
bool has_layout(VornClass *klass) { return (vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_LAYOUT_MASK) != 0; }

// ArgumentException for param whose message names the class.
void set_argument_named(VornError *error, const char *param, const char *format, VornClass *klass)
{
    char *name = vorn_type_get_full_name(klass);
    vorn_error_set_argument_format(error, param, format, name);
    vorneg_g_free(name);
}

// The native offset of the field named name in klass's own layout; false when it holds none.
bool layout_offset(VornClass *klass, const char *name, intptr_t *offset)
{
    VornMarshalType *info = vorn_marshal_load_type_info(klass);
    for (uint32_t i = 0; i < info->num_fields; i++) {
        // The offset is written only on a match, so the caller's initial value survives a miss.
        if (strcmp(info->fields[i].field->name, name) == 0) {
            *offset = info->fields[i].offset;
            return true;
        }
    }
    return false;
}

// The result is a heap string that the caller frees with vorneg_g_free. OffsetOf treats a null
// result as a field that was not found.
char *string_utf8(VornObject *s)
{
    auto *str = reinterpret_cast<VornString *>(s);
    return vorneg_g_utf16_to_utf8(reinterpret_cast<const char16_t *>(str->chars), str->length, nullptr, nullptr,
                                  nullptr);
}

}  // namespace

// On failure the result is 0 and the error record carries the reason.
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
    // Void and pointer types are answered from the type itself, before the layout test, which
    // looks at class flags alone. Any pointer takes 8 bytes, whatever it points to.
    if (type->type == VORN_TYPE_VOID)
        return 1;
    if (type->type == VORN_TYPE_PTR || type->type == VORN_TYPE_FNPTR)
        return 8;
    if (!has_layout(klass)) {
        set_argument_named(error, "t", "Type %s cannot be marshaled as an unmanaged structure.", klass);
        return 0;
    }
    // The size query also reports an alignment, which is not needed here.
    uint32_t align = 0;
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
    // Each class's layout lists its own fields, so the search climbs to the parents. It starts at
    // the class asked for, which lets a derived field win over a base field of the same name.
    for (VornClass *k = klass; name && k && !found; k = m_class_get_parent(k))
        found = layout_offset(k, name, &offset);
    vorneg_g_free(name);
    // The message names the class that was asked for, not the last parent searched.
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
    // Releases what the fields own; the block at ptr itself still belongs to the caller.
    vorn_struct_delete_old(klass, static_cast<char *>(ptr));
}

namespace {

// Runs a structure-copy wrapper; an exception it throws becomes the error.
void invoke_copy_wrapper(VornMethod *wrapper, void **params, VornError *error)
{
    vorn_runtime_try_invoke_handle(wrapper, nullptr, params, error);
}

}  // namespace

// Inside this function delete_old is the flag parameter, which hides the function of that name.
// The flag is passed on, so any release of the old content is left to the wrapper.
void ves_icall_System_Runtime_InteropServices_Marshal_StructureToPtr(VornObject **structure, void *ptr,
                                                                     bool delete_old, VornError *error)
{
    if (!structure || !*structure) {
        vorn_error_set_argument_null(error, "structure", "%s", "");
        return;
    }
    if (!ptr) {
        vorn_error_set_argument_null(error, "ptr", "%s", "");
        return;
    }
    VornClass *klass = (*structure)->vtable->klass;
    if (!has_layout(klass)) {
        vorn_error_set_argument(error, "structure", kLayoutMessage);
        return;
    }
    if (klass->class_kind == VORN_CLASS_GINST) {
        vorn_error_set_argument(error, "structure", "The specified object must not be an instance of a generic type.");
        return;
    }
    // Runtime invoke takes an object reference as it is and a plain value by its address, hence
    // the ampersands on ptr and the flag. The order is that of the wrapper's parameters.
    void *params[] = {*structure, &ptr, &delete_old};
    invoke_copy_wrapper(vorn_marshal_get_struct_to_ptr(klass), params, error);
}

void ves_icall_System_Runtime_InteropServices_Marshal_PtrToStructureInternal(void *ptr, VornObject **structure,
                                                                             bool allow_value_classes,
                                                                             VornError *error)
{
    // Managed callers check both; a null from any other caller is refused, never dereferenced.
    if (!ptr) {
        vorn_error_set_argument_null(error, "ptr", "%s", "");
        return;
    }
    if (!structure || !*structure) {
        vorn_error_set_argument_null(error, "structure", "%s", "");
        return;
    }
    VornClass *klass = (*structure)->vtable->klass;
    // Tested before the layout, so a boxed value type gets this message even when it has no layout
    // either.
    if (!allow_value_classes && m_class_is_valuetype(klass)) {
        vorn_error_set_argument(error, "structure", "The structure must not be a value class.");
        return;
    }
    if (!has_layout(klass)) {
        vorn_error_set_argument(error, "structure", kLayoutMessage);
        return;
    }
    // The order is the reverse of StructureToPtr: source pointer first, then the object to fill.
    void *params[] = {&ptr, *structure};
    invoke_copy_wrapper(vorn_marshal_get_ptr_to_struct(klass), params, error);
}

// This and the wrappers below take no error parameter; VornIcallRaw supplies the record, calls the
// body and deals with a failure.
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

void ves_icall_System_Runtime_InteropServices_Marshal_StructureToPtr_raw(VornObject **structure, void *ptr,
                                                                         bool delete_old)
{
    VornIcallRaw<ves_icall_System_Runtime_InteropServices_Marshal_StructureToPtr>::call(structure, ptr, delete_old);
}

void ves_icall_System_Runtime_InteropServices_Marshal_PtrToStructureInternal_raw(void *ptr, VornObject **structure,
                                                                                 bool allow_value_classes)
{
    VornIcallRaw<ves_icall_System_Runtime_InteropServices_Marshal_PtrToStructureInternal>::call(ptr, structure,
                                                                                                allow_value_classes);
}
