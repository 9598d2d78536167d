// Custom attribute values as managed objects. Kinds that come from a declared type (a
// constructor parameter, a field or a property, or the element type of such an array) and that
// the blob format cannot carry are fatal, as they are for the runtime's own attribute code; a
// kind chosen by the blob's own bytes (an object tag, an array element tag) that cannot be
// decoded is a format error, so an untrusted blob never ends the process. Array counts are
// checked against the bytes left before any managed array is made.
#include "reflection/custom-attrs-managed-decode.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-reader.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/type-names.h"
#include "sgen/api/sgen-vorn-barriers.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/objects/string.h"

namespace {

using Reader = VornCattrReader;

// Joins the type's name and suffix into one string, so format must hold exactly one %s. Neither
// string is freed, because g_error does not return.
[[noreturn]] void fatal_type(const char *format, VornType *t, const char *suffix)
{
    char *name = vorn_type_get_name(t);
    char *full = vorneg_g_strconcat(name, suffix, nullptr);
    g_error(format, full);
}

// A raw copy of a primitive value of the given kind in a new 8-byte buffer.
bool read_raw(Reader *r, uint8_t kind, void **raw)
{
    // A size of zero means the kind is no fixed-size primitive; that is a format error here, like
    // a value that runs past the end.
    size_t size = cattr_primitive_size(kind);
    if (!size || !r->need(size))
        return r->fail();
    // The buffer is zeroed, so a two-byte value leaves the other six bytes zero. It passes to the
    // caller, which must free it or hand it to box_raw.
    void *buffer = vorneg_malloc0(8);
    memcpy(buffer, r->p, size);
    r->p += size;
    *raw = buffer;
    return true;
}

// Leaves *obj alone for a null string, so the caller must have cleared it first, as
// cattr_load_managed_value does.
bool read_string(Reader *r, VornObject **obj)
{
    const char *prefix, *data;
    uint32_t length;
    if (!r->string(&prefix, &data, &length))
        return false;
    // A null string is a valid value, not a failure; it differs from the empty string handled
    // next.
    if (!data)
        return true;
    if (length == 0) {
        *obj = *vorn_string_empty_handle();
        return true;
    }
    *obj = reinterpret_cast<VornObject *>(vorn_string_new_wtf8_len_checked(data, length, r->error));
    return is_ok(r->error);
}

// Decodes a type name into its reflection object. load_cattr_type moves r->p past the name itself.
// A declared Type value may be null, while one behind an object tag may not.
bool read_type_object(Reader *r, bool allow_null, VornObject **obj)
{
    uint32_t length = 0;
    VornType *type = load_cattr_type(r->image, allow_null, r->p, r->end, &r->p, r->error, &length);
    if (!is_ok(r->error))
        return false;
    // No type and no error means the blob held a null type: success, with *obj still null.
    if (!type)
        return true;
    *obj = vorn_type_get_object_checked(type, r->error);
    return is_ok(r->error);
}

// Takes over raw and frees it whether or not boxing worked, so a caller must not use or free it
// afterwards.
bool box_raw(Reader *r, VornClass *klass, void *raw, VornObject **obj)
{
    *obj = vorn_value_box_checked(klass, raw, r->error);
    vorneg_g_free(raw);
    return is_ok(r->error);
}

// A type with nothing but its kind set is enough for the primitive kinds, and read_object calls
// this only for tags from BOOLEAN to R8.
VornClass *class_of_kind(uint8_t kind)
{
    VornType t{};
    t.type = kind;
    return vorn_class_from_vorn_type_internal(&t);
}

// The kind an array element is read as: an enum's underlying kind, else the element's own.
// Unsupported element types are fatal when declared and format errors when the blob chose them.
bool element_kind(Reader *r, VornType *etype, bool declared, uint8_t *kind)
{
    *kind = etype->type;
    if (etype->type == VORN_TYPE_VALUETYPE || etype->type == VORN_TYPE_GENERICINST) {
        // A generic instance keeps its definition in container_class, a plain value type its class
        // in klass; the enum test needs the right one of the two.
        bool ginst = etype->type == VORN_TYPE_GENERICINST;
        VornClass *def = ginst ? etype->data.generic_class->container_class : etype->data.klass;
        if (!m_class_is_enumtype(def)) {
            if (!declared)
                return r->fail();
            if (ginst)
                fatal_type("Unhandled type of generic instance in load_cattr_value: %s", etype, "[]");
            g_error("Type 0x%02x not handled in custom attr array decoding", etype->type);
        }
        *kind = cattr_encoding_kind(etype);
    }
    // By now an enum has been replaced by its underlying kind, so an enum over a 32-bit integer
    // passes through the BOOLEAN to R8 range.
    bool supported = (*kind >= VORN_TYPE_BOOLEAN && *kind <= VORN_TYPE_R8) || *kind == VORN_TYPE_STRING ||
                     *kind == VORN_TYPE_CLASS || *kind == VORN_TYPE_OBJECT || *kind == VORN_TYPE_SZARRAY;
    if (supported)
        return true;
    if (!declared)
        return r->fail();
    g_error("Type 0x%02x not handled in custom attr array decoding", *kind);
}

// Makes no bounds check of its own: read_array has already proved that count * size bytes are
// left. A plain memcpy will do, since primitive elements hold no references and need no write
// barrier.
bool read_primitive_elements(Reader *r, VornArray *array, uint32_t count, size_t size)
{
    for (uint32_t i = 0; i < count; ++i) {
        memcpy(vorn_array_addr_with_size(array, static_cast<int>(size), i), r->p, size);
        r->p += size;
    }
    return true;
}

// Reads strings, types, objects and nested arrays one at a time through cattr_load_managed_value,
// which can come back to read_array. On failure the array stays partly filled, and the callers
// drop it.
bool read_object_elements(Reader *r, VornArray *array, uint32_t count, VornType *etype)
{
    VornCattrHandleFrame frame;
    for (uint32_t i = 0; i < count; ++i) {
        void *raw = nullptr;
        VornObject *element = nullptr;
        if (!cattr_load_managed_value(r, etype, &raw, &element))
            return false;
        vorneg_g_free(raw);
        // Decoding an element allocates, so each one is held by a handle of this frame as well as
        // by the array slot it is stored in.
        vorn_handle_new(element, nullptr);
        vorn_gc_wbarrier_set_arrayref_internal(
            array, vorn_array_addr_with_size(array, static_cast<int>(sizeof(VornObject *)), i), element);
    }
    return true;
}

bool read_array(Reader *r, VornClass *eclass, bool declared, VornObject **obj)
{
    uint32_t count;
    if (!r->u32(&count))
        return false;
    // This count marks a null array, which leaves *obj null and succeeds; a count of 0 goes on and
    // makes an empty array.
    if (count == 0xFFFFFFFFu)
        return true;
    VornType *etype = m_class_get_byval_arg(eclass);
    uint8_t kind;
    if (!element_kind(r, etype, declared, &kind))
        return false;
    // Sizes the count check below and picks the element reader. With 39 bytes left, ten 4-byte
    // elements are refused because 39 / 4 is 9; dividing avoids the overflow that count * size
    // could have.
    size_t size = cattr_primitive_size(kind);
    // Every element takes at least one byte, a primitive exactly its size.
    if (count > r->left() / (size ? size : 1))
        return r->fail();
    // Elements may themselves be objects or arrays, so each level asks enter first and gives it
    // back with leave once its elements are read, even if they failed.
    if (!r->enter())
        return false;
    VornArray *array = vorn_array_new_checked(eclass, count, r->error);
    if (!array)
        return false;
    *obj = reinterpret_cast<VornObject *>(array);
    // The new array must stay rooted while its elements are decoded, since that allocates more
    // objects.
    VornCattrHandleFrame frame;
    vorn_handle_new(*obj, nullptr);
    bool ok = size ? read_primitive_elements(r, array, count, size) : read_object_elements(r, array, count, etype);
    r->leave();
    return ok;
}

// When the blob's tag is kept in storage itself and its kind is CLASS, the elements are
// System.Type, in line with cattr_load_managed_value, which reads a CLASS value as a type name.
VornClass *array_element_class(const VornType &storage, VornType *element)
{
    if (element == &storage && storage.type == VORN_TYPE_CLASS)
        return vorn_defaults.systemtype_class;
    return vorn_class_from_vorn_type_internal(element);
}

// An object value starts with a tag byte naming what follows. Strings, arrays and types have their
// own readers; enums and primitives are read raw and then boxed.
bool read_object(Reader *r, VornObject **obj)
{
    uint8_t tag;
    if (!r->u8(&tag))
        return false;
    if (tag == VORN_TYPE_STRING)
        return read_string(r, obj);
    // The element type follows the tag and was chosen by the blob, so read_array gets declared as
    // false and an unsupported type becomes a format error instead of ending the process.
    if (tag == VORN_TYPE_SZARRAY) {
        VornType storage;
        VornType *element;
        if (!cattr_element_type_from_tag(r, &storage, &element))
            return false;
        return read_array(r, array_element_class(storage, element), false, obj);
    }
    if (tag == VORN_CATTR_TYPE_SYSTEM_TYPE)
        return read_type_object(r, false, obj);
    VornClass *klass = nullptr;
    // The enum's type name comes before its value, so the class must be resolved first to know how
    // many bytes the value takes.
    if (tag == VORN_CATTR_ENUM) {
        klass = load_cattr_boxed_enum_type(r->image, r->p, r->end, &r->p, r->error);
        if (!klass)
            return false;
    } else if (tag >= VORN_TYPE_BOOLEAN && tag <= VORN_TYPE_R8) {
        klass = class_of_kind(tag);
    } else {
        return r->fail();
    }
    void *raw = nullptr;
    // An enum is read by its underlying kind but boxed below as klass, so the object keeps its
    // enum type.
    if (!read_raw(r, cattr_encoding_kind(m_class_get_byval_arg(klass)), &raw))
        return false;
    return box_raw(r, klass, raw, obj);
}

// The boxed form of a decoded value.
VornObject *boxed_value(Reader *r, VornType *t)
{
    // A null result may be a decoded null or a failure, so callers must test r->error rather than
    // the pointer.
    void *raw = nullptr;
    VornObject *obj = nullptr;
    if (!cattr_load_managed_value(r, t, &raw, &obj))
        return nullptr;
    // Raw is set only for primitives and enums; strings, types and arrays are objects already and
    // need no box.
    if (raw && !box_raw(r, vorn_class_from_vorn_type_internal(t), raw, &obj))
        return nullptr;
    return obj;
}

// Stores through the write barrier so that the collector learns of the new reference; a bare
// pointer store could hide it.
void store_element(VornArray *array, uint32_t index, VornObject *value)
{
    vorn_gc_wbarrier_set_arrayref_internal(
        array, vorn_array_addr_with_size(array, static_cast<int>(sizeof(VornObject *)), index), value);
}

// Slot i of named and info[i] describe the same argument, an index match that wrap_named_arguments
// depends on.
bool read_named_values(Reader *r, VornClass *klass, VornArray *named, VornDecodedNamedArgInfo *info,
                       uint16_t count)
{
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t named_kind;
        char *name;
        if (!cattr_read_named_header(r, &named_kind, &name))
            return false;
        // Another kind carries no value that could be read: its name is dropped.
        if (named_kind != VORN_CATTR_NAMED_FIELD && named_kind != VORN_CATTR_NAMED_PROPERTY) {
            vorneg_g_free(name);
            // The slot of a dropped argument keeps its null value and its zeroed info entry, so
            // later indexes still line up.
            continue;
        }
        VornCattrMemberLookup found = cattr_find_named_member(klass, named_kind, name, &info[i], r->error);
        vorneg_g_free(name);
        if (found != VORN_CATTR_MEMBER_FOUND)
            return r->fail();
        // The member's declared type, filled in by the lookup, decides how the value's bytes are
        // read, so the lookup has to come first.
        VornObject *value = boxed_value(r, info[i].type);
        if (!is_ok(r->error))
            return false;
        store_element(named, i, value);
    }
    return true;
}

