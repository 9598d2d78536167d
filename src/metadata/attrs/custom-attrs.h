// Custom attribute lists of members (assembly, module, type, generic parameter, method,
// parameter, field, property, event): the member's run of CustomAttribute rows gathered into a
// VornCustomAttrInfo with loaded constructors, the has-attribute test, the raw walk over a
// member's rows that resolves nothing (used while assemblies and classes are being set up),
// and the UnsafeAccessorAttribute data of a method (the raw walk over rows is in
// custom-attrs-walk.h). Rows come from untrusted images: a constructor column of an unknown
// table is a bad-image error for lists.
#pragma once

#include <cstdint>

#include "metadata/attrs/custom-attrs-walk.h"
#include "utils/diagnostics/vorn-error.h"

struct VornAssembly;
struct VornClass;
struct VornClassField;
struct VornEvent;
struct VornImage;
struct VornMethod;
struct VornProperty;

struct VornCustomAttrEntry {
    VornMethod *ctor; // NULL when the constructor could not be loaded and that was allowed
    uint32_t data_size;
    const uint8_t *data; // the Value blob, after its length prefix
};

struct VornCustomAttrInfo {
    int32_t num_attrs;
    int32_t cached; // owned by an image or builder: the caller must not free it
    VornImage *image;
    VornCustomAttrEntry attrs[1]; // num_attrs entries
};

// Property id under which emitted images keep their members' lists.
constexpr uint32_t VORN_PROP_DYNAMIC_CATTR = 0x1000;

// Frees a list unless it is NULL or marked cached.
void vorn_custom_attrs_free(VornCustomAttrInfo *ainfo);

VornCustomAttrInfo *vorn_custom_attrs_from_index_checked(VornImage *image, uint32_t idx, bool ignore_missing,
                                                         VornError *error);
VornCustomAttrInfo *vorn_custom_attrs_from_assembly_checked(VornAssembly *assembly, bool ignore_missing,
                                                            VornError *error);
VornCustomAttrInfo *vorn_custom_attrs_from_class_checked(VornClass *klass, VornError *error);
VornCustomAttrInfo *vorn_custom_attrs_from_method_checked(VornMethod *method, VornError *error);
VornCustomAttrInfo *vorn_custom_attrs_from_field_checked(VornClass *klass, VornClassField *field, VornError *error);
VornCustomAttrInfo *vorn_custom_attrs_from_property_checked(VornClass *klass, VornProperty *property,
                                                            VornError *error);
VornCustomAttrInfo *vorn_custom_attrs_from_event_checked(VornClass *klass, VornEvent *event, VornError *error);
VornCustomAttrInfo *vorn_custom_attrs_from_param_checked(VornMethod *method, uint32_t param, VornError *error);

// A copy, owned by the caller, of the list stored for a member (or an image) of an emitted
// image, or NULL when none is stored.
VornCustomAttrInfo *custom_attrs_stored_copy(VornImage *image, void *member);

bool vorn_custom_attrs_has_attr(VornCustomAttrInfo *ainfo, VornClass *attr_klass);
// Whether method carries an attribute of attr_klass (or a subclass); an attribute list that does
// not load, or a null class, counts as none.
bool vorn_method_has_custom_attr(VornMethod *method, VornClass *attr_klass);

// The kind and name of the method's UnsafeAccessorAttribute; the name (or NULL) lives in the
// method's memory manager.
bool vorn_method_get_unsafe_accessor_attr_data(VornMethod *method, int *accessor_kind, char **member_name,
                                               VornError *error);
