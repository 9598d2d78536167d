// vorn-metadump --attributes: walks the CustomAttribute rows of every member kind (assembly,
// module, types, methods, fields, parameters, properties, events, generic parameters) with the
// raw walk, which resolves nothing, and prints per attribute:
//   <member> <namespace>.<name> ctor=0x........ blob=<hex>
// followed by one "  arg" line per fixed argument of a simple kind (primitives, strings and
// single-dimension arrays of them, read from the constructor's signature blob) and the named
// argument count. Arguments of other kinds need their types loaded and are reported as not
// decoded; the engine's decoder for them is custom-attrs-blob.h.
#include "dump-attributes.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "metadata/custom-attrs.h"
#include "metadata/image.h"
#include "metadata/metadata-tables.h"
#include "metadata/metadata-types.h"

namespace {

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
    for (uint32_t i = 0; i < length; ++i) {
        snprintf(buf, sizeof buf, "%02x", static_cast<uint8_t>(data[i]));
        out += buf;
    }
    return out;
}

// The element kinds of the constructor's parameters, read from its signature blob; a
// parameter of another kind (a class, value type, object or array of those) ends the list,
// since its encoding depends on a type this tool does not load.
std::vector<uint8_t> simple_parameter_kinds(VornImage *image, uint32_t ctor_token, bool *complete)
{
    std::vector<uint8_t> kinds;
    *complete = false;
    uint32_t table = vorn_metadata_token_table(ctor_token);
    uint32_t row = vorn_metadata_token_index(ctor_token);
    uint32_t col = table == VORN_TABLE_METHOD ? static_cast<uint32_t>(VORN_METHOD_SIGNATURE) : 2u;
    if (!row || row > table_info_get_rows(&image->tables[table]))
        return kinds;
    const char *sig;
    uint32_t length;
    uint32_t blob = vorn_metadata_decode_table_row_col(image, static_cast<int>(table), static_cast<int>(row - 1), col);
    if (!vorn_metadata_blob_get(image, blob, &sig, &length) || length < 3)
        return kinds;
    const char *p = sig + 1, *end = sig + length;
    uint32_t count;
    if (!vorn_metadata_decode_value_bounded(p, end, &count, &p) || p >= end || *p++ != VORN_TYPE_VOID)
        return kinds;
    for (uint32_t i = 0; i < count && p < end; ++i) {
        uint8_t kind = static_cast<uint8_t>(*p++);
        if (kind == VORN_TYPE_SZARRAY) {
            if (p >= end || static_cast<uint8_t>(*p) < VORN_TYPE_BOOLEAN || static_cast<uint8_t>(*p) > VORN_TYPE_STRING)
                return kinds;
            kind = static_cast<uint8_t>(0x80 | *p++);
        } else if (kind < VORN_TYPE_BOOLEAN || kind > VORN_TYPE_STRING) {
            return kinds;
        }
        kinds.push_back(kind);
    }
    *complete = kinds.size() == count;
    return kinds;
}

size_t kind_size(uint8_t kind)
{
    static const uint8_t sizes[] = {0, 0, 1, 2, 1, 1, 2, 2, 4, 4, 8, 8, 4, 8};
    return kind < sizeof sizes ? sizes[kind] : 0;
}

// One value of a simple kind at p: a line of text, or false when the blob ends first.
bool format_simple(uint8_t kind, const char **p, const char *end, std::string *out)
{
    if (kind == VORN_TYPE_STRING) {
        if (*p >= end)
            return false;
        if (static_cast<uint8_t>(**p) == 0xFF) {
            ++*p;
            *out += "null";
            return true;
        }
        uint32_t length;
        if (!vorn_metadata_decode_value_bounded(*p, end, &length, p) || length > static_cast<uint64_t>(end - *p))
            return false;
        *out += "\"" + std::string(*p, length) + "\"";
        *p += length;
        return true;
    }
    size_t size = kind_size(kind);
    if (!size || static_cast<size_t>(end - *p) < size)
        return false;
    uint64_t v = 0;
    memcpy(&v, *p, size);
    *p += size;
    char buf[32];
    snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
    *out += buf;
    return true;
}

void print_decoded(VornImage *image, uint32_t ctor_token, const char *data, uint32_t length)
{
    bool complete;
    std::vector<uint8_t> kinds = simple_parameter_kinds(image, ctor_token, &complete);
    const char *p = data, *end = data + length;
    if (length < 2 || p[0] != 0x01 || p[1] != 0x00) {
        printf("  (not decoded: no prolog)\n");
        return;
    }
    p += 2;
    for (uint8_t kind : kinds) {
        std::string text;
        bool ok = true;
        if (kind & 0x80) {
            uint32_t count = 0;
            if (end - p < 4) {
                ok = false;
            } else {
                memcpy(&count, p, 4);
                p += 4;
                text = count == 0xFFFFFFFFu ? "null" : "{";
                for (uint32_t i = 0; ok && count != 0xFFFFFFFFu && i < count; ++i) {
                    if (i)
                        text += ", ";
                    ok = format_simple(kind & 0x7F, &p, end, &text);
                }
                if (count != 0xFFFFFFFFu)
                    text += "}";
            }
        } else {
            ok = format_simple(kind, &p, end, &text);
        }
        if (!ok) {
            printf("  (not decoded: blob ends early)\n");
            return;
        }
        printf("  arg %s\n", text.c_str());
    }
    if (!complete) {
        printf("  (further arguments not decoded: their type is not a simple kind)\n");
        return;
    }
    if (end - p >= 2)
        printf("  named %u\n", static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8));
}

bool print_attribute(VornImage *image, uint32_t, const char *name_space, const char *name, uint32_t ctor_token,
                     uint32_t *cols, void *user_data)
{
    auto *context = static_cast<Context *>(user_data);
    const char *data = nullptr;
    uint32_t length = 0;
    vorn_metadata_blob_get(image, cols[2], &data, &length);
    printf("%s %u %s%s%s ctor=0x%08x blob=%s\n", context->kind->name, context->row, name_space, *name_space ? "." : "",
           name, ctor_token, data ? hex_of(data, length).c_str() : "");
    if (data)
        print_decoded(image, ctor_token, data, length);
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