// A class of System.Reflection in the core library and its two-parameter constructor, looked up
// once; a race stores the same values.
struct ArgumentStruct {
    const char *name;
    // Valid only once ctor is seen to be set.
    VornClass *klass;
    VornMethod *ctor;
};

ArgumentStruct typed_argument{"CustomAttributeTypedArgument", nullptr, nullptr};
ArgumentStruct named_argument{"CustomAttributeNamedArgument", nullptr, nullptr};

// ctor doubles as the "ready" flag: an acquire load that finds it set also guarantees that klass
// can be read.
ArgumentStruct *argument_struct(ArgumentStruct *s)
{
    if (__atomic_load_n(&s->ctor, __ATOMIC_ACQUIRE))
        return s;
    VornClass *klass = vorn_class_load_from_name(vorn_get_corlib(), "System.Reflection", s->name);
    VornError error;
    error_init(&error);
    // The local error is never passed on, because a missing class or constructor is fatal just
    // below.
    VornMethod *ctor = klass ? vorn_class_get_method_from_name_checked(klass, ".ctor", 2, 0, &error) : nullptr;
    if (!ctor)
        g_error("Could not find the constructor of System.Reflection.%s", s->name);
    // klass must be stored before ctor. In the other order a thread could see ctor set and go on
    // to use a null klass.
    __atomic_store_n(&s->klass, klass, __ATOMIC_RELEASE);
    __atomic_store_n(&s->ctor, ctor, __ATOMIC_RELEASE);
    return s;
}

