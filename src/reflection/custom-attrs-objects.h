// Attribute objects: one attribute constructed from its blob (constructor arguments, then named
// fields and properties), the objects of a list filtered by class, the first attribute of a
// class; reflection's requests by the kind of reflection object (the list, the objects, the
// RuntimeCustomAttributeData records); and lists built from reflection emit's attribute
// builders. Objects are returned raw; callers root them.
#pragma once

#include <cstdint>

#include "metadata/attrs/custom-attrs.h"
#include "utils/diagnostics/vorn-error-services.h"

struct VornArray;

// The attribute object of one blob, or null: also without an error when the blob has one byte
// or lacks the prolog.
VornObject *create_custom_attr(VornImage *image, VornMethod *method, const uint8_t *data, uint32_t len,
                               VornError *error);
// The objects of the list's attributes whose class is attr_klass or derives from it (all of
// them without a class; a generic type definition takes its instances), in list order, as an
// array of System.Attribute. An error stops the filling and comes back with the array.
VornArray *vorn_custom_attrs_construct_by_type(VornCustomAttrInfo *cinfo, VornClass *attr_klass, VornError *error);
// The first attribute of the list whose class is attr_klass or assignable to it, or NULL.
VornObject *vorn_custom_attrs_get_attr_checked(VornCustomAttrInfo *ainfo, VornClass *attr_klass, VornError *error);

// The list of the member a reflection object stands for.
VornCustomAttrInfo *vorn_reflection_get_custom_attrs_info_checked(VornObject **obj, VornError *error,
                                                                  bool respect_cattr_visibility);
// Attribute objects of a reflection object, filtered by class (NULL: all); empty without a list.
VornArray *vorn_reflection_get_custom_attrs_by_type_handle(VornObject **obj, VornClass *attr_klass,
                                                           VornError *error);
// RuntimeCustomAttributeData records of a reflection object's attributes; their arguments are
// decoded on demand.
VornArray *vorn_reflection_get_custom_attrs_data_checked(VornObject **obj, VornError *error);

// A list from an array of attribute builders. With an allocation image the list lives in its
// memory and is marked cached; without one it is a heap list the caller frees.
VornCustomAttrInfo *vorn_custom_attrs_from_builders_handle(VornImage *alloc_img, VornImage *image,
                                                           VornArray **cattrs, bool respect_cattr_visibility);
VornCustomAttrInfo *vorn_custom_attrs_from_builders(VornImage *alloc_img, VornImage *image, VornArray *cattrs,
                                                    bool respect_cattr_visibility);
