// Custom-attribute blobs (see emit-cattr-blob.h). The buffer grows by the rules below before each
// value, string and named argument; put() checks every write again, so a wrong estimate only
// costs a reallocation. Numbers are copied in memory order, which is little-endian here.
#include "icall/emit/emit-cattr-blob.h"

#include <cstring>

#include "eglib/glib.h"
#include "icall/emit/emit-layouts.h"
#include "icall/emit/emit-signatures.h"
#include "icall/registry/icall-wrappers.h"
#include "metadata/assembly/assembly.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/relations/assignability.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/type-names.h"
#include "reflection/reflection-objects.h"
#include "vm/objects/object-public.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"
#include "vm/tables/handle-stack.h"
#include "icall/emit/emit-type-builder.h"

namespace {

// Serialises one custom attribute. vorn_reflection_get_custom_attrs_blob_checked finds the
// constructor's signature, encode_blob writes the prolog, the constructor arguments and the named
// arguments in that order, and the finished bytes are copied into a managed array.
// encode_cattr_value is the centre: it dispatches on the declared type and is entered again by
// put_array for elements and by put_boxed once the actual class is known. The steps share one
// VornCattrBuffer, appended to at pos, and one VornError. A false or null result travels straight
// up, and the partly filled buffer is then dropped.
constexpr uint8_t NAMED_FIELD = 0x53;
constexpr uint8_t NAMED_PROPERTY = 0x54;
// The next three codes state a Type, an object-typed member and an enum in the blob;
// put_field_or_prop_type writes other types by their own element type.
constexpr uint8_t ELEM_TYPE = 0x50;
constexpr uint8_t ELEM_BOXED = 0x51;
constexpr uint8_t ELEM_ENUM = 0x55;
// Stands where the length would be, so a null string stays distinct from an empty one, which has
// the length byte 0.
constexpr uint8_t NULL_STRING = 0xFF;
// Stands where the element count would be, so a null array stays distinct from an empty one, whose
// count is 0.
constexpr uint32_t NULL_ARRAY = 0xFFFFFFFFu;
constexpr uint32_t VALUE_SLACK = 10;
constexpr uint32_t NAMED_SLACK = 20;

// The bytes may move here, so a position must be kept across writes as an offset, as pos is, and
// not as a pointer into data.
void resize(VornCattrBuffer *buf, uint32_t size)
{
    buf->data = static_cast<uint8_t *>(vorneg_realloc(buf->data, size));
    buf->size = size;
}

void room_for_value(VornCattrBuffer *buf)
{
    // With pos 246 and size 256 the sum reaches 256, so the buffer doubles to 512 before the value
    // is written.
    if (buf->pos + VALUE_SLACK >= buf->size)
        resize(buf, buf->size * 2);
}

void room_for_text(VornCattrBuffer *buf, uint32_t n)
{
    // Adding n on top of the doubling makes one step enough for a long text: with size 256, pos
    // 100 and n 200, the new size is 712.
    if (buf->pos + n + VALUE_SLACK >= buf->size)
        resize(buf, n + buf->size * 2);
}

void put(VornCattrBuffer *buf, const void *bytes, uint32_t n)
{
    // Relies on pos never exceeding size, since the unsigned subtraction would otherwise wrap to a
    // huge number and skip the growth. The new size covers pos + n and adds the old size, so small
    // writes that follow do not reallocate again.
    if (n > buf->size - buf->pos)
        resize(buf, buf->pos + n + buf->size);
    memcpy(buf->data + buf->pos, bytes, n);
    buf->pos += n;
}

void put_byte(VornCattrBuffer *buf, uint8_t b) { put(buf, &b, 1); }

void put_u32(VornCattrBuffer *buf, uint32_t v) { put(buf, &v, 4); }

// Writes a length in the metadata's compressed form of one, two or four bytes, which is why four
// bytes of scratch space are enough. A length of 5 is the byte 05; 200 no longer fits in seven
// bits and becomes 80 C8.
void put_compressed(VornCattrBuffer *buf, uint32_t v)
{
    char bytes[4];
    char *end = nullptr;
    // The encoder moves end past the last byte it wrote, so the difference gives the encoded size.
    vorn_metadata_encode_value(v, bytes, &end);
    put(buf, bytes, static_cast<uint32_t>(end - bytes));
}

void put_text(VornCattrBuffer *buf, const char *text)
{
    // The length counts UTF-8 bytes, not characters, and the terminating zero is not written; a
    // reader depends on the prefix alone.
    uint32_t n = static_cast<uint32_t>(strlen(text));
    room_for_text(buf, n);
    put_compressed(buf, n);
    put(buf, text, n);
}

// The name by which an attribute blob names a type.
char *qualified_name(VornType *type)
{
    VornClass *klass = vorn_class_from_vorn_type_internal(type);
    if (!klass)
        return vorn_type_get_name_full(type, VORN_TYPE_NAME_FORMAT_REFLECTION);
    // The type's home decides the form of the name: only a type from an assembly that is not
    // dynamic gets the assembly-qualified form.
    VornAssembly *assembly = m_class_get_image(klass) ? m_class_get_image(klass)->assembly : nullptr;
    if (!assembly || assembly->dynamic) {
        // Generic definitions and instances need the full-name format here, while plain types use
        // the reflection format. The string belongs to the caller in each case.
        bool generic = vorn_class_is_gtd(klass) || vorn_class_is_ginst(klass);
        return vorn_type_get_name_full(type, generic ? VORN_TYPE_NAME_FORMAT_FULL_NAME : VORN_TYPE_NAME_FORMAT_REFLECTION);
    }
    return vorn_type_get_name_full(type, VORN_TYPE_NAME_FORMAT_ASSEMBLY_QUALIFIED);
}

void put_type_name(VornCattrBuffer *buf, VornType *type)
{
    char *name = qualified_name(type);
    put_text(buf, name);
    vorneg_g_free(name);
}

bool put_string(VornCattrBuffer *buf, VornObject *value, VornError *error)
{
    // Null must be handled first, because the class check below reads the object.
    if (!value) {
        put_byte(buf, NULL_STRING);
        return true;
    }
    if (vorn_object_get_class(value) != vorn_defaults.string_class) {
        vorn_error_set_argument(error, "constructorArgs", "An attribute argument of string type must be a string");
        return false;
    }
    // Conversion can fail on its own account; the error is then already set and nothing has been
    // written for this value.
    char *text = vorn_string_to_utf8_checked_internal(reinterpret_cast<VornString *>(value), error);
    if (!text)
        return false;
    put_text(buf, text);
    vorneg_g_free(text);
    return true;
}

// Accepts subclasses too, since a Type value is an instance of a class derived from System.Type.
// The value must not be null.
bool is_type_object(VornObject *value)
{
    return vorn_class_is_subclass_of(vorn_object_get_class(value), vorn_defaults.systemtype_class, false);
}

// The runtime type a System.Type value stands for.
VornType *type_of_type_object(VornObject *value, VornError *error)
{
    VornHandleFrame frame;
    return vorn_reflection_type_handle_vorn_type(vorn_handle_new(value, nullptr), error);
}

bool put_type_value(VornCattrBuffer *buf, VornObject *value, VornError *error)
{
    // A type is stored as a string holding its name, so a null Type takes the same single byte as
    // a null string.
    if (!value) {
        put_byte(buf, NULL_STRING);
        return true;
    }
    if (!is_type_object(value)) {
        vorn_error_set_argument(error, "constructorArgs", "An attribute argument of class type must be a Type");
        return false;
    }
    VornType *type = type_of_type_object(value, error);
    if (!type)
        return false;
    put_type_name(buf, type);
    return true;
}

// Writes the type code that precedes a named argument or a boxed value; constructor arguments have
// none, as the signature already gives their types. Enums are tested first because the blob must
// name them, and arrays recurse for their element: a string array gives 1D 0E, and an enum array
// gives 1D 55 followed by the enum's name.
void put_field_or_prop_type(VornCattrBuffer *buf, VornType *type)
{
    if (type->type == VORN_TYPE_VALUETYPE && vorn_class_is_enum(type->data.klass)) {
        put_byte(buf, ELEM_ENUM);
        put_type_name(buf, type);
    } else if (type->type == VORN_TYPE_CLASS) {
        put_byte(buf, ELEM_TYPE);
    } else if (type->type == VORN_TYPE_OBJECT) {
        put_byte(buf, ELEM_BOXED);
    } else {
        put_byte(buf, type->type);
        if (type->type == VORN_TYPE_SZARRAY)
            put_field_or_prop_type(buf, m_class_get_byval_arg(type->data.klass));
    }
}

bool put_array(VornCattrBuffer *buf, VornType *type, VornObject *value, VornError *error)
{
    if (!value) {
        put_u32(buf, NULL_ARRAY);
        return true;
    }
    VornClass *actual_class = vorn_object_get_class(value);
    // The object's own class is tested, not the declared type, because the casts and the element
    // access below assume a one-dimensional, zero-based array.
    if (m_class_get_byval_arg(actual_class)->type != VORN_TYPE_SZARRAY) {
        vorn_error_set_argument(error, "constructorArgs", "An attribute array argument must be a one-dimensional array");
        return false;
    }
    auto *array = reinterpret_cast<VornArray *>(value);
    VornClass *declared = type->type == VORN_TYPE_SZARRAY ? type->data.klass : vorn_defaults.object_class;
    VornClass *actual = m_class_get_element_class(actual_class);
    // For a value-type element the classes must be identical; an int array is refused where a long
    // array is declared, as its four-byte elements would be read eight at a time.
    if (m_class_is_valuetype(declared) && actual != declared) {
        // Elements are read with the declared class's size, so only its own arrays fit.
        vorn_error_set_argument(error, "constructorArgs", "An attribute array argument has another element type");
        return false;
    }
    uint32_t count = static_cast<uint32_t>(array->max_length);
    // The count is four bytes and not compressed: an int array holding 1 and 2 becomes 02 00 00
    // 00, 01 00 00 00, 02 00 00 00.
    put_u32(buf, count);
    bool boxed_from_values = declared == vorn_defaults.object_class && m_class_is_valuetype(actual);
    bool values = boxed_from_values || (m_class_is_valuetype(declared) && m_class_is_valuetype(actual));
    VornClass *read_as = boxed_from_values ? actual : declared;
    // Distance in bytes between elements stored inline; with four-byte ints, element 3 starts at
    // offset 12. It stays 0 when elements are read as object pointers, where it is not used.
    int32_t stride = values ? vorn_class_array_element_size(read_as) : 0;
    for (uint32_t i = 0; i < count; i++) {
        // Inline elements have no object header, so they are passed as raw bytes with a null
        // value; object elements go the other way round, with raw null.
        bool ok = values ? encode_cattr_value(buf, m_class_get_byval_arg(read_as), nullptr,
                                              array->vector + static_cast<size_t>(i) * stride, error)
                         : encode_cattr_value(buf, m_class_get_byval_arg(declared),
                                              vorn_array_elements<VornObject *>(array)[i], nullptr, error);
        if (!ok)
            return false;
    }
    return true;
}

// A value declared as object: a type code, then the value by its actual class.
bool put_boxed(VornCattrBuffer *buf, VornObject *value, VornError *error)
{
    // A null has no class to take a type from, so it is written as a null string: type code 0E,
    // then FF.
    if (!value) {
        put_byte(buf, VORN_TYPE_STRING);
        put_byte(buf, NULL_STRING);
        return true;
    }
    VornClass *klass = vorn_object_get_class(value);
    VornType *type = m_class_get_byval_arg(klass);
    // Must come before the tests on the element type: the class of a Type object is an ordinary
    // class, which those tests do not accept.
    if (is_type_object(value)) {
        put_byte(buf, ELEM_TYPE);
        return put_type_value(buf, value, error);
    }
    // An enum states its code and name first, then its number in the underlying type, so a reader
    // learns the width of the number from the named enum.
    if (type->type == VORN_TYPE_VALUETYPE && vorn_class_is_enum(klass)) {
        put_field_or_prop_type(buf, type);
        return encode_cattr_value(buf, type, value, nullptr, error);
    }
    // Each of these types has a code of its own: a boxed int 5 becomes 08, then 05 00 00 00. A
    // nonzero blob size marks the fixed-size primitives.
    if (type->type == VORN_TYPE_STRING || type->type == VORN_TYPE_SZARRAY || vorn_blob_value_size(type->type)) {
        put_field_or_prop_type(buf, type);
        return encode_cattr_value(buf, type, value, nullptr, error);
    }
    vorn_error_set_not_supported(error, "unhandled type in custom attr");
    return false;
}

// The element type of a boxed value, an enum's being its underlying type's.
uint8_t boxed_element_type(VornObject *value)
{
    VornClass *klass = vorn_object_get_class(value);
    VornType *base = vorn_class_is_enum(klass) ? vorn_class_enum_basetype_internal(klass) : nullptr;
    return base ? base->type : m_class_get_byval_arg(klass)->type;
}

// Copies a fixed-size value either from raw element bytes or out of a boxed object. Types must
// match exactly, with no widening: a boxed short for an int parameter is refused, since copying
// four bytes would read past its two. With raw given there is no object to compare, so the caller
// must have matched the element type, as put_array does.
bool put_primitive(VornCattrBuffer *buf, uint8_t type, VornObject *value, const uint8_t *raw, VornError *error)
{
    if (!raw && (!value || boxed_element_type(value) != type)) {
        vorn_error_set_argument(error, "constructorArgs", "An attribute argument does not match its declared type");
        return false;
    }
    put(buf, raw ? raw : static_cast<const uint8_t *>(vorn_object_unbox_internal(value)), vorn_blob_value_size(type));
    return true;
}

} // namespace

