// The Objective-C classes of the peer layer: QuorvexAssociatedObject (attached to a user type's
// native object; its dealloc reports the object's death), QuorvexGCHandle (owns one GC handle,
// freed when it is deallocated) and the NonQuorvexObject category on NSObject (no handle, no
// flags). Declared for the bridge's Objective-C files; C++ reaches them by name.
#pragma once

#import <Foundation/NSObject.h>

#include "bridge/bridge-types.h"

@interface QuorvexAssociatedObject : NSObject {
@public
    id native_object;
    GCHandle gc_handle;
    uint32_t flags;
}
@end

@interface QuorvexGCHandle : NSObject {
    GCHandle handle;
}
+ (QuorvexGCHandle *)createWithHandle:(GCHandle)handle;
- (GCHandle)getHandle;
@end

@interface NSObject (NonQuorvexObject)
- (GCHandle)quorvexGetGCHandle;
- (uint32_t)quorvexGetFlags;
@end
