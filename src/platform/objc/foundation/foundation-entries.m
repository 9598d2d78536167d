// The Foundation entries of the system and globalisation libraries' tables (platform/foundation.h,
// platform/foundation-globalization.h; the globalisation rows live in locale-native.m,
// collation-native.m and calendar-native.m), answered by GNUstep Base, the main bundle answered
// from the executable's path (platform/main-bundle.h), which is where this platform's application
// bundles keep their executable, and the initialiser that installs both tables. Linked by the
// host as an object library, so the initialiser runs in every program that has the entries.
// strdup.
#define _GNU_SOURCE
#import <Foundation/Foundation.h>

#include <stdlib.h>
#include <string.h>

#include "platform/main-bundle.h"
#include "platform/objc/foundation/foundation-entries.h"

static char *heap_copy_of(NSString *text)
{
    const char *utf8 = [text UTF8String];
    return utf8 ? strdup(utf8) : NULL;
}

int NSThread_isMultiThreaded(void) { return [NSThread isMultiThreaded] ? 1 : 0; }

void *NSMutableString_new(void) { return [NSMutableString new]; }

void NSThread_detachNewThreadSelector_appendString_toTarget_withEmptyString(void *target)
{
    [NSThread detachNewThreadSelector:@selector(appendString:) toTarget:(id)target withObject:@""];
}

void NSObject_release(void *object) { [(id)object release]; }

void *NSAutoreleasePool_alloc_init(void) { return [[NSAutoreleasePool alloc] init]; }

void NSAutoreleasePool_drain(void *pool) { [(NSAutoreleasePool *)pool drain]; }

void *NSString_alloc_initWithBytes_length_encoding(const void *bytes, uint64_t length, uint64_t encoding)
{
    return [[NSString alloc] initWithBytes:bytes length:(NSUInteger)length encoding:(NSStringEncoding)encoding];
}

const char *NSString_UTF8String(void *string) { return [(NSString *)string UTF8String]; }

void NSLog_object(void *object) { NSLog(@"%@", (id)object); }

void NSLog_utf8_length(int length, const char *text) { NSLog(@"%.*s", length, text); }

char *NSTemporaryDirectory_UTF8String(void) { return heap_copy_of(NSTemporaryDirectory()); }

char *NSDictionary_dictionaryWithContentsOfFile_objectForKey_UTF8String(const char *path, const char *key)
{
    NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
    NSDictionary *dictionary = [NSDictionary dictionaryWithContentsOfFile:[NSString stringWithUTF8String:path]];
    id value = [dictionary objectForKey:[NSString stringWithUTF8String:key]];
    char *result = [value isKindOfClass:[NSString class]] ? heap_copy_of(value) : NULL;
    [pool drain];
    return result;
}

char *NSBundle_mainBundle_bundlePath(void) { return vorn_main_bundle_path(); }

char *NSBundle_mainBundle_pathForResource_ofType(const char *name, const char *type)
{
    char *resources = vorn_main_bundle_resource_path();
    if (!resources || !name) {
        free(resources);
        return NULL;
    }
    NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
    NSString *file = [NSString stringWithUTF8String:name];
    if (type && type[0])
        file = [file stringByAppendingPathExtension:[NSString stringWithUTF8String:type]];
    NSString *path = [[NSString stringWithUTF8String:resources] stringByAppendingPathComponent:file];
    char *result = [[NSFileManager defaultManager] fileExistsAtPath:path] ? heap_copy_of(path) : NULL;
    [pool drain];
    free(resources);
    return result;
}

static const VornFoundationCalls foundation_calls = {
    .NSThread_isMultiThreaded = NSThread_isMultiThreaded,
    .NSMutableString_new = NSMutableString_new,
    .NSThread_detachNewThreadSelector_appendString_toTarget_withEmptyString = NSThread_detachNewThreadSelector_appendString_toTarget_withEmptyString,
    .NSObject_release = NSObject_release,
    .NSAutoreleasePool_alloc_init = NSAutoreleasePool_alloc_init,
    .NSAutoreleasePool_drain = NSAutoreleasePool_drain,
    .NSString_alloc_initWithBytes_length_encoding = NSString_alloc_initWithBytes_length_encoding,
    .NSString_UTF8String = NSString_UTF8String,
    .NSLog_object = NSLog_object,
    .NSLog_utf8_length = NSLog_utf8_length,
    .NSTemporaryDirectory_UTF8String = NSTemporaryDirectory_UTF8String,
    .NSDictionary_dictionaryWithContentsOfFile_objectForKey_UTF8String = NSDictionary_dictionaryWithContentsOfFile_objectForKey_UTF8String,
};

static const VornFoundationGlobalizationCalls globalization_calls = {
    .NSBundle_mainBundle_bundlePath = NSBundle_mainBundle_bundlePath,
    .NSBundle_mainBundle_pathForResource_ofType = NSBundle_mainBundle_pathForResource_ofType,
    .DetectDefaultAppleLocaleName = DetectDefaultAppleLocaleName,
    .GlobalizationNative_ChangeCaseInvariantNative = GlobalizationNative_ChangeCaseInvariantNative,
    .GlobalizationNative_ChangeCaseNative = GlobalizationNative_ChangeCaseNative,
    .GlobalizationNative_CompareStringNative = GlobalizationNative_CompareStringNative,
    .GlobalizationNative_EndsWithNative = GlobalizationNative_EndsWithNative,
    .GlobalizationNative_GetCalendarInfoNative = GlobalizationNative_GetCalendarInfoNative,
    .GlobalizationNative_GetLocaleInfoIntNative = GlobalizationNative_GetLocaleInfoIntNative,
    .GlobalizationNative_GetLocaleInfoPrimaryGroupingSizeNative = GlobalizationNative_GetLocaleInfoPrimaryGroupingSizeNative,
    .GlobalizationNative_GetLocaleInfoSecondaryGroupingSizeNative = GlobalizationNative_GetLocaleInfoSecondaryGroupingSizeNative,
    .GlobalizationNative_GetLocaleInfoStringNative = GlobalizationNative_GetLocaleInfoStringNative,
    .GlobalizationNative_GetLocaleNameNative = GlobalizationNative_GetLocaleNameNative,
    .GlobalizationNative_GetLocalesNative = GlobalizationNative_GetLocalesNative,
    .GlobalizationNative_GetLocaleTimeFormatNative = GlobalizationNative_GetLocaleTimeFormatNative,
    .GlobalizationNative_IndexOfNative = GlobalizationNative_IndexOfNative,
    .GlobalizationNative_StartsWithNative = GlobalizationNative_StartsWithNative,
};

__attribute__((constructor)) void vorn_install_foundation_entries(void)
{
    vorn_foundation_install_calls(&foundation_calls);
    vorn_foundation_install_globalization_calls(&globalization_calls);
}