// Must run before the first write. The size has to start above zero because room_for_value grows
// by doubling, and twice zero would stay zero.
void vorn_cattr_buffer_init(VornCattrBuffer *buf)
{
    buf->data = static_cast<uint8_t *>(vorneg_malloc(VORN_CATTR_BUFFER_INITIAL_SIZE));
    buf->pos = 0;
    buf->size = VORN_CATTR_BUFFER_INITIAL_SIZE;
}

// Also clears the pointer and both lengths, so the structure no longer refers to the released
// memory.
void vorn_cattr_buffer_free(VornCattrBuffer *buf)
{
    vorneg_g_free(buf->data);
    *buf = VornCattrBuffer{};
}

// Chooses the encoding by the declared type, not by the object's class; only a declared object
// defers to the class, through put_boxed. The raw bytes reach primitives and enums alone, and the
// other cases read value. On false the error is set and the buffer may hold part of the value, so
// the caller must give up the whole blob.
bool encode_cattr_value(VornCattrBuffer *buf, VornType *type, VornObject *value, const uint8_t *raw, VornError *error)
{
    room_for_value(buf);
    // Types with a fixed blob size are settled here, which leaves the switch with enums, strings,
    // types, arrays and objects.
    if (vorn_blob_value_size(type->type))
        return put_primitive(buf, type->type, value, raw, error);
    switch (type->type) {
    case VORN_TYPE_VALUETYPE: {
        VornClass *klass = type->data.klass;
        // An enum is stored as its bare number, without its name, because the declared type
        // already identifies it.
        VornType *base = vorn_class_is_enum(klass) ? vorn_class_enum_basetype_internal(klass) : nullptr;
        if (base)
            return put_primitive(buf, base->type, value, raw, error);
        vorn_error_set_argument(error, "constructorArgs",
                                "An attribute argument of a structure type other than an enum cannot be encoded");
        return false;
    }
    case VORN_TYPE_STRING:
        return put_string(buf, value, error);
    case VORN_TYPE_CLASS:
        return put_type_value(buf, value, error);
    case VORN_TYPE_SZARRAY:
        return put_array(buf, type, value, error);
    case VORN_TYPE_OBJECT:
        return put_boxed(buf, value, error);
    default:
        vorn_error_set_not_supported(error, "type 0x%02x not yet supported in custom attr encoder", type->type);
        return false;
    }
}

