// Small services over objects and arrays that other parts of the runtime call: the delegate
// constructor, array lengths and element addresses, value-type element copies, lists turned
// into arrays, RVA data of span fields and string allocation for compiled code.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"

struct GList;
struct VornClass;
struct VornClassField;
struct VornMethod;
struct VornType;

void vorn_delegate_ctor(VornObject **this_obj, VornObject **target, void *addr, VornMethod *method, VornError *error);
uintptr_t vorn_array_length(VornArray *array);
void vorn_value_copy_array_internal(VornArray *dest, int dest_idx, const void *src, int count);
VornArray *vorn_glist_to_array(GList *list, VornClass *eclass, VornError *error);
const char *vorn_get_span_data_from_field(VornClassField *field, VornType *field_type, VornType *target_type,
                                          int32_t *count);
VornString **ves_icall_string_alloc_impl(int32_t length, VornError *error);