// A boxed argument structure built with its two-parameter constructor.
VornObject *new_argument(ArgumentStruct *s, VornObject *first, VornObject *value, VornError *error)
{
    s = argument_struct(s);
    VornCattrHandleFrame frame;
    VornObject **boxed = vorn_handle_new(vorn_object_new_checked(s->klass, error), nullptr);
    if (!is_ok(error))
        return nullptr;
    // Both parameters are references, so the object pointers are passed as they are; a null value
    // stays a null argument.
    void *params[2] = {first, value};
    // The structure's constructor takes the address of the value as this: the box's data, kept
    // in place by a pinning GC handle while the constructor runs.
    VornGCHandle pin = vorn_gchandle_new_internal(*boxed, true);
    VornObject *self = static_cast<VornObject *>(vorn_object_unbox_internal(*boxed));
    vorn_runtime_try_invoke_handle(s->ctor, &self, params, error);
    // The pin is dropped whether or not the constructor threw; the handle still keeps the box
    // alive until the return.
    vorn_gchandle_free_internal(pin);
    return is_ok(error) ? *boxed : nullptr;
}

// There is no bounds check, so index must be below the array's length. Reading a reference needs
// no barrier.
VornObject *array_get(VornArray *array, uint32_t index)
{
    return *reinterpret_cast<VornObject **>(
        vorn_array_addr_with_size(array, static_cast<int>(sizeof(VornObject *)), index));
}

