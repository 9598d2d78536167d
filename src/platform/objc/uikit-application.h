// A stand-in for UIKit's application main, which this platform lacks: it makes the application
// object (the principal class, when one is named) and the delegate, tells the delegate that
// launching finished, then runs the main queue (giving the run loop's ready sources a turn each
// round) until it is empty, and returns 0 (UIKit's never returns; here the program goes on).
// A named class that does not exist raises NSInternalInconsistencyException.
#pragma once

#include <objc/objc.h>

#ifdef __cplusplus
extern "C" {
#endif

// principal_class_name and delegate_class_name are NSString objects or nil.
int UIApplicationMain(int argc, char **argv, id principal_class_name, id delegate_class_name);

#ifdef __cplusplus
}
#endif
