// The raw walk over a member's CustomAttribute rows: the attribute class's namespace and name
// and the constructor token of each row, resolving nothing, for use while assemblies and
// classes are being set up; and the tags of the two coded columns it reads. Every row index
// read from a coded column is checked against its table; unusable rows are skipped.
#pragma once

#include <cstdint>

#include "eglib/garray.h"
#include "metadata/assembly/assembly-services.h"

struct VornClass;
struct VornImage;
struct VornMethod;

// HasCustomAttribute tags of the Parent column.
enum : uint32_t {
    VORN_CUSTOM_ATTR_METHODDEF = 0,
    VORN_CUSTOM_ATTR_FIELDDEF = 1,
    VORN_CUSTOM_ATTR_TYPEDEF = 3,
    VORN_CUSTOM_ATTR_PARAMDEF = 4,
    VORN_CUSTOM_ATTR_MODULE = 7,
    VORN_CUSTOM_ATTR_PROPERTY = 9,
    VORN_CUSTOM_ATTR_EVENT = 10,
    VORN_CUSTOM_ATTR_ASSEMBLY = 14,
    VORN_CUSTOM_ATTR_GENERICPAR = 19,
    VORN_CUSTOM_ATTR_BITS = 5,
};

// CustomAttributeType tags of the Type column.
enum : uint32_t {
    VORN_CUSTOM_ATTR_TYPE_METHODDEF = 2,
    VORN_CUSTOM_ATTR_TYPE_MEMBERREF = 3,
    VORN_CUSTOM_ATTR_TYPE_BITS = 3,
};

// Table rows as the attribute code reads them: 1-based row numbers, checked before decoding.
uint32_t custom_attr_table_rows(VornImage *image, uint32_t table);
bool custom_attr_valid_row(VornImage *image, uint32_t table, uint32_t row);
void custom_attr_decode_row(VornImage *image, uint32_t table, uint32_t row, uint32_t *cols, int ncols);

// The 1-based rows of a parent's run of the CustomAttribute table, in table order, or NULL
// when it has none; the caller frees the array.
GArray *custom_attr_rows_of_parent(VornImage *image, uint32_t idx);
// The constructor token of a Type column, or 0 for a table other than MethodDef or MemberRef.
uint32_t custom_attr_ctor_token(uint32_t type_column);
// Namespace and name of the class that declares a custom attribute's constructor (a Type column:
// MethodDef or MemberRef) when it is a TypeDef or TypeRef, read from the rows without loading
// anything; false otherwise.
bool custom_attr_ctor_class_name(VornImage *image, uint32_t ctor_coded, const char **nspace, const char **name);
// The Parent index of a class's attributes: its GenericParam row for a generic parameter, else
// its TypeDef row.
uint32_t custom_attr_class_index(VornClass *klass);
// The method whose attributes an inflated method carries: its declaring method.
VornMethod *custom_attr_declaring_method(VornMethod *method);

// The raw walk: for each of the parent's rows, in table order, the callback gets the image, the
// TypeRef resolution scope token (or 0), the attribute class's namespace and name, the
// constructor token and the row's three columns; a true answer stops the walk.
void metadata_foreach_custom_attr_from_index(VornImage *image, uint32_t idx,
                                             VornAssemblyMetadataCustomAttrIterFunc func, void *user_data);
void vorn_class_metadata_foreach_custom_attr(VornClass *klass, VornAssemblyMetadataCustomAttrIterFunc func,
                                             void *user_data);
void vorn_method_metadata_foreach_custom_attr(VornMethod *method, VornAssemblyMetadataCustomAttrIterFunc func,
                                              void *user_data);

