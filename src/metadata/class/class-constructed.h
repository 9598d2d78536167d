// Classes built from other classes: generic instances, arrays, generic parameters, pointers,
// function pointers and the static filler class. Each is built outside the locks and published
// after a second look under the lock of its cache, so a thread that loses a race answers the
// winner's class. Creation never fails: problems are recorded as class failures.
#pragma once

#include <cstdint>

struct VornClass;
struct VornGenericClass;
struct VornGenericParam;
struct VornMethodSignature;
struct VornType;

// Array ranks above this are class failures; names print at most this many dimensions.
constexpr int VORN_MAX_RANK = 32;

VornClass *vorn_class_create_generic_inst(VornGenericClass *gclass);
void vorn_generic_class_setup_parent(VornClass *klass, VornClass *gtd);
VornClass *vorn_class_create_bounded_array(VornClass *element_class, uint32_t rank, bool bounded);
VornClass *vorn_class_create_array(VornClass *element_class, uint32_t rank);
VornClass *vorn_class_create_generic_parameter(VornGenericParam *param);
VornClass *vorn_class_create_ptr(VornType *type);
VornClass *vorn_class_create_fnptr(VornMethodSignature *sig);
VornClass *vorn_class_create_array_fill_type(void);
