// Objective-C from the bridge's C++ files: the platform's typed sends, selectors and classes
// looked up once per call site, the two Foundation string conversions the bridge needs, and a
// throw the compilers know does not return.
#pragma once

#include <objc/objc-exception.h>
#include <objc/runtime.h>

#include "platform/objc/objc-msgsend.h"

#define QUORVEX_SELECTOR(name) ([] { static SEL cached = sel_registerName(name); return cached; }())
#define QUORVEX_CLASS(name) ([] { static id cached = reinterpret_cast<id>(objc_getClass(name)); return cached; }())

// [NSString stringWithUTF8String:text] (autoreleased).
inline id quorvex_nsstring(const char *text)
{
    return objc_send(QUORVEX_CLASS("NSString"), QUORVEX_SELECTOR("stringWithUTF8String:"), text);
}

// [object UTF8String], valid while the string lives; null for nil.
inline const char *quorvex_utf8(id string)
{
    return string ? objc_send<const char *>(string, QUORVEX_SELECTOR("UTF8String")) : nullptr;
}

// objc_exception_throw, which the runtime's header does not mark as not returning.
[[noreturn]] inline void quorvex_throw(id exception)
{
    objc_exception_throw(exception);
    __builtin_unreachable();
}
