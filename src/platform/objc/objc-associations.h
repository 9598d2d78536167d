// Associated objects for the GNU runtime, which has none: a side table from (object, key) to a
// value and its policy, under one lock. A retained or copied value is released when it is
// replaced, removed, or when its owner is deallocated: the first association wraps NSObject's
// dealloc so that every object's associations go before the object itself.
#pragma once

#include <objc/objc.h>

#ifdef __cplusplus
extern "C" {
#endif

// The association policies (the values callers pass).
enum {
    OBJC_ASSOCIATION_ASSIGN = 0,
    OBJC_ASSOCIATION_RETAIN_NONATOMIC = 1,
    OBJC_ASSOCIATION_COPY_NONATOMIC = 3,
    OBJC_ASSOCIATION_RETAIN = 01401,
    OBJC_ASSOCIATION_COPY = 01403,
};
typedef unsigned long objc_AssociationPolicy;

// A nil value removes the association.
void objc_setAssociatedObject(id object, const void *key, id value, objc_AssociationPolicy policy);
// The value, or nil. An atomic association answers it retained and autoreleased.
id objc_getAssociatedObject(id object, const void *key);
void objc_removeAssociatedObjects(id object);

#ifdef __cplusplus
}
#endif
