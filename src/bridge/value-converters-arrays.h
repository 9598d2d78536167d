// Managed strings as NSString and managed arrays as NSArray, both ways, with the element-wise
// engines the bind-as conversions of value-converters.h also use. An NSArray cannot hold nil: a
// null managed element, and an element whose conversion answers nil, becomes NSNull. An element
// of an NSArray that is not a string where strings are expected becomes null. An element's
// failure stops the conversion with error 8036 around the element's own error.
#pragma once

#include "bridge/value-converters.h"

struct VornArray;
struct VornString;

QUORVEX_BEGIN_DECLS

// Null gives nil. With retain the caller owns the string; without, it is autoreleased.
id quorvex_string_to_nsstring(struct VornString *value, bool retain);
// Nil, and any object that is not a string, gives null; a null domain is the current one.
struct VornString *quorvex_nsstring_to_string(struct VornDomain *domain, id value);
void *quorvex_convert_nsstring_to_string(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                         GCHandle *exception_gchandle);

// A null array class is taken from array_type.
id quorvex_managed_array_to_nsarray(struct VornArray *array, struct VornType *array_type,
                                    struct VornClass *array_class, GCHandle *exception_gchandle);
struct VornArray *quorvex_nsarray_to_managed_array(id array, struct VornType *array_type,
                                                   struct VornClass *array_class, GCHandle *exception_gchandle);
id quorvex_convert_managed_to_nsarray_with_func(struct VornArray *array, QuorvexToNativeConverter convert,
                                                uintptr_t context, GCHandle *exception_gchandle);
// On an element's failure the array, filled up to that element, comes back with the error.
struct VornArray *quorvex_convert_nsarray_to_managed_with_func(id array, struct VornClass *element_class,
                                                               QuorvexToManagedConverter convert, uintptr_t context,
                                                               GCHandle *exception_gchandle);
id quorvex_managed_string_array_to_nsarray(struct VornArray *array, GCHandle *exception_gchandle);
id quorvex_managed_nsobject_array_to_nsarray(struct VornArray *array, GCHandle *exception_gchandle);
id quorvex_managed_inativeobject_array_to_nsarray(struct VornArray *array, GCHandle *exception_gchandle);
// Element converters with a QuorvexArrayElement context.
void *quorvex_nsobject_to_object(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                 GCHandle *exception_gchandle);
void *quorvex_nsobject_to_inativeobject(id value, void *buffer, struct VornClass *managed_class, uintptr_t context,
                                        GCHandle *exception_gchandle);

QUORVEX_END_DECLS
