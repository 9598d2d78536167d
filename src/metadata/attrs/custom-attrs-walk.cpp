// The raw walk over a member's CustomAttribute rows. It loads no constructor and no class (a
// TypeSpec parent aside), so it serves while assemblies and classes are still being set up;
// rows whose constructor or class cannot be named are skipped, and every row index read from a
// coded column is checked against its table first.
#include "metadata/attrs/custom-attrs-walk.h"

#include "eglib/glib.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-lookup.h"
#include "metadata/image/metadata-services.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/class/class-lookup.h"

namespace {

// A starting reserve and not a limit: the row array grows when a parent has more attributes.
constexpr uint32_t kInitialRunCapacity = 128;

// Read from the class record directly: the walk serves while classes are being set up and
// must not depend on the class accessors' own set-up.
VornClass *definition_of(VornClass *klass)
{
    // A generic instance is replaced by its generic definition, whose token leads to the TypeDef
    // row that attributes are filed under.
    if (klass->class_kind == VORN_CLASS_GINST)
        return reinterpret_cast<VornClassGenericInst *>(klass)->generic_class->container_class;
    return klass;
}

// The TypeDef row owning a method row: the last row whose MethodList is at or before it.
uint32_t owner_typedef(VornImage *image, uint32_t method_row)
{
    // Binary search over 1-based rows. With MethodLists 1, 1, 4 and method row 3, mid 2 matches
    // and sets found to 2, then mid 3 starts at 4 and ends the search, giving row 2. Row 1 shares
    // its start with row 2 and so owns no methods, which is why the last match wins. An empty
    // table gives 0.
    uint32_t lo = 1, hi = custom_attr_table_rows(image, VORN_TABLE_TYPEDEF), found = 0;
    while (lo <= hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        uint32_t first = vorn_metadata_decode_table_row_col(image, VORN_TABLE_TYPEDEF, static_cast<int>(mid - 1),
                                                            VORN_TYPEDEF_METHOD_LIST);
        if (first <= method_row) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return found;
}

// The first 1-based row of the parent's run in the CustomAttribute table, or 0.
uint32_t first_row_of_parent(VornImage *image, uint32_t idx)
{
    // Lower-bound search that relies on the table being sorted by Parent. For parents 5, 9, 9, 12
    // and idx 9, lo ends at 1, the first 9, and the result is row 2.
    const VornTableInfo *t = &image->tables[VORN_TABLE_CUSTOMATTRIBUTE];
    uint32_t lo = 0, hi = table_info_get_rows(t);
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        if (vorn_metadata_decode_row_col(t, static_cast<int>(mid), VORN_CUSTOMATTRIBUTE_PARENT) < idx)
            lo = mid + 1;
        else
            hi = mid;
    }
    // lo equals the row count when all parents are smaller than idx, so the range test must come
    // before the decode.
    if (lo < table_info_get_rows(t) && vorn_metadata_decode_row_col(t, static_cast<int>(lo), VORN_CUSTOMATTRIBUTE_PARENT) == idx)
        return lo + 1;
    return 0;
}

// How a constructor's class is named to the callback. The scope is the token of a TypeRef's
// resolution scope, or 0 when the names come from a TypeDef or a loaded class. The strings are
// borrowed and must not be freed.
struct ClassNames {
    uint32_t scope;
    const char *name_space;
    const char *name;
};

// Rejecting row 0 here also covers a method without an owner, for which owner_typedef returns 0.
bool names_of_typedef(VornImage *image, uint32_t typedef_row, ClassNames *names)
{
    if (!custom_attr_valid_row(image, VORN_TABLE_TYPEDEF, typedef_row))
        return false;
    uint32_t cols[VORN_TYPEDEF_SIZE];
    custom_attr_decode_row(image, VORN_TABLE_TYPEDEF, typedef_row, cols, VORN_TYPEDEF_SIZE);
    names->scope = 0;
    names->name_space = vorn_metadata_string_heap(image, cols[VORN_TYPEDEF_NAMESPACE]);
    names->name = vorn_metadata_string_heap(image, cols[VORN_TYPEDEF_NAME]);
    return true;
}

bool names_of_methoddef_owner(VornImage *image, uint32_t method_row, ClassNames *names)
{
    if (!custom_attr_valid_row(image, VORN_TABLE_METHOD, method_row))
        return false;
    return names_of_typedef(image, owner_typedef(image, method_row), names);
}

// The low bits of the coded scope pick the table, so the array must stay in tag order. A coded
// value of 0x0E is tag 2, row 3, and gives the AssemblyRef token 0x23000003. The row is not
// checked against its table here.
uint32_t resolution_scope_token(uint32_t scope)
{
    static const uint32_t tables[] = {VORN_TABLE_MODULE, VORN_TABLE_MODULEREF, VORN_TABLE_ASSEMBLYREF,
                                      VORN_TABLE_TYPEREF};
    return (tables[vorn_coded_tag(scope, VORN_RESOLUTION_SCOPE_BITS)] << 24) | (scope >> VORN_RESOLUTION_SCOPE_BITS);
}

// A TypeSpec row holds a signature and no name, so the class has to be loaded. Without an assembly
// on the image that is not attempted, and the row is skipped.
bool names_of_typespec(VornImage *image, uint32_t row, ClassNames *names)
{
    if (!image->assembly || !custom_attr_valid_row(image, VORN_TABLE_TYPESPEC, row))
        return false;
    // The error is local and is cleaned up here, so a class that fails to load costs one skipped
    // row and does not end the walk.
    VornError error;
    error_init(&error);
    VornClass *klass = vorn_class_get_checked(image, (VORN_TABLE_TYPESPEC << 24) | row, &error);
    if (!klass) {
        if (!is_ok(&error))
            vorn_error_cleanup(&error);
        return false;
    }
    names->scope = 0;
    names->name_space = m_class_get_name_space(klass);
    names->name = m_class_get_name(klass);
    return true;
}

bool names_of_memberref(VornImage *image, uint32_t row, ClassNames *names)
{
    if (!custom_attr_valid_row(image, VORN_TABLE_MEMBERREF, row))
        return false;
    uint32_t parent = vorn_metadata_decode_table_row_col(image, VORN_TABLE_MEMBERREF, static_cast<int>(row - 1),
                                                         VORN_MEMBERREF_CLASS);
    uint32_t parent_row = parent >> VORN_MEMBERREF_PARENT_BITS;
    switch (vorn_coded_tag(parent, VORN_MEMBERREF_PARENT_BITS)) {
    case VORN_MEMBERREF_PARENT_TYPEREF: {
        if (!custom_attr_valid_row(image, VORN_TABLE_TYPEREF, parent_row))
            return false;
        uint32_t cols[VORN_TYPEREF_SIZE];
        custom_attr_decode_row(image, VORN_TABLE_TYPEREF, parent_row, cols, VORN_TYPEREF_SIZE);
        // For a nested type the scope is the enclosing type, so this token can itself be a
        // TypeRef.
        names->scope = resolution_scope_token(cols[VORN_TYPEREF_SCOPE]);
        names->name_space = vorn_metadata_string_heap(image, cols[VORN_TYPEREF_NAMESPACE]);
        names->name = vorn_metadata_string_heap(image, cols[VORN_TYPEREF_NAME]);
        return true;
    }
    // A parent that is a method definition has no class name of its own, so the class is found
    // through the TypeDef that owns the method.
    case VORN_MEMBERREF_PARENT_METHODDEF:
        return names_of_methoddef_owner(image, parent_row, names);
    case VORN_MEMBERREF_PARENT_TYPESPEC:
        return names_of_typespec(image, parent_row, names);
    default:
        return false;
    }
}

} // namespace

