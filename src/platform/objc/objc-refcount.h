// Reference counting and class entry points of the Objective-C ABI that the GNU runtime lacks:
// each sends the message its name spells out (nil answers nil and does nothing).
#pragma once

#include <objc/objc.h>

#ifdef __cplusplus
extern "C" {
#endif

id objc_retain(id object);
void objc_release(id object);
id objc_autorelease(id object);
// [object class].
Class objc_opt_class(id object);

#ifdef __cplusplus
}
#endif
