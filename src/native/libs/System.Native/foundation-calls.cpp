// Autorelease pools, the temporary directory and the system version property, all through the
// Foundation stand-in. Where no stand-in is linked in, a pool cannot be made (null) and the
// two strings are absent (null), which managed callers already handle.
#include "native/libs/System.Native/foundation-calls.h"

#include "platform/foundation.h"

namespace {

constexpr const char kSystemVersionPlist[] = "/System/Library/CoreServices/SystemVersion.plist";

// Foundation switches its locks on only after a second thread has run; a pool made before that
// would otherwise be used unlocked from the threads that follow.
void enter_multithreaded_mode(const VornFoundationCalls &ns)
{
    if (!ns.NSThread_isMultiThreaded || ns.NSThread_isMultiThreaded())
        return;
    if (!ns.NSMutableString_new || !ns.NSThread_detachNewThreadSelector_appendString_toTarget_withEmptyString)
        return;
    void *target = ns.NSMutableString_new();
    if (!target)
        return;
    ns.NSThread_detachNewThreadSelector_appendString_toTarget_withEmptyString(target);
    if (ns.NSObject_release)
        ns.NSObject_release(target);
}

} // namespace

extern "C" void *SystemNative_CreateAutoreleasePool(void)
{
    const VornFoundationCalls &ns = *vorn_foundation_calls();
    if (!ns.NSAutoreleasePool_alloc_init)
        return nullptr;
    enter_multithreaded_mode(ns);
    return ns.NSAutoreleasePool_alloc_init();
}

extern "C" void SystemNative_DrainAutoreleasePool(void *pool)
{
    const VornFoundationCalls &ns = *vorn_foundation_calls();
    if (pool && ns.NSAutoreleasePool_drain)
        ns.NSAutoreleasePool_drain(pool);
}

extern "C" char *SystemNative_SearchPath_TempDirectory(void)
{
    const VornFoundationCalls &ns = *vorn_foundation_calls();
    return ns.NSTemporaryDirectory_UTF8String ? ns.NSTemporaryDirectory_UTF8String() : nullptr;
}

extern "C" char *SystemNative_iOSSupportVersion(void)
{
    // A missing file or key gives null rather than a copy of nothing.
    const VornFoundationCalls &ns = *vorn_foundation_calls();
    if (!ns.NSDictionary_dictionaryWithContentsOfFile_objectForKey_UTF8String)
        return nullptr;
    return ns.NSDictionary_dictionaryWithContentsOfFile_objectForKey_UTF8String(kSystemVersionPlist, "iOSSupportVersion");
}