// Replaces each decoded value in place by a typed argument made of its type and the value. A
// failure midway leaves a mix of both, so the caller must then discard the array.
bool wrap_typed_arguments(VornArray *typed, VornMethodSignature *sig, VornError *error)
{
    for (uint32_t i = 0; i < sig->param_count; ++i) {
        VornObject *value = array_get(typed, i);
        VornType *type = sig->params[i];
        // A parameter declared as object reports the type of what it actually holds: a boxed Int32
        // gives Int32, while a null keeps object.
        if (type->type == VORN_TYPE_OBJECT && value)
            type = m_class_get_byval_arg(vorn_object_get_class(value));
        VornObject *type_object = vorn_type_get_object_checked(type, error);
        if (!is_ok(error))
            return false;
        VornObject *argument = new_argument(&typed_argument, type_object, value, error);
        if (!is_ok(error))
            return false;
        store_element(typed, i, argument);
    }
    return true;
}

// Answers null without setting an error when neither member is set, as for an argument that
// read_named_values dropped.
VornObject *member_object(VornClass *klass, const VornDecodedNamedArgInfo &info, VornError *error)
{
    if (info.prop)
        return vorn_property_get_object_checked(klass, info.prop, error);
    if (info.field)
        return vorn_field_get_object_checked(klass, info.field, error);
    return nullptr;
}

