// Conversions between managed values and the Objective-C objects that stand for them: numbers
// as NSNumber, structures as NSValue, smart enums (enumerations whose values are NSString
// constants) as NSString, managed strings as NSString and managed arrays as NSArray; and the
// bind-as conversions the invoke path builds from them when a managed parameter travels as
// another type.
//
// Every converter of a direction has one signature:
// - to managed: the result is, for a value type, a pointer to the raw value in `buffer`, or in a
//   new zero-filled quorvex_calloc buffer the caller frees when `buffer` is null; for a
//   reference type the managed object;
// - to native: an autoreleased object.
// `context` is the token of a managed conversion method (QUORVEX_INVALID_TOKEN for none), or for
// the element converters of arrays the address of a QuorvexArrayElement, which is why it is
// pointer-sized. A converter reports failure only through *exception_gchandle and then answers
// null or nil; none throws. Callers with managed object arguments or results are GC-unsafe.
#pragma once

#include "bridge/bridge-types.h"

struct VornDomain;
struct GSList;

QUORVEX_BEGIN_DECLS

typedef void *(*QuorvexToManagedConverter)(id value, void *buffer, struct VornClass *managed_class,
                                           uintptr_t context, GCHandle *exception_gchandle);
typedef id (*QuorvexToNativeConverter)(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);

// Codes of the array conversion errors.
enum QuorvexConversionError {
    QUORVEX_ERROR_NSARRAY_ELEMENT_TYPE = 8031,   // no conversion from an NSArray to this element type
    QUORVEX_ERROR_MANAGED_ELEMENT_TYPE = 8032,   // no conversion from this element type to an NSArray
    QUORVEX_ERROR_ELEMENT_FAILED = 8036,         // one element failed (its error inside)
};

// The element of an array conversion, the context of the element converters.
struct QuorvexArrayElement {
    struct VornDomain *domain;
    struct VornType *element_type;
    struct VornClass *element_class;
    struct VornObject *element_reflection_type;
};

