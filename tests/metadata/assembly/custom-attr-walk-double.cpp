// Test double of the raw walk over an assembly's custom attribute rows, which the reference-
// assembly check uses: reads the CustomAttribute, MemberRef, TypeRef and TypeDef tables of the
// assembly's image directly, so these tests do not need the type system that the engine's own
// walk links against. Linked ahead of the engine's definition.
#include <cstdint>

#include "metadata/assembly-services.h"
#include "metadata/assembly.h"
#include "metadata/image.h"
#include "metadata/metadata-tables.h"


namespace {

// Walks the CustomAttribute rows of one image and reports those attached to the assembly itself to
// a callback. For each such row the walk decodes the constructor column, follows it to the class
// that declares the constructor, and passes on that class's name, namespace and scope. Decoding
// goes through one bounds-checked helper, so a row that cannot be read is skipped instead of
// ending the walk.
constexpr uint32_t HAS_CUSTOM_ATTRIBUTE_ASSEMBLY = 14;
constexpr uint32_t CUSTOM_ATTRIBUTE_TYPE_METHODDEF = 2;
constexpr uint32_t CUSTOM_ATTRIBUTE_TYPE_MEMBERREF = 3;

// Table rows count from 1 and 0 means no row, while the decoder counts from 0, hence row - 1. The
// decoder's error is dropped here, so callers see a bad row only as false.
bool decode(VornImage *image, uint32_t table, uint32_t row, uint32_t *cols, int count)
{
    const VornTableInfo *t = &image->tables[table];
    if (row == 0 || row > table_info_get_rows(t))
        return false;
    VornError error;
    error_init(&error);
    bool ok = vorn_metadata_decode_row_checked(image, t, static_cast<int>(row - 1), cols, count, &error);
    vorn_error_cleanup(&error);
    return ok;
}

// The TypeDef row whose method list holds the method row.
uint32_t owner_of_method(VornImage *image, uint32_t method_row)
{
    uint32_t owner = 0;
    // Method lists start at ascending rows, so the last type starting at or before the method owns
    // it. With starts 1, 1 and 4, method 3 belongs to type 2, and the empty type 1 is passed over.
    // No match leaves 0, which decode refuses.
    for (uint32_t row = 1; row <= table_info_get_rows(&image->tables[VORN_TABLE_TYPEDEF]); row++) {
        uint32_t cols[6];
        if (decode(image, VORN_TABLE_TYPEDEF, row, cols, 6) && cols[5] <= method_row)
            owner = row;
    }
    return owner;
}

struct ClassName {
    // Stays 0 for a class defined in the image itself; only a TypeRef has a scope.
    uint32_t scope_token = 0;
    const char *nspace = nullptr;
    const char *name = nullptr;
};

bool name_of_typedef(VornImage *image, uint32_t row, ClassName *out)
{
    uint32_t cols[6];
    if (!decode(image, VORN_TABLE_TYPEDEF, row, cols, 6))
        return false;
    out->name = vorn_metadata_string_heap(image, cols[1]);
    out->nspace = vorn_metadata_string_heap(image, cols[2]);
    return true;
}

bool name_of_typeref(VornImage *image, uint32_t row, ClassName *out)
{
    uint32_t cols[3];
    if (!decode(image, VORN_TABLE_TYPEREF, row, cols, 3))
        return false;
    static const uint32_t scope_tables[] = {VORN_TABLE_MODULE, VORN_TABLE_MODULEREF, VORN_TABLE_ASSEMBLYREF,
                                            VORN_TABLE_TYPEREF};
    // The low two bits pick the table and the rest is the row: 6 is tag 2, row 1, so AssemblyRef
    // row 1.
    out->scope_token = (scope_tables[cols[0] & 3] << 24) | (cols[0] >> 2);
    out->name = vorn_metadata_string_heap(image, cols[1]);
    out->nspace = vorn_metadata_string_heap(image, cols[2]);
    return true;
}

// The low three bits of the column are the tag and the rest is the row. The token is written
// before the class is looked up, so it means something only when the result is true.
bool class_of_constructor(VornImage *image, uint32_t type_col, ClassName *out, uint32_t *ctor_token)
{
    uint32_t tag = type_col & 7, row = type_col >> 3;
    if (tag == CUSTOM_ATTRIBUTE_TYPE_METHODDEF) {
        *ctor_token = (VORN_TABLE_METHOD << 24) | row;
        return name_of_typedef(image, owner_of_method(image, row), out);
    }
    if (tag != CUSTOM_ATTRIBUTE_TYPE_MEMBERREF)
        return false;
    *ctor_token = (VORN_TABLE_MEMBERREF << 24) | row;
    uint32_t cols[3];
    if (!decode(image, VORN_TABLE_MEMBERREF, row, cols, 3))
        return false;
    uint32_t parent_tag = cols[0] & 7, parent_row = cols[0] >> 3;
    if (parent_tag == 0)
        return name_of_typedef(image, parent_row, out);
    if (parent_tag == 1)
        return name_of_typeref(image, parent_row, out);
    // Other parents, such as a TypeSpec, give no plain class name, so the attribute is skipped.
    return false;
}

} // namespace

void vorn_assembly_metadata_foreach_custom_attr(VornAssembly *assembly, VornAssemblyMetadataCustomAttrIterFunc func,
                                                void *user_data)
{
    VornImage *image = assembly->image;
    // An image has a single Assembly row, row 1, and the tag takes five bits: 32 + 14 = 46.
    const uint32_t parent = (1u << 5) | HAS_CUSTOM_ATTRIBUTE_ASSEMBLY;
    for (uint32_t row = 1; row <= table_info_get_rows(&image->tables[VORN_TABLE_CUSTOMATTRIBUTE]); row++) {
        uint32_t cols[3];
        ClassName klass;
        uint32_t ctor_token = 0;
        if (!decode(image, VORN_TABLE_CUSTOMATTRIBUTE, row, cols, 3) || cols[0] != parent ||
            !class_of_constructor(image, cols[1], &klass, &ctor_token))
            continue;
        // A true answer from the callback ends the walk.
        if (func(image, klass.scope_token, klass.nspace, klass.name, ctor_token, cols, user_data))
            return;
    }
}
