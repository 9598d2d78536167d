// What the system library asks of the platform's Foundation classes: autorelease pools, the
// threading mode, strings from UTF-16 bytes, the unified log, the temporary directory and
// property-list dictionaries. Each entry stands for the Objective-C message (or Foundation
// function) its name spells out, with Objective-C objects passed as opaque pointers.
// The engine's libraries implement none of them: the Foundation stand-in (or a test double)
// installs its table before main runs. Until then every entry is null, and a caller tests an
// entry before calling it; an absent entry means the platform has no answer.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VornFoundationCalls {
    // [NSThread isMultiThreaded]: non-zero once Foundation runs in multi-threaded mode.
    int (*NSThread_isMultiThreaded)(void);
    // [NSMutableString new]: a new empty mutable string (retained by the caller).
    void* (*NSMutableString_new)(void);
    // [NSThread detachNewThreadSelector:@selector(appendString:) toTarget:target withObject:@""]:
    // starts a thread that appends an empty string to `target`.
    void (*NSThread_detachNewThreadSelector_appendString_toTarget_withEmptyString)(void* target);
    // [object release].
    void (*NSObject_release)(void* object);
    // [[NSAutoreleasePool alloc] init] and [pool drain].
    void* (*NSAutoreleasePool_alloc_init)(void);
    void (*NSAutoreleasePool_drain)(void* pool);
    // [[NSString alloc] initWithBytes:bytes length:length encoding:encoding]; null when the bytes
    // are not text in that encoding.
    void* (*NSString_alloc_initWithBytes_length_encoding)(const void* bytes, uint64_t length, uint64_t encoding);
    // [string UTF8String]: valid while the string lives.
    const char* (*NSString_UTF8String)(void* string);
    // NSLog(@"%@", object).
    void (*NSLog_object)(void* object);
    // NSLog(@"%.*s", length, text).
    void (*NSLog_utf8_length)(int length, const char* text);
    // NSTemporaryDirectory() as a newly malloc'd UTF-8 copy, or null.
    char* (*NSTemporaryDirectory_UTF8String)(void);
    // [[NSDictionary dictionaryWithContentsOfFile:path] objectForKey:key] as a newly malloc'd
    // UTF-8 copy of the string value, or null when the file, the key or a string value is missing.
    char* (*NSDictionary_dictionaryWithContentsOfFile_objectForKey_UTF8String)(const char* path, const char* key);
} VornFoundationCalls;

// The installed table (never null; all entries null before an installation).
const VornFoundationCalls* vorn_foundation_calls(void);
// Installs calls (which must live for the rest of the process); null goes back to the empty table.
void vorn_foundation_install_calls(const VornFoundationCalls* calls);

// NSUTF16LittleEndianStringEncoding.
#define NSUTF16LittleEndianStringEncoding 0x94000100u

#ifdef __cplusplus
}
#endif