// Attributes are filed under the method's definition, so an inflated method is traced back to the
// one it was made from.
VornMethod *custom_attr_declaring_method(VornMethod *method)
{
    if (method->is_inflated)
        return reinterpret_cast<VornMethodInflated *>(method)->declaring;
    return method;
}

// Builds the value that the Parent column holds for this class: the row shifted above the tag
// bits. Token 0x02000005 gives (5 << 5) | 3, or 163. Type variables use their GenericParam row, or
// row 0 when there is no parameter record. Generic instances are not mapped to their definition
// here; vorn_class_metadata_foreach_custom_attr does that first.
uint32_t custom_attr_class_index(VornClass *klass)
{
    uint8_t kind = klass->byval_arg.type;
    if (kind == VORN_TYPE_VAR || kind == VORN_TYPE_MVAR) {
        VornGenericParam *param = klass->byval_arg.data.generic_param;
        uint32_t row = param ? vorn_metadata_token_index(param->token) : 0;
        return (row << VORN_CUSTOM_ATTR_BITS) | VORN_CUSTOM_ATTR_GENERICPAR;
    }
    return (vorn_metadata_token_index(klass->type_token) << VORN_CUSTOM_ATTR_BITS) | VORN_CUSTOM_ATTR_TYPEDEF;
}

