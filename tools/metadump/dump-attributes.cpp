// vorn-metadump --attributes: walks the CustomAttribute rows of every member kind (assembly,
// module, types, methods, fields, parameters, properties, events, generic parameters) with the
// raw walk and prints per attribute:
//   <member> <row> <namespace>.<name> ctor=0x........ blob=<hex>
// then one "  arg <value>" line per fixed argument, "  named <count>" and one
// "  named <Field|Property> <name> = <value>" line per named argument. Values are read with the
// engine's bounded blob grammar and type loading, so every kind the engine's decoder knows
// prints: primitives (hex of their bytes), strings, System.Type values, enums, arrays and boxed
// objects. A blob the grammar refuses prints "  (not decoded: <reason>)". What one attribute
// prints is bounded whatever its blob says: at most MAX_BLOB_HEX bytes of hex, MAX_STRING
// characters of a string and MAX_ELEMENTS elements of an array.
#include "dump-attributes.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/attrs/custom-attrs-reader.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/image/image.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/metadata-types.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/type-names.h"
#include "error-text.h"

namespace {

constexpr uint32_t MAX_BLOB_HEX = 256;
constexpr uint32_t MAX_STRING = 256;
constexpr uint32_t MAX_ELEMENTS = 32;

struct MemberKind {
    uint32_t table;
    uint32_t tag;
    const char *name;
};

const MemberKind kinds[] = {
    {VORN_TABLE_ASSEMBLY, VORN_CUSTOM_ATTR_ASSEMBLY, "assembly"},
    {VORN_TABLE_MODULE, VORN_CUSTOM_ATTR_MODULE, "module"},
    {VORN_TABLE_TYPEDEF, VORN_CUSTOM_ATTR_TYPEDEF, "type"},
    {VORN_TABLE_METHOD, VORN_CUSTOM_ATTR_METHODDEF, "method"},
    {VORN_TABLE_FIELD, VORN_CUSTOM_ATTR_FIELDDEF, "field"},
    {VORN_TABLE_PARAM, VORN_CUSTOM_ATTR_PARAMDEF, "param"},
    {VORN_TABLE_PROPERTY, VORN_CUSTOM_ATTR_PROPERTY, "property"},
    {VORN_TABLE_EVENT, VORN_CUSTOM_ATTR_EVENT, "event"},
    {VORN_TABLE_GENERICPARAM, VORN_CUSTOM_ATTR_GENERICPAR, "genericparam"},
};

struct Context {
    const MemberKind *kind;
    uint32_t row;
};

std::string hex_of(const char *data, uint32_t length)
{
    std::string out;
    char buf[4];
    for (uint32_t i = 0; i < length && i < MAX_BLOB_HEX; ++i) {
        snprintf(buf, sizeof buf, "%02x", static_cast<uint8_t>(data[i]));
        out += buf;
    }
    if (length > MAX_BLOB_HEX)
        out += "... (" + std::to_string(length) + " bytes)";
    return out;
}

std::string quoted(const char *data, uint32_t length)
{
    std::string out = "\"";
    for (uint32_t i = 0; i < length && i < MAX_STRING; ++i) {
        auto c = static_cast<unsigned char>(data[i]);
        if (c == '"' || c == '\\' || c < 0x20 || c == 0x7F) {
            char buf[8];
            snprintf(buf, sizeof buf, c == '"' || c == '\\' ? "\\%c" : "\\x%02x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + (length > MAX_STRING ? "\"..." : "\"");
}

std::string type_text(VornType *type)
{
    char *name = vorn_type_get_name_full(type, VORN_TYPE_NAME_FORMAT_FULL_NAME);
    std::string out = name ? name : "?";
    vorneg_g_free(name);
    return out;
}

bool print_value(VornCattrReader *r, VornType *t, std::string *out);

bool print_primitive(VornCattrReader *r, uint8_t kind, std::string *out)
{
    size_t size = cattr_primitive_size(kind);
    if (!size || !r->need(size))
        return r->fail();
    uint64_t v = 0;
    memcpy(&v, r->p, size);
    r->p += size;
    char buf[32];
    snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
    *out += buf;
    return true;
}

bool print_string(VornCattrReader *r, std::string *out)
{
    const char *prefix, *data;
    uint32_t length;
    if (!r->string(&prefix, &data, &length))
        return false;
    *out += data ? quoted(data, length) : "null";
    return true;
}

bool print_type_name(VornCattrReader *r, bool allow_null, std::string *out)
{
    uint32_t length = 0;
    VornType *type = load_cattr_type(r->image, allow_null, r->p, r->end, &r->p, r->error, &length);
    if (!is_ok(r->error))
        return false;
    *out += type ? "typeof(" + type_text(type) + ")" : "null";
    return true;
}

bool print_array(VornCattrReader *r, VornType *element, std::string *out)
{
    uint32_t count;
    if (!r->u32(&count))
        return false;
    if (count == 0xFFFFFFFFu) {
        *out += "null";
        return true;
    }
    // Every element takes at least one byte, so a count beyond the bytes left cannot be right.
    if (count > r->left() || !r->enter())
        return r->fail();
    *out += "{";
    for (uint32_t i = 0; i < count; ++i) {
        std::string element_text;
        if (!print_value(r, element, &element_text))
            return false;
        if (i < MAX_ELEMENTS)
            *out += (i ? ", " : "") + element_text;
    }
    r->leave();
    *out += count > MAX_ELEMENTS ? ", ... (" + std::to_string(count) + " elements)}" : "}";
    return true;
}

// A boxed value: its tag names its type.
bool print_object(VornCattrReader *r, std::string *out)
{
    if (!r->need(1))
        return false;
    if (static_cast<uint8_t>(*r->p) == VORN_TYPE_SZARRAY) {
        ++r->p;
        VornType storage, *element;
        return cattr_element_type_from_tag(r, &storage, &element) && print_array(r, element, out);
    }
    VornType storage, *type;
    if (!cattr_element_type_from_tag(r, &storage, &type))
        return false;
    if (type->type == VORN_TYPE_OBJECT)
        return r->fail();
    if (cattr_encoding_kind(type) == type->type)
        *out += "(" + type_text(type) + ")"; // an enum names its type itself
    return print_value(r, type, out);
}

bool print_value(VornCattrReader *r, VornType *t, std::string *out)
{
    switch (t->type) {
    case VORN_TYPE_STRING:
        return print_string(r, out);
    case VORN_TYPE_CLASS:
        return print_type_name(r, true, out);
    case VORN_TYPE_OBJECT: {
        if (!r->enter() || !print_object(r, out))
            return false;
        r->leave();
        return true;
    }
    case VORN_TYPE_SZARRAY:
        return print_array(r, m_class_get_byval_arg(t->data.klass), out);
    default: {
        uint8_t kind = cattr_encoding_kind(t);
        if (!kind)
            return r->fail();
        if (kind != t->type)
            *out += type_text(t) + " ";
        return print_primitive(r, kind, out);
    }
    }
}

bool print_named(VornCattrReader *r, VornClass *klass)
{
    uint8_t named_kind;
    char *name;
    if (!cattr_read_named_header(r, &named_kind, &name))
        return false;
    VornDecodedNamedArgInfo info{};
    bool known = named_kind == VORN_CATTR_NAMED_FIELD || named_kind == VORN_CATTR_NAMED_PROPERTY;
    std::string text;
    bool ok = known && cattr_find_named_member(klass, named_kind, name, &info, r->error) == VORN_CATTR_MEMBER_FOUND &&
              print_value(r, info.type, &text);
    if (ok)
        printf("  named %s %s = %s\n", named_kind == VORN_CATTR_NAMED_FIELD ? "Field" : "Property", name, text.c_str());
    vorneg_g_free(name);
    return ok || r->fail();
}

// The arguments of one attribute; false with the error set when the blob cannot be read.
bool print_arguments(VornImage *image, uint32_t ctor_token, const char *data, uint32_t length, VornError *error)
{
    VornMethod *ctor = vorn_get_method_checked(image, ctor_token, nullptr, nullptr, error);
    VornMethodSignature *sig = ctor ? vorn_method_signature_checked_slow(ctor, error) : nullptr;
    if (!sig)
        return false;
    VornCattrReader r{image, data, data + length, error, 0};
    uint16_t prolog = 0, named = 0;
    if (!r.u16(&prolog) || prolog != 0x0001)
        return r.fail();
    for (uint32_t i = 0; i < sig->param_count; ++i) {
        std::string text;
        if (!print_value(&r, sig->params[i], &text))
            return false;
        printf("  arg %s\n", text.c_str());
    }
    if (!cattr_read_named_count(&r, &named))
        return false;
    printf("  named %u\n", named);
    for (uint16_t i = 0; i < named; ++i)
        if (!print_named(&r, ctor->klass))
            return false;
    return true;
}

bool print_attribute(VornImage *image, uint32_t, const char *name_space, const char *name, uint32_t ctor_token,
                     uint32_t *cols, void *user_data)
{
    auto *context = static_cast<Context *>(user_data);
    const char *data = nullptr;
    uint32_t length = 0;
    vorn_metadata_blob_get(image, cols[VORN_CUSTOMATTRIBUTE_VALUE], &data, &length);
    printf("%s %u %s%s%s ctor=0x%08x blob=%s\n", context->kind->name, context->row, name_space, *name_space ? "." : "",
           name, ctor_token, data ? hex_of(data, length).c_str() : "");
    if (!data)
        return false;
    VornError error;
    error_init(&error);
    if (!print_arguments(image, ctor_token, data, length, &error))
        printf("  (not decoded: %s)\n", vorn_metadump_error_text(&error).c_str());
    vorn_error_cleanup(&error);
    return false;
}

} // namespace

int vorn_metadump_attributes(VornImage *image)
{
    for (const MemberKind &kind : kinds) {
        uint32_t rows = table_info_get_rows(&image->tables[kind.table]);
        for (uint32_t row = 1; row <= rows; ++row) {
            Context context{&kind, row};
            metadata_foreach_custom_attr_from_index(image, (row << VORN_CUSTOM_ATTR_BITS) | kind.tag, print_attribute,
                                                    &context);
        }
    }
    return 0;
}
