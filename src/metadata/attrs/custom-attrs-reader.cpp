// The shared, bounded grammar of custom attribute blobs. Every read checks its bytes against the
// blob's end first; a failed check sets the CustomAttributeFormatException error once and the
// decoders stop. Type names are resolved through the blob helpers of custom-attrs-blob.cpp.
#include "metadata/attrs/custom-attrs-reader.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/metadata-types.h"
#include "metadata/class/method-sig-body.h"

#include "metadata/class/class-services.h"
// Returns false so that a caller can record the failure and return in one expression. An error
// already set, such as one from loading an enum's class, is kept in place of the format error.
bool VornCattrReader::fail()
{
    if (is_ok(error))
        vorn_error_set_custom_attr_format(error);
    return false;
}

bool VornCattrReader::u8(uint8_t *out)
{
    if (!need(1))
        return false;
    *out = static_cast<uint8_t>(*p++);
    return true;
}

bool VornCattrReader::u16(uint16_t *out)
{
    // Both bytes are checked before either is read, so a failed read leaves p where it was. Bytes
    // 01 00 give 0x0001; without the uint8_t casts, a signed char of 0x80 or above would spread
    // its sign into the high byte.
    if (!need(2))
        return false;
    *out = static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8));
    p += 2;
    return true;
}

bool VornCattrReader::u32(uint32_t *out)
{
    if (!need(4))
        return false;
    // Works from p[3] down to p[0], so the result does not depend on the host's byte order or on
    // p's alignment: bytes 78 56 34 12 give 0x12345678.
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(p[i]);
    *out = v;
    p += 4;
    return true;
}

bool VornCattrReader::string(const char **prefix, const char **data, uint32_t *length)
{
    if (!need(1))
        return false;
    *prefix = p;
    // 0xFF must be caught before the size decoder sees it, since it marks null and is not a
    // length. An empty string has the prefix 0x00 instead and gives non-null data with length 0.
    if (static_cast<uint8_t>(*p) == 0xFF) {
        ++p;
        *data = nullptr;
        *length = 0;
        return true;
    }
    if (!decode_blob_size_checked(p, end, length, &p, error))
        return false;
    // The length comes from the blob, so it is checked before the data is handed out. The data
    // points into the blob and has no terminating NUL.
    if (!need(*length))
        return false;
    *data = p;
    p += *length;
    return true;
}

size_t cattr_primitive_size(uint8_t kind)
{
    return vorn_primitive_value_size(kind);
}

bool cattr_is_corlib_datetime(VornClass *klass)
{
    return m_class_get_image(klass) == vorn_get_corlib() && strcmp(m_class_get_name_space(klass), "System") == 0 &&
           strcmp(m_class_get_name(klass), "DateTime") == 0;
}

// An enum over int takes two steps: the first replaces the VALUETYPE with its I4 base type, and
// the second returns I4.
uint8_t cattr_encoding_kind(VornType *t)
{
    // An enum's underlying type is primitive, so two steps always suffice for well-formed
    // classes; the bound keeps a malformed enum chain finite.
    for (int step = 0; step < 4; ++step) {
        if (t->type == VORN_TYPE_GENERICINST) {
            VornClass *def = t->data.generic_class->container_class;
            if (!m_class_is_enumtype(def))
                return 0;
            t = vorn_class_enum_basetype_internal(def);
        } else if (t->type == VORN_TYPE_VALUETYPE) {
            VornClass *klass = t->data.klass;
            if (m_class_is_enumtype(klass))
                t = vorn_class_enum_basetype_internal(klass);
            else
                return cattr_is_corlib_datetime(klass) ? VORN_TYPE_U8 : 0;
        } else {
            return t->type;
        }
        if (!t)
            return 0;
    }
    return 0;
}

// *element may point at *storage, so the storage must live as long as the element type is used.
// For an enum it points at the class's own type instead.
bool cattr_element_type_from_tag(VornCattrReader *r, VornType *storage, VornType **element)
{
    uint8_t tag;
    if (!r->u8(&tag))
        return false;
    *storage = VornType{};
    if (tag == VORN_CATTR_ENUM) {
        VornClass *klass = load_cattr_enum_type(r->image, r->p, r->end, &r->p, r->error);
        if (!klass)
            return false;
        *element = m_class_get_byval_arg(klass);
        return true;
    }
    if (tag == VORN_CATTR_TYPE_SYSTEM_TYPE)
        storage->type = VORN_TYPE_CLASS;
    else if (tag == VORN_CATTR_BOXED_VALUETYPE)
        storage->type = VORN_TYPE_OBJECT;
    else if (cattr_primitive_size(tag) || tag == VORN_TYPE_STRING)
        storage->type = tag;
    else
        return r->fail();
    *element = storage;
    return true;
}

// The bytes left are measured after the count itself is consumed: with 11 left, 11 / 4 is 2, so a
// count of 3 is refused.
bool cattr_read_named_count(VornCattrReader *r, uint16_t *count)
{
    if (!r->u16(count))
        return false;
    // Kind, type, a name of at least one byte and a value of at least one byte.
    return *count <= r->left() / 4 ? true : r->fail();
}

// On failure *name stays null; on success the caller owns the copy. The kind byte is passed on
// without being checked here.
bool cattr_read_named_header(VornCattrReader *r, uint8_t *named_kind, char **name)
{
    uint8_t type, element = 0;
    *name = nullptr;
    if (!r->need(2) || !r->u8(named_kind) || !r->u8(&type))
        return false;
    if (type == VORN_TYPE_SZARRAY && !r->u8(&element))
        return false;
    const char *prefix, *data;
    uint32_t length;
    // The enum name is read just to step over it; the member name read next reuses the same
    // variables.
    if ((type == VORN_CATTR_ENUM || element == VORN_CATTR_ENUM) && !r->string(&prefix, &data, &length))
        return false;
    if (!r->string(&prefix, &data, &length))
        return false;
    if (!data)
        return r->fail();
    *name = vorneg_g_strndup(data, length);
    return true;
}

// Any kind other than 0x54 is looked up as a field. A hit writes the type and either prop or
// field, leaving the other as it was on entry.
VornCattrMemberLookup cattr_find_named_member(VornClass *klass, uint8_t named_kind, const char *name,
                                              VornDecodedNamedArgInfo *info, VornError *error)
{
    if (named_kind == VORN_CATTR_NAMED_PROPERTY) {
        VornProperty *prop = vorn_class_get_property_from_name_internal(klass, name);
        if (!prop)
            return VORN_CATTR_MEMBER_NO_PROPERTY;
        if (!prop->set)
            return VORN_CATTR_MEMBER_NO_SETTER;
        VornMethodSignature *sig = vorn_method_signature_checked_slow(prop->get ? prop->get : prop->set, error);
        if (!sig)
            return VORN_CATTR_MEMBER_ERROR;
        // Guards the index below, which would otherwise fall before the first parameter. The last
        // parameter is the value being set, so a setter taking (int, string) gives string.
        if (!prop->get && sig->param_count == 0)
            return VORN_CATTR_MEMBER_NO_SETTER;
        info->type = prop->get ? sig->ret : sig->params[sig->param_count - 1];
        info->prop = prop;
        return VORN_CATTR_MEMBER_FOUND;
    }
    VornClassField *field = vorn_class_get_field_from_name_full(klass, name, nullptr);
    if (!field)
        return VORN_CATTR_MEMBER_NO_FIELD;
    info->type = field->type;
    info->field = field;
    return VORN_CATTR_MEMBER_FOUND;
}