// The 1-based rows of the parent's run, in table order. The base table is sorted by Parent, so
// there the run ends at the first other parent; an image with metadata updates also has rows
// appended past the base table in no order, so its walk goes on while the bounds test accepts
// the row and skips rows of other parents.
GArray *custom_attr_rows_of_parent(VornImage *image, uint32_t idx)
{
    // The binary search needs a fully sorted table, so an image with updates goes through the
    // metadata lookup instead.
    uint32_t first = image->has_updates ? vorn_metadata_custom_attrs_from_index(image, idx)
                                        : first_row_of_parent(image, idx);
    if (!first)
        return nullptr;
    // From here on the result is non-null and belongs to the caller, which must free it. A parent
    // without rows gives null above.
    GArray *rows = vorneg_g_array_sized_new(false, false, sizeof(uint32_t), kInitialRunCapacity);
    const VornTableInfo *t = &image->tables[VORN_TABLE_CUSTOMATTRIBUTE];
    uint32_t base_rows = table_info_get_rows(t);
    for (uint32_t row = first;; ++row) {
        bool past_base = row > base_rows;
        // The order of the tests matters: rows within the base table skip the bounds check, and a
        // row past the end leaves the loop before it is decoded.
        if (past_base && (!image->has_updates ||
                          vorn_metadata_table_bounds_check_slow(image, VORN_TABLE_CUSTOMATTRIBUTE, int(row))))
            break;
        if (vorn_metadata_decode_row_col(t, static_cast<int>(row - 1), VORN_CUSTOMATTRIBUTE_PARENT) != idx) {
            if (image->has_updates)
                continue;
            break;
        }
        g_array_append_val(rows, row);
    }
    return rows;
}

// The constructor token of a Type column, or 0 for a table other than MethodDef or MemberRef.
uint32_t custom_attr_ctor_token(uint32_t type_column)
{
    // The row is not checked: row 0 still gives a non-zero token, and the naming functions reject
    // it later. A Type column of 59 is row 7 with tag 3, so it gives the MemberRef token
    // 0x0A000007.
    uint32_t row = type_column >> VORN_CUSTOM_ATTR_TYPE_BITS;
    switch (type_column & ((1u << VORN_CUSTOM_ATTR_TYPE_BITS) - 1)) {
    case VORN_CUSTOM_ATTR_TYPE_METHODDEF:
        return (VORN_TABLE_METHOD << 24) | row;
    case VORN_CUSTOM_ATTR_TYPE_MEMBERREF:
        return (VORN_TABLE_MEMBERREF << 24) | row;
    default:
        return 0;
    }
}

// Collects all matching rows first, then names each constructor's class and passes it to func. A
// true result from func stops the walk. The walk reports no errors to its caller: rows that cannot
// be named are passed over.
void metadata_foreach_custom_attr_from_index(VornImage *image, uint32_t idx,
                                             VornAssemblyMetadataCustomAttrIterFunc func, void *user_data)
{
    GArray *rows = custom_attr_rows_of_parent(image, idx);
    if (!rows)
        return;
    for (uint32_t i = 0; i < rows->len; ++i) {
        // This buffer is reused for each row, so func must copy any column it wants to keep after
        // it returns.
        uint32_t cols[VORN_CUSTOMATTRIBUTE_SIZE];
        custom_attr_decode_row(image, VORN_TABLE_CUSTOMATTRIBUTE, g_array_index(rows, uint32_t, i), cols, VORN_CUSTOMATTRIBUTE_SIZE);
        uint32_t token = custom_attr_ctor_token(cols[VORN_CUSTOMATTRIBUTE_TYPE]);
        if (!token) {
            g_warning("Unknown table for custom attr type %08x", cols[VORN_CUSTOMATTRIBUTE_TYPE]);
            continue;
        }
        ClassNames names{};
        uint32_t row = vorn_metadata_token_index(token);
        bool found = vorn_metadata_token_table(token) == VORN_TABLE_METHOD ? names_of_methoddef_owner(image, row, &names)
                                                                            : names_of_memberref(image, row, &names);
        if (!found)
            continue;
        if (func(image, names.scope, names.name_space, names.name, token, cols, user_data))
            break;
    }
    // Reached after a full walk and after an early stop alike, because the loop leaves by break
    // and never by return.
    vorneg_g_array_free(rows, true);
}

void vorn_assembly_metadata_foreach_custom_attr(VornAssembly *assembly, VornAssemblyMetadataCustomAttrIterFunc func,
                                                void *user_data)
{
    VornImage *image = assembly->image;
    g_assert(!image->dynamic);
    // An image has at most one Assembly row, so the parent is always row 1: (1 << 5) | 14, or 46.
    metadata_foreach_custom_attr_from_index(image, (1 << VORN_CUSTOM_ATTR_BITS) | VORN_CUSTOM_ATTR_ASSEMBLY, func,
                                            user_data);
}

void vorn_class_metadata_foreach_custom_attr(VornClass *klass, VornAssemblyMetadataCustomAttrIterFunc func,
                                             void *user_data)
{
    // Must come before the image and the index are taken, so that both belong to the definition.
    klass = definition_of(klass);
    VornImage *image = m_class_get_image(klass);
    g_assert(!image->dynamic);
    metadata_foreach_custom_attr_from_index(image, custom_attr_class_index(klass), func, user_data);
}