// The NSNumber rows, in the order the picker tests them.
void *quorvex_nsnumber_to_sbyte(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                GCHandle *exception_gchandle);
id quorvex_sbyte_to_nsnumber(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsnumber_to_byte(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                               GCHandle *exception_gchandle);
id quorvex_byte_to_nsnumber(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsnumber_to_short(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                GCHandle *exception_gchandle);
id quorvex_short_to_nsnumber(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsnumber_to_ushort(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                 GCHandle *exception_gchandle);
id quorvex_ushort_to_nsnumber(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsnumber_to_int(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                              GCHandle *exception_gchandle);
id quorvex_int_to_nsnumber(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsnumber_to_uint(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                               GCHandle *exception_gchandle);
id quorvex_uint_to_nsnumber(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsnumber_to_long(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                               GCHandle *exception_gchandle);
id quorvex_long_to_nsnumber(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsnumber_to_ulong(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                GCHandle *exception_gchandle);
id quorvex_ulong_to_nsnumber(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsnumber_to_float(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                GCHandle *exception_gchandle);
id quorvex_float_to_nsnumber(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsnumber_to_double(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                 GCHandle *exception_gchandle);
id quorvex_double_to_nsnumber(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsnumber_to_bool(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                               GCHandle *exception_gchandle);
id quorvex_bool_to_nsnumber(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsnumber_to_nint(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                               GCHandle *exception_gchandle);
id quorvex_nint_to_nsnumber(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsnumber_to_nuint(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                GCHandle *exception_gchandle);
id quorvex_nuint_to_nsnumber(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsnumber_to_nfloat(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                 GCHandle *exception_gchandle);
id quorvex_nfloat_to_nsnumber(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);

// The NSValue rows, in the order the picker tests them.
void *quorvex_nsvalue_to_nsrange(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                 GCHandle *exception_gchandle);
id quorvex_nsrange_to_nsvalue(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsvalue_to_cgaffinetransform(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                           GCHandle *exception_gchandle);
id quorvex_cgaffinetransform_to_nsvalue(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsvalue_to_cgpoint(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                 GCHandle *exception_gchandle);
id quorvex_cgpoint_to_nsvalue(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsvalue_to_cgrect(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                GCHandle *exception_gchandle);
id quorvex_cgrect_to_nsvalue(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsvalue_to_cgsize(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                GCHandle *exception_gchandle);
id quorvex_cgsize_to_nsvalue(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsvalue_to_cgvector(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                  GCHandle *exception_gchandle);
id quorvex_cgvector_to_nsvalue(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsvalue_to_nsdirectionaledgeinsets(id value, void *buffer, struct VornClass *managed_class,
                                                 uintptr_t context, GCHandle *exception_gchandle);
id quorvex_nsdirectionaledgeinsets_to_nsvalue(struct VornObject *value, uintptr_t context,
                                              GCHandle *exception_gchandle);
void *quorvex_nsvalue_to_catransform3d(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                       GCHandle *exception_gchandle);
id quorvex_catransform3d_to_nsvalue(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsvalue_to_cllocationcoordinate2d(id value, void *buffer, struct VornClass *managed_class,
                                                uintptr_t context, GCHandle *exception_gchandle);
id quorvex_cllocationcoordinate2d_to_nsvalue(struct VornObject *value, uintptr_t context,
                                             GCHandle *exception_gchandle);
void *quorvex_nsvalue_to_cmtime(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                GCHandle *exception_gchandle);
id quorvex_cmtime_to_nsvalue(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsvalue_to_cmtimemapping(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                       GCHandle *exception_gchandle);
id quorvex_cmtimemapping_to_nsvalue(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsvalue_to_cmtimerange(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                     GCHandle *exception_gchandle);
id quorvex_cmtimerange_to_nsvalue(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsvalue_to_cmvideodimensions(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                           GCHandle *exception_gchandle);
id quorvex_cmvideodimensions_to_nsvalue(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsvalue_to_mkcoordinatespan(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                          GCHandle *exception_gchandle);
id quorvex_mkcoordinatespan_to_nsvalue(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsvalue_to_scnmatrix4(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                    GCHandle *exception_gchandle);
id quorvex_scnmatrix4_to_nsvalue(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsvalue_to_scnvector3(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                    GCHandle *exception_gchandle);
id quorvex_scnvector3_to_nsvalue(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsvalue_to_scnvector4(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                    GCHandle *exception_gchandle);
id quorvex_scnvector4_to_nsvalue(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsvalue_to_uiedgeinsets(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                      GCHandle *exception_gchandle);
id quorvex_uiedgeinsets_to_nsvalue(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsvalue_to_uioffset(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                  GCHandle *exception_gchandle);
id quorvex_uioffset_to_nsvalue(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);

// The converter of the chosen direction (a QuorvexToManagedConverter or QuorvexToNativeConverter)
// for the managed class, by its full name; an enumeration without a row of its own takes its
// underlying type's NSNumber row. Null with the error for any other class.
void *quorvex_get_nsnumber_converter(struct VornClass *managed_class, struct VornMethod *method, bool to_managed,
                                     GCHandle *exception_gchandle);
void *quorvex_get_nsvalue_converter(struct VornClass *managed_class, struct VornMethod *method, bool to_managed,
                                    GCHandle *exception_gchandle);

// The argument for the managed method of the native value that travels as native_type: a pointer
// to a value (its buffer pushed on *free_list, to release with quorvex_free), a boxed value for a
// nullable parameter, or an object.
void *quorvex_generate_conversion_to_managed(id value, struct VornType *native_type, struct VornType *managed_type,
                                             struct VornMethod *method, GCHandle *exception_gchandle,
                                             uint32_t context, struct GSList **free_list);
id quorvex_generate_conversion_to_native(struct VornObject *value, struct VornType *managed_type,
                                         struct VornType *native_type, struct VornMethod *method, uint32_t context,
                                         GCHandle *exception_gchandle);
// A handle to a managed exception "Internal error: can't convert from 'FROM' to 'TO' in METHOD. ..."
GCHandle quorvex_create_bindas_exception(struct VornType *from, struct VornType *to, struct VornMethod *method);

id quorvex_smart_enum_to_nsstring(struct VornObject *value, uintptr_t context, GCHandle *exception_gchandle);
void *quorvex_nsstring_to_smart_enum(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                     GCHandle *exception_gchandle);

// -1 the return type, 0 and up that parameter, anything else null.
struct VornType *quorvex_get_parameter_type(struct VornMethod *method, int32_t index);

QUORVEX_END_DECLS