namespace {

// A null managed array counts as empty, so callers may leave out any of the lists.
uint32_t length_of(VornObject **array)
{
    return *array ? static_cast<uint32_t>(reinterpret_cast<VornArray *>(*array)->max_length) : 0;
}

// Does no checking of its own: i must be below length_of, which also keeps a null array from being
// read.
VornObject *element(VornObject **array, uint32_t i)
{
    return vorn_array_elements<VornObject *>(reinterpret_cast<VornArray *>(*array))[i];
}

// Requires the core library's image as well as the name, so a user's class of the same name does
// not pass. The casts to runtime structures that follow a match depend on this. The object must
// not be null.
bool class_named(VornObject *obj, const char *name)
{
    VornClass *klass = vorn_object_get_class(obj);
    return m_class_get_image(klass) == vorn_defaults.corlib && !strcmp(m_class_get_name(klass), name);
}

// The signature of a constructor builder's parameters, on the heap (*owned is set); modifiers
// do not take part in the blob.
VornMethodSignature *ctor_builder_to_signature_raw(VornObject **ctor, bool *owned, VornError *error)
{
    auto *cb = reinterpret_cast<VornReflectionMethodBuilder *>(*ctor);
    VornMethodSignature *sig = parameters_to_signature(nullptr, cb->parameters, nullptr, nullptr, error);
    if (!sig)
        return nullptr;
    // The parameter list says nothing of these two facts: a constructor is called on an instance
    // and returns void.
    sig->hasthis = 1;
    sig->ret = &vorn_defaults.void_class->byval_arg;
    *owned = true;
    return sig;
}

// The constructor's signature: a runtime constructor's own or a constructor builder's (a heap
// copy, *owned set); any other object is refused.
VornMethodSignature *constructor_signature(VornObject **ctor, bool *owned, VornError *error)
{
    *owned = false;
    if (!*ctor) {
        vorn_error_set_argument_null(error, "con", "%s", "the constructor is null");
        return nullptr;
    }
    if (class_named(*ctor, "RuntimeConstructorBuilder"))
        return ctor_builder_to_signature_raw(ctor, owned, error);
    if (!class_named(*ctor, "RuntimeConstructorInfo")) {
        vorn_error_set_argument(error, "con", "The constructor must be a runtime constructor or a constructor builder");
        return nullptr;
    }
    VornMethod *method = reinterpret_cast<VornReflectionMethod *>(*ctor)->method;
    // This signature belongs to the runtime, so owned stays false and the caller must not free it.
    return vorn_method_signature_checked_slow(method, error);
}

// The name (UTF-8, to be freed) and type of a named property or field; null with the error set.
char *named_member(VornObject *member, bool property, VornType **type, VornError *error)
{
    const char *builder = property ? "RuntimePropertyBuilder" : "RuntimeFieldBuilder";
    if (member && class_named(member, builder)) {
        auto *head = reinterpret_cast<VornReflectionMemberBuilderHead *>(member);
        *type = type_of_type_object(head->type, error);
        // The name is converted only once the type is known, so a failure in either step leaves a
        // null result with nothing to free.
        return *type ? vorn_string_to_utf8_checked_internal(head->name, error) : nullptr;
    }
    if (member && property && class_named(member, "RuntimePropertyInfo")) {
        VornProperty *prop = reinterpret_cast<VornReflectionProperty *>(member)->property;
        // Either accessor can give the property's type; the getter is preferred, and a write-only
        // property falls back on its setter.
        VornMethodSignature *sig = prop->get ? vorn_method_signature_checked_slow(prop->get, error)
                                 : prop->set ? vorn_method_signature_checked_slow(prop->set, error)
                                             : nullptr;
        // A null signature means that there is no accessor or that loading it failed; a setter
        // without parameters has no value to take a type from. The is_ok test keeps a loading
        // error from being overwritten.
        if (!sig || (!prop->get && sig->param_count == 0)) {
            if (is_ok(error))
                vorn_error_set_argument(error, "namedProperties", "The property has no accessor to give its type");
            return nullptr;
        }
        *type = prop->get ? sig->ret : sig->params[sig->param_count - 1];
        // Copied so that every name returned here can be freed by encode_named in the same way.
        return vorneg_strdup(prop->name);
    }
    if (member && !property && class_named(member, "RuntimeFieldInfo")) {
        VornClassField *field = reinterpret_cast<VornReflectionField *>(member)->field;
        *type = field->type;
        return vorneg_strdup(field->name);
    }
    vorn_error_set_argument(error, property ? "namedProperties" : "namedFields",
                            "A named member must be a runtime property or field, or one being built");
    return nullptr;
}

// Writes what follows the field or property marker: type, name, value. An int property Max set to
// 7 gives 08, 03 4D 61 78, 07 00 00 00.
bool encode_named_val(VornCattrBuffer *buf, VornType *type, const char *name, VornObject *value, VornError *error)
{
    uint32_t type_name_length = 0;
    // Looks through one array level, because an array of enums writes the enum's name as well. The
    // name is built here for its length alone; put_type_name builds it again when writing.
    VornType *enum_type = type->type == VORN_TYPE_SZARRAY ? m_class_get_byval_arg(type->data.klass) : type;
    if (enum_type->type == VORN_TYPE_VALUETYPE && vorn_class_is_enum(enum_type->data.klass)) {
        char *type_name = qualified_name(enum_type);
        type_name_length = static_cast<uint32_t>(strlen(type_name));
        vorneg_g_free(type_name);
    }
    uint32_t name_length = static_cast<uint32_t>(strlen(name));
    if (type_name_length + name_length + buf->pos + NAMED_SLACK >= buf->size)
        resize(buf, type_name_length + name_length + buf->size * 2);
    put_field_or_prop_type(buf, type);
    put_compressed(buf, name_length);
    put(buf, name, name_length);
    return encode_cattr_value(buf, type, value, nullptr, error);
}

bool encode_named(VornCattrBuffer *buf, VornObject **members, VornObject **values, bool property, VornError *error)
{
    uint32_t count = length_of(members);
    // Checked before the loop because the same index is used in both arrays; a null array matches
    // an empty one.
    if (count != length_of(values)) {
        vorn_error_set_argument(error, property ? "propertyValues" : "fieldValues",
                                "The named members and their values differ in number");
        return false;
    }
    for (uint32_t i = 0; i < count; i++) {
        VornType *type = nullptr;
        char *name = named_member(element(members, i), property, &type, error);
        if (!name)
            return false;
        // The marker goes out only after the member was resolved, and it tells a reader whether to
        // look up a property or a field.
        put_byte(buf, property ? NAMED_PROPERTY : NAMED_FIELD);
        bool ok = encode_named_val(buf, type, name, element(values, i), error);
        vorneg_g_free(name);
        if (!ok)
            return false;
    }
    return true;
}

bool encode_blob(VornCattrBuffer *buf, VornMethodSignature *sig, VornObject **ctor_args, VornObject **properties,
                 VornObject **property_values, VornObject **fields, VornObject **field_values, VornError *error)
{
    // Compared first, as the loop below indexes the arguments by the signature's parameter count.
    if (length_of(ctor_args) != sig->param_count) {
        vorn_error_set_argument(error, "constructorArgs",
                                "The number of constructor arguments differs from the constructor's parameters");
        return false;
    }
    // The prolog is the 16-bit number 1, low byte first. An attribute with no arguments at all is
    // 01 00 00 00: the prolog and a named count of zero.
    put_byte(buf, 0x01);
    put_byte(buf, 0x00);
    for (uint32_t i = 0; i < sig->param_count; i++)
        if (!encode_cattr_value(buf, sig->params[i], element(ctor_args, i), nullptr, error))
            return false;
    uint32_t named = length_of(properties) + length_of(fields);
    // The count field has two bytes, so 65535 is the most it can state; a larger sum would be cut
    // off and disagree with what follows.
    if (named > UINT16_MAX) {
        vorn_error_set_argument(error, "namedProperties", "Too many named arguments");
        return false;
    }
    uint16_t named16 = static_cast<uint16_t>(named);
    put(buf, &named16, 2);
    // One count covers both kinds, and properties come before fields. A failure among the
    // properties ends the work before any field is looked at.
    return encode_named(buf, properties, property_values, true, error) &&
           encode_named(buf, fields, field_values, false, error);
}

} // namespace