// Does for named arguments what wrap_typed_arguments does for constructor ones, pairing each value
// with its property or field. info must have at least as many entries as named has elements.
bool wrap_named_arguments(VornArray *named, VornClass *klass, const VornDecodedNamedArgInfo *info, VornError *error)
{
    uint32_t count = static_cast<uint32_t>(vorn_array_length_internal(named));
    for (uint32_t i = 0; i < count; ++i) {
        VornObject *member = member_object(klass, info[i], error);
        if (!is_ok(error))
            return false;
        VornObject *argument = new_argument(&named_argument, member, array_get(named, i), error);
        if (!is_ok(error))
            return false;
        store_element(named, i, argument);
    }
    return true;
}

} // namespace

// Gives its result in one of two places: primitives and enums in *raw, a buffer the caller must
// free, and everything else in *obj. Both null with a true result means a null value.
bool cattr_load_managed_value(VornCattrReader *r, VornType *t, void **raw, VornObject **obj)
{
    *raw = nullptr;
    *obj = nullptr;
    switch (t->type) {
    case VORN_TYPE_GENERICINST:
        // Enums are the only generic instances a blob can carry; t is a declared type or an
        // already checked element type, so another one is fatal.
        if (!m_class_is_enumtype(t->data.generic_class->container_class))
            fatal_type("Unhandled type of generic instance in load_cattr_value: %s", t, "");
        return read_raw(r, cattr_encoding_kind(t), raw);
    case VORN_TYPE_VALUETYPE: {
        uint8_t kind = cattr_encoding_kind(t);
        // Kind 0 means the value type has no encoding as a primitive, so its size in the blob is
        // unknown.
        if (!kind)
            fatal_type("generic valutype %s not handled in custom attr value decoding", t, "");
        return read_raw(r, kind, raw);
    }
    case VORN_TYPE_STRING:
        return read_string(r, obj);
    // A CLASS value is read as a type name, and here the name may be null.
    case VORN_TYPE_CLASS:
        return read_type_object(r, true, obj);
    case VORN_TYPE_OBJECT: {
        // An object can hold an array of objects and so on, so every object value counts as a
        // level of nesting.
        if (!r->enter())
            return false;
        bool ok = read_object(r, obj);
        r->leave();
        return ok;
    }
    case VORN_TYPE_SZARRAY:
        return read_array(r, t->data.klass, true, obj);
    default:
        if (cattr_primitive_size(t->type))
            return read_raw(r, t->type, raw);
        g_error("Type 0x%02x not handled in custom attr value decoding", t->type);
    }
}

// A null return is either a failure or a value handed over through out_obj, so callers must look
// at error. A non-null return is a raw buffer they must free. *end is set in both cases, to where
// reading stopped.
void *load_cattr_value(VornImage *image, VornType *t, VornObject **out_obj, const char *p, const char *boundp,
                       const char **end, VornError *error)
{
    g_assert(boundp);
    if (out_obj)
        *out_obj = nullptr;
    Reader r{image, p, boundp, error, 0};
    void *raw = nullptr;
    VornObject *obj = nullptr;
    bool ok = cattr_load_managed_value(&r, t, &raw, &obj);
    *end = r.p;
    if (!ok)
        return nullptr;
    if (out_obj)
        *out_obj = obj;
    return raw;
}

// Like load_cattr_value, but primitives and enums come back boxed, so the caller has no raw buffer
// to free.
VornObject *load_cattr_value_boxed(VornImage *image, VornType *t, const char *p, const char *boundp,
                                   const char **end, VornError *error)
{
    g_assert(boundp);
    Reader r{image, p, boundp, error, 0};
    VornObject *obj = boxed_value(&r, t);
    *end = r.p;
    return obj;
}

