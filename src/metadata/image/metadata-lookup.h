// Sorted-table lookups: which type owns a field or method, the interfaces, nesting, layout,
// custom attributes, field layout and RVA, constants, events, properties and their accessors,
// platform-invoke maps and method overrides of a type, by binary search over rows sorted on
// their key column. A search on an unsorted table ends (it may miss); results never point
// outside the searched table.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornClass;
struct VornGenericContext;
struct VornImage;
struct VornMarshalSpec;
struct VornMethod;

// Owner TypeDef row (1-based) of a field or method token or 1-based row; 0 when none.
uint32_t vorn_metadata_typedef_from_field(VornImage *meta, uint32_t index);
uint32_t vorn_metadata_typedef_from_method(VornImage *meta, uint32_t index);

// Every interface of a TypeDef (token or 1-based row), in table order.
bool vorn_metadata_interfaces_from_typedef_full(VornImage *meta, uint32_t index, VornClass ***interfaces,
                                                uint32_t *count, bool heap_alloc_result,
                                                VornGenericContext *context, VornError *error);

// TypeDef token of the type enclosing a TypeDef (token or 1-based row), or 0.
uint32_t vorn_metadata_nested_in_typedef(VornImage *meta, uint32_t index);
// The first NestedClass row (1-based) at or after start_index whose EnclosingClass is the
// TypeDef (token or 1-based row); 0 when none.
uint32_t vorn_metadata_nesting_typedef(VornImage *meta, uint32_t index, uint32_t start_index);
// ClassLayout row (1-based) of a TypeDef (token or 1-based row), with its packing and size.
uint32_t vorn_metadata_packing_from_typedef(VornImage *meta, uint32_t index, uint32_t *packing, uint32_t *size);
// First CustomAttribute row (1-based) of an encoded HasCustomAttribute parent, or 0.
uint32_t vorn_metadata_custom_attrs_from_index(VornImage *meta, uint32_t index);

// Layout offset (0xFFFFFFFF when none), RVA (0 when none) and marshalling descriptor of the
// 0-based field index.
void vorn_metadata_field_info(VornImage *meta, uint32_t index, uint32_t *offset, uint32_t *rva,
                              VornMarshalSpec **marshal_spec);
void vorn_metadata_field_info_with_mempool(VornImage *meta, uint32_t index, uint32_t *offset, uint32_t *rva,
                                           VornMarshalSpec **marshal_spec);
void vorn_metadata_field_info_full(VornImage *meta, uint32_t index, uint32_t *offset, uint32_t *rva,
                                   VornMarshalSpec **marshal_spec, bool alloc_from_image);

// Constant row (1-based) of a Field, Param or Property token, or 0.
uint32_t vorn_metadata_get_constant_index(VornImage *meta, uint32_t token, uint32_t hint);

// First member (0-based) and end (0-based, exclusive) of a 0-based TypeDef index's events or
// properties, and of a 0-based event's or property's accessor rows in MethodSemantics.
uint32_t vorn_metadata_events_from_typedef(VornImage *meta, uint32_t index, uint32_t *end_idx);
uint32_t vorn_metadata_properties_from_typedef(VornImage *meta, uint32_t index, uint32_t *end_idx);
uint32_t vorn_metadata_methods_from_event(VornImage *meta, uint32_t index, uint32_t *end_idx);
uint32_t vorn_metadata_methods_from_property(VornImage *meta, uint32_t index, uint32_t *end_idx);

// ImplMap row (1-based) of a 0-based MethodDef index, or 0.
uint32_t vorn_metadata_implmap_from_method(VornImage *meta, uint32_t method_idx);

// The {declaration, body} method pairs of a TypeDef token's MethodImpl rows; NULL and 0 when
// there are none or on error. The caller frees the array.
void vorn_class_get_overrides_full(VornImage *image, uint32_t type_token, VornMethod ***overrides,
                                   int32_t *num_overrides, VornGenericContext *generic_context, VornError *error);