// Owns the buffer and, for a constructor builder, the signature, and releases both whether or not
// encoding succeeds. The assembly argument has no influence on the blob.
VornObject **vorn_reflection_get_custom_attrs_blob_checked(VornObject **assembly, VornObject **ctor,
                                                           VornObject **ctor_args, VornObject **properties,
                                                           VornObject **property_values, VornObject **fields,
                                                           VornObject **field_values, VornError *error)
{
    (void)assembly;
    error_init(error);
    bool owned = false;
    VornMethodSignature *sig = constructor_signature(ctor, &owned, error);
    if (!sig)
        return nullptr;
    VornCattrBuffer buf;
    vorn_cattr_buffer_init(&buf);
    VornObject **result = nullptr;
    if (encode_blob(&buf, sig, ctor_args, properties, property_values, fields, field_values, error)) {
        // The array has pos bytes, not size, so the spare room of the buffer does not reach
        // managed code.
        result = vorn_array_new_handle(vorn_defaults.byte_class, buf.pos, error);
        if (result)
            memcpy(reinterpret_cast<VornArray *>(*result)->vector, buf.data, buf.pos);
    }
    vorn_cattr_buffer_free(&buf);
    // Only the copy built from a constructor builder is freed; a runtime constructor's signature
    // is still in use by its method.
    if (owned)
        vorneg_g_free(sig);
    return result;
}

VornObject **ves_icall_CustomAttributeBuilder_GetBlob(VornObject **assembly, VornObject **ctor, VornObject **ctor_args,
                                                      VornObject **properties, VornObject **property_values,
                                                      VornObject **fields, VornObject **field_values, VornError *error)
{
    return vorn_reflection_get_custom_attrs_blob_checked(assembly, ctor, ctor_args, properties, property_values, fields,
                                                         field_values, error);
}

// Entry without an error argument that returns an object rather than a handle; the wrapper
// template bridges the two forms.
VornObject *ves_icall_CustomAttributeBuilder_GetBlob_raw(VornObject **assembly, VornObject **ctor,
                                                         VornObject **ctor_args, VornObject **properties,
                                                         VornObject **property_values, VornObject **fields,
                                                         VornObject **field_values)
{
    return VornIcallRaw<ves_icall_CustomAttributeBuilder_GetBlob>::call(assembly, ctor, ctor_args, properties,
                                                                        property_values, fields, field_values);
}
