// Autorelease pools, the temporary directory and the system version property, all through the
// Foundation stand-in. Where no stand-in is linked in, a pool cannot be made (null) and the
// two strings are absent (null), which managed callers already handle.
#include "native/libs/System.Native/foundation-calls.h"

#include "platform/foundation.h"

namespace {

constexpr const char kSystemVersionPlist[] = "/System/Library/CoreServices/SystemVersion.plist";

// Foundation switches its locks on only after a second thread has run; a pool made before that
// would otherwise be used unlocked from the threads that follow.
void enter_multithreaded_mode()
{
    if (!NSThread_isMultiThreaded || NSThread_isMultiThreaded())
        return;
    if (!NSMutableString_new || !NSThread_detachNewThreadSelector_appendString_toTarget_withEmptyString)
        return;
    void *target = NSMutableString_new();
    if (!target)
        return;
    NSThread_detachNewThreadSelector_appendString_toTarget_withEmptyString(target);
    if (NSObject_release)
        NSObject_release(target);
}

} // namespace

extern "C" void *SystemNative_CreateAutoreleasePool(void)
{
    if (!NSAutoreleasePool_alloc_init)
        return nullptr;
    enter_multithreaded_mode();
    return NSAutoreleasePool_alloc_init();
}

extern "C" void SystemNative_DrainAutoreleasePool(void *pool)
{
    if (pool && NSAutoreleasePool_drain)
        NSAutoreleasePool_drain(pool);
}

extern "C" char *SystemNative_SearchPath_TempDirectory(void)
{
    return NSTemporaryDirectory_UTF8String ? NSTemporaryDirectory_UTF8String() : nullptr;
}

extern "C" char *SystemNative_iOSSupportVersion(void)
{
    // A missing file or key gives null rather than a copy of nothing.
    if (!NSDictionary_dictionaryWithContentsOfFile_objectForKey_UTF8String)
        return nullptr;
    return NSDictionary_dictionaryWithContentsOfFile_objectForKey_UTF8String(kSystemVersionPlist, "iOSSupportVersion");
}
