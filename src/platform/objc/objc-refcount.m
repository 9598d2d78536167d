// objc_retain, objc_release, objc_autorelease and objc_opt_class as plain message sends.
#import <Foundation/NSObject.h>

#include "platform/objc/objc-refcount.h"

id objc_retain(id object) { return [object retain]; }

void objc_release(id object) { [object release]; }

id objc_autorelease(id object) { return [object autorelease]; }

Class objc_opt_class(id object) { return object ? [object class] : Nil; }