// Decodes a whole blob in its fixed order: prolog, constructor arguments, named count, named
// arguments. The arrays are handed out before they are filled, so after an error they may be
// incomplete and must not be used.
void vorn_reflection_create_custom_attr_data_args(VornImage *image, VornMethod *method, const uint8_t *data,
                                                  uint32_t len, VornArray **typed_args, VornArray **named_args,
                                                  VornDecodedNamedArgInfo **named_arg_info, VornError *error)
{
    g_assert(typed_args && named_args && named_arg_info);
    *typed_args = nullptr;
    *named_args = nullptr;
    *named_arg_info = nullptr;
    error_init(error);
    VornClass *klass = method->klass;
    if (!vorn_class_init_checked(klass, error))
        return;
    // A blob that is too short or has another prolog sets no error and leaves all three results
    // null, so callers must test the arrays too.
    if (len < 2 || data[0] != VORN_CATTR_PROLOG_0 || data[1] != VORN_CATTR_PROLOG_1)
        return;
    VornMethodSignature *sig = vorn_method_signature_checked_slow(method, error);
    if (!sig)
        return;
    const char *start = reinterpret_cast<const char *>(data);
    Reader r{image, start + 2, start + len, error, 0};
    VornCattrHandleFrame frame;
    VornArray *typed = vorn_array_new_checked(vorn_defaults.object_class, sig->param_count, error);
    if (!typed)
        return;
    *typed_args = typed;
    vorn_handle_new(reinterpret_cast<VornObject *>(typed), nullptr);
    // Constructor arguments carry no count or tags of their own; the signature alone tells how
    // many there are and how to read each one.
    for (uint32_t i = 0; i < sig->param_count; ++i) {
        VornObject *value = boxed_value(&r, sig->params[i]);
        if (!is_ok(error))
            return;
        store_element(typed, i, value);
    }
    uint16_t count;
    if (!cattr_read_named_count(&r, &count))
        return;
    VornArray *named = vorn_array_new_checked(vorn_defaults.object_class, count, error);
    if (!named)
        return;
    *named_args = named;
    vorn_handle_new(reinterpret_cast<VornObject *>(named), nullptr);
    // At least one entry is allocated, so a blob without named arguments still gives a non-null
    // info on success.
    VornDecodedNamedArgInfo *info = g_new0(VornDecodedNamedArgInfo, count ? count : 1);
    if (!read_named_values(&r, klass, named, info, count)) {
        // *named_arg_info is still null here, so the caller cannot free the entries a second time.
        vorneg_g_free(info);
        return;
    }
    *named_arg_info = info;
}

// Decodes the blob, then wraps the plain values into the reflection argument structures. Empty
// data gives two null arrays and no error.
void ves_icall_System_Reflection_RuntimeCustomAttributeData_ResolveArgumentsInternal(
    VornObject **ctor, VornObject **assembly, const char *data, uint32_t len, VornArray **ctor_args,
    VornArray **named_args, VornError *error)
{
    error_init(error);
    *ctor_args = nullptr;
    *named_args = nullptr;
    if (len == 0)
        return;
    // The assembly's image is the one that type names in the blob are resolved against.
    VornImage *image = vorn_reflection_assembly_get_assembly(assembly)->image;
    VornMethod *method = vorn_reflection_method_get_method(ctor);
    if (!vorn_class_init_checked(method->klass, error))
        return;
    VornArray *typed = nullptr, *named = nullptr;
    VornDecodedNamedArgInfo *info = nullptr;
    vorn_reflection_create_custom_attr_data_args(image, method, reinterpret_cast<const uint8_t *>(data), len, &typed,
                                                 &named, &info, error);
    // Checking error alone is not enough, since a bad prolog leaves both arrays null without
    // setting one.
    if (is_ok(error) && typed && named) {
        VornCattrHandleFrame frame;
        // The decoder's own handle frame has ended, so both arrays are rooted again before the
        // wrapping allocates.
        vorn_handle_new(reinterpret_cast<VornObject *>(typed), nullptr);
        vorn_handle_new(reinterpret_cast<VornObject *>(named), nullptr);
        VornMethodSignature *sig = vorn_method_signature_checked_slow(method, error);
        // The results are set only when both arrays are fully wrapped, so the caller never
        // receives unwrapped values.
        if (sig && wrap_typed_arguments(typed, sig, error) && wrap_named_arguments(named, method->klass, info, error)) {
            *ctor_args = typed;
            *named_args = named;
        }
    }
    // Reached with info null when decoding failed, which the free accepts; the early returns above
    // come before info is filled.
    vorneg_g_free(info);
}
