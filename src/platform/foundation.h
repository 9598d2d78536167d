// What the system library asks of the platform's Foundation classes: autorelease pools, the
// threading mode, strings from UTF-16 bytes, the unified log, the temporary directory and
// property-list dictionaries. Each function stands for the Objective-C message (or Foundation
// function) its name spells out, with Objective-C objects passed as opaque pointers.
// Declared weak and implemented nowhere in the engine's libraries: the Foundation stand-in (or a
// test double) supplies them. A caller must test a function's address before calling it; an
// absent function means the platform has no answer.
#pragma once

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// [NSThread isMultiThreaded]: non-zero once Foundation runs in multi-threaded mode.
__attribute__((weak)) int NSThread_isMultiThreaded(void);

// [NSMutableString new]: a new empty mutable string (retained by the caller).
__attribute__((weak)) void* NSMutableString_new(void);

// [NSThread detachNewThreadSelector:@selector(appendString:) toTarget:target withObject:@""]:
// starts a thread that appends an empty string to `target`.
__attribute__((weak)) void NSThread_detachNewThreadSelector_appendString_toTarget_withEmptyString(void* target);

// [object release].
__attribute__((weak)) void NSObject_release(void* object);

// [[NSAutoreleasePool alloc] init] and [pool drain].
__attribute__((weak)) void* NSAutoreleasePool_alloc_init(void);
__attribute__((weak)) void NSAutoreleasePool_drain(void* pool);

// [[NSString alloc] initWithBytes:bytes length:length encoding:encoding]; null when the bytes
// are not text in that encoding.
__attribute__((weak)) void* NSString_alloc_initWithBytes_length_encoding(const void* bytes, uint64_t length,
                                                                         uint64_t encoding);

// [string UTF8String]: valid while the string lives.
__attribute__((weak)) const char* NSString_UTF8String(void* string);

// NSLog(@"%@", object).
__attribute__((weak)) void NSLog_object(void* object);

// NSLog(@"%.*s", length, text).
__attribute__((weak)) void NSLog_utf8_length(int length, const char* text);

// NSTemporaryDirectory() as a newly malloc'd UTF-8 copy, or null.
__attribute__((weak)) char* NSTemporaryDirectory_UTF8String(void);

// [[NSDictionary dictionaryWithContentsOfFile:path] objectForKey:key] as a newly malloc'd
// UTF-8 copy of the string value, or null when the file, the key or a string value is missing.
__attribute__((weak)) char* NSDictionary_dictionaryWithContentsOfFile_objectForKey_UTF8String(const char* path,
                                                                                                const char* key);

// NSUTF16LittleEndianStringEncoding.
#define NSUTF16LittleEndianStringEncoding 0x94000100u

#ifdef __cplusplus
}
#endif
