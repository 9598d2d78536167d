// The Foundation entries that the system and globalisation libraries declare weak
// (platform/foundation.h, platform/foundation-globalization.h; the globalisation rows live in
// locale-native.m, collation-native.m and calendar-native.m), answered by GNUstep Base, and the
// main bundle answered from the executable's path (platform/main-bundle.h), which is where this
// platform's application bundles keep their executable. Linked by the host as an object library:
// weak references alone would not pull these definitions out of a static library.
// strdup.
#define _GNU_SOURCE
#import <Foundation/Foundation.h>

#include <stdlib.h>
#include <string.h>

#include "platform/main-bundle.h"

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