void vorn_method_metadata_foreach_custom_attr(VornMethod *method, VornAssemblyMetadataCustomAttrIterFunc func,
                                              void *user_data)
{
    method = custom_attr_declaring_method(method);
    VornImage *image = m_class_get_image(method->klass);
    g_assert(!image->dynamic);
    // Without a token there is no MethodDef row to hold attributes, and the index below would be
    // built from row 0.
    if (!method->token)
        return;
    uint32_t idx = (vorn_metadata_token_index(method->token) << VORN_CUSTOM_ATTR_BITS) | VORN_CUSTOM_ATTR_METHODDEF;
    metadata_foreach_custom_attr_from_index(image, idx, func, user_data);
}

// Names the class from table rows alone, without loading it. Unlike the walk above, it accepts a
// MemberRef whose parent is a TypeDef, and gives false for MethodDef and TypeSpec parents. On
// false, *nspace and *name are left unwritten.
bool custom_attr_ctor_class_name(VornImage *image, uint32_t ctor_coded, const char **nspace, const char **name)
{
    uint32_t tag = vorn_coded_tag(ctor_coded, VORN_CUSTOM_ATTR_TYPE_BITS), row = ctor_coded >> VORN_CUSTOM_ATTR_TYPE_BITS;
    // At most one of these is set below; 0 means no such row, and with both at 0 the function
    // returns false.
    uint32_t typedef_row = 0, typeref_row = 0;
    if (tag == VORN_CUSTOM_ATTR_TYPE_METHODDEF) {
        typedef_row = vorn_metadata_typedef_from_method(image, row);
    } else if (tag == VORN_CUSTOM_ATTR_TYPE_MEMBERREF) {
        if (row == 0 || row > table_info_get_rows(&image->tables[VORN_TABLE_MEMBERREF]))
            return false;
        uint32_t parent = vorn_metadata_decode_row_col(&image->tables[VORN_TABLE_MEMBERREF], row - 1, VORN_MEMBERREF_CLASS);
        uint32_t parent_tag = vorn_coded_tag(parent, VORN_MEMBERREF_PARENT_BITS);
        if (parent_tag == VORN_MEMBERREF_PARENT_TYPEDEF)
            typedef_row = parent >> VORN_MEMBERREF_PARENT_BITS;
        else if (parent_tag == VORN_MEMBERREF_PARENT_TYPEREF)
            typeref_row = parent >> VORN_MEMBERREF_PARENT_BITS;
    }
    // Sized for a TypeDef row and shared with the TypeRef case, which has fewer columns.
    uint32_t cols[VORN_TYPEDEF_SIZE];
    if (typedef_row && typedef_row <= table_info_get_rows(&image->tables[VORN_TABLE_TYPEDEF])) {
        vorn_metadata_decode_row(&image->tables[VORN_TABLE_TYPEDEF], typedef_row - 1, cols, VORN_TYPEDEF_SIZE);
        *name = vorn_metadata_string_heap(image, cols[VORN_TYPEDEF_NAME]);
        *nspace = vorn_metadata_string_heap(image, cols[VORN_TYPEDEF_NAMESPACE]);
        return true;
    }
    if (typeref_row && typeref_row <= table_info_get_rows(&image->tables[VORN_TABLE_TYPEREF])) {
        vorn_metadata_decode_row(&image->tables[VORN_TABLE_TYPEREF], typeref_row - 1, cols, VORN_TYPEREF_SIZE);
        *name = vorn_metadata_string_heap(image, cols[VORN_TYPEREF_NAME]);
        *nspace = vorn_metadata_string_heap(image, cols[VORN_TYPEREF_NAMESPACE]);
        return true;
    }
    return false;
}

uint32_t custom_attr_table_rows(VornImage *image, uint32_t table)
{
    return table_info_get_rows(&image->tables[table]);
}

// Rows are 1-based and 0 stands for no row, so a table of 3 rows accepts 1 to 3 and an empty table
// accepts none.
bool custom_attr_valid_row(VornImage *image, uint32_t table, uint32_t row)
{
    return row >= 1 && row <= custom_attr_table_rows(image, table);
}

// Takes a 1-based row and does no check of its own: row 0 would become index -1. Callers pass a
// row that has been validated or that came from custom_attr_rows_of_parent, and cols must have
// room for ncols values.
void custom_attr_decode_row(VornImage *image, uint32_t table, uint32_t row, uint32_t *cols, int ncols)
{
    vorn_metadata_decode_row(&image->tables[table], static_cast<int>(row - 1), cols, ncols);
}
