// The Foundation entries over GNUstep Base that this object library defines, declared for its
// own files and its tests; the system and globalisation libraries reach them only through the
// tables (platform/foundation.h, platform/foundation-globalization.h) that
// vorn_install_foundation_entries fills. Each entry's contract is written beside its table slot.
// Plain C.
#pragma once

#include <stdint.h>

#include "platform/foundation-globalization.h"
#include "platform/foundation.h"

#ifdef __cplusplus
extern "C" {
#endif

// Installs both tables with this library's entries; runs by itself before main, so every
// program that links the library has them.
void vorn_install_foundation_entries(void);

// Foundation turns this on once a thread is detached through NSThread, and it stays on.
int NSThread_isMultiThreaded(void);
// Follows the Cocoa rule for new: the caller owns one reference, which NSObject_release gives up.
void* NSMutableString_new(void);
void NSThread_detachNewThreadSelector_appendString_toTarget_withEmptyString(void* target);
void NSObject_release(void* object);
void* NSAutoreleasePool_alloc_init(void);
// Draining also gives up the pool itself, so it must not be passed to NSObject_release afterwards.
void NSAutoreleasePool_drain(void* pool);
// The length counts bytes, not characters: "é" in UTF-8 needs 2.
void* NSString_alloc_initWithBytes_length_encoding(const void* bytes, uint64_t length, uint64_t encoding);
// The const result is borrowed from Foundation, so the caller copies what it must keep and never
// frees it.
const char* NSString_UTF8String(void* string);
void NSLog_object(void* object);
void NSLog_utf8_length(int length, const char* text);
char* NSTemporaryDirectory_UTF8String(void);
char* NSDictionary_dictionaryWithContentsOfFile_objectForKey_UTF8String(const char* path, const char* key);

char* NSBundle_mainBundle_bundlePath(void);
char* NSBundle_mainBundle_pathForResource_ofType(const char* name, const char* type);
char* DetectDefaultAppleLocaleName(void);
// Lengths of uint16_t texts count UTF-16 units, so a character above U+FFFF counts as 2. Source
// and destination have separate lengths.
int32_t GlobalizationNative_ChangeCaseInvariantNative(const uint16_t* lpSrc, int32_t cwSrcLength, uint16_t* lpDst,
                                                      int32_t cwDstLength, int32_t bToUpper);
// The name comes as units and a length, the form GetCurrentLocale resolves, with the system locale
// for a null or empty name.
int32_t GlobalizationNative_ChangeCaseNative(const uint16_t* localeName, int32_t lNameLength, const uint16_t* lpSrc,
                                             int32_t cwSrcLength, uint16_t* lpDst, int32_t cwDstLength,
                                             int32_t bToUpper);
// The options are the managed bits, not Foundation's: 18 is 2 + 16, which asks to ignore both
// non-spacing marks and width.
int32_t GlobalizationNative_CompareStringNative(const uint16_t* localeName, int32_t lNameLength, const uint16_t* lpStr1,
                                                int32_t cwStr1Length, const uint16_t* lpStr2, int32_t cwStr2Length,
                                                int32_t options);
// The suffix comes before the source. Both have the same types, so swapped arguments still
// compile.
int32_t GlobalizationNative_EndsWithNative(const uint16_t* localeName, int32_t lNameLength, const uint16_t* lpSuffix,
                                           int32_t cwSuffixLength, const uint16_t* lpSource, int32_t cwSourceLength,
                                           int32_t options);
// Here the locale name is char text without a length, the form NativeLocaleFromName takes.
// Functions that call Foundation run in their own autorelease pool, so a returned string must be a
// copy that outlives it, such as NativeHeapCopy makes.
char* GlobalizationNative_GetCalendarInfoNative(const char* localeName, int32_t calendarId, int32_t dataType);
int32_t GlobalizationNative_GetLocaleInfoIntNative(const char* localeName, int32_t localeNumberData);
// The primary size is that of the group next to the decimal separator, the secondary size that of
// the groups further left: 12,34,567 has 3 and 2.
int32_t GlobalizationNative_GetLocaleInfoPrimaryGroupingSizeNative(const char* localeName, int32_t localeGroupingData);
int32_t GlobalizationNative_GetLocaleInfoSecondaryGroupingSizeNative(const char* localeName, int32_t localeGroupingData);
char* GlobalizationNative_GetLocaleInfoStringNative(const char* localeName, int32_t localeStringData);
char* GlobalizationNative_GetLocaleNameNative(const char* localeName);
// The length is in uint16_t units: a 200-byte buffer has a length of 100.
int32_t GlobalizationNative_GetLocalesNative(uint16_t* value, int32_t valueLength);
char* GlobalizationNative_GetLocaleTimeFormatNative(const char* localeName, int32_t shortFormat);
// Folding can shift positions, so ComparisonRangeOf maps a match back to source units. With marks
// ignored, "e", U+0301, "x" folds to "ex"; "x" is found at 1 there but lies at 2 in the source.
GlobalizationRange GlobalizationNative_IndexOfNative(const uint16_t* localeName, int32_t lNameLength,
                                                     const uint16_t* lpTarget, int32_t cwTargetLength,
                                                     const uint16_t* lpSource, int32_t cwSourceLength, int32_t options,
                                                     int32_t fromBeginning);
int32_t GlobalizationNative_StartsWithNative(const uint16_t* localeName, int32_t lNameLength, const uint16_t* lpPrefix,
                                             int32_t cwPrefixLength, const uint16_t* lpSource, int32_t cwSourceLength,
                                             int32_t options);

#ifdef __cplusplus
}
#endif
