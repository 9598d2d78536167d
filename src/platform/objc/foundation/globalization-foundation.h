// What the Foundation-backed globalisation functions share: the locale a managed name stands
// for, resolved once for both Foundation and ICU (ICU answers what this platform's Foundation
// lacks), and the conversions of texts in and out.
// A managed name reaches NSLocale only as the identifier ICU makes of it (ASCII, no '/', under
// ULOC_FULLNAME_CAPACITY, a language part ICU can hold): Foundation here raises on identifiers
// with '-', and a raise must never cross into managed code. Every function that calls Foundation
// runs inside its own autorelease pool and @try.
#pragma once

#import <Foundation/Foundation.h>

#include <stdint.h>
#include <unicode/udat.h>
#include <unicode/uloc.h>

// A locale for both libraries: locale is autoreleased, icuName is ICU's identifier ("" for root).
typedef struct NativeLocale {
    NSLocale *locale;
    char icuName[ULOC_FULLNAME_CAPACITY];
} NativeLocale;

// Resolves a UTF-8 locale name; NO when the name is null or not a locale identifier.
BOOL NativeLocaleFromName(const char *name, NativeLocale *out);

// The system locale (ICU's root).
NativeLocale NativeSystemLocale(void);

// The locale of a UTF-16 name with a length: the system locale for a null name, a length of 0
// or less, or a name that is not a locale identifier.
NativeLocale GetCurrentLocale(const uint16_t *localeName, int32_t localeNameLength);

// The locale's identifier as managed code spells it ('-' between its parts).
NSString *NativeManagedIdentifier(NSLocale *locale);

// A UTF-16 text with a length as a string; the empty string for a null text or a length of 0 or less.
NSString *NativeStringFromUnits(const uint16_t *units, int32_t length);

// A newly malloc'd UTF-8 copy of text; the empty string for nil.
char *NativeHeapCopy(NSString *text);

// The pattern of an ICU date format with the given styles for an ICU locale identifier (what a
// styled NSDateFormatter's dateFormat answers); nil when there is none.
NSString *NativeIcuDatePattern(const char *icuName, UDateFormatStyle timeStyle, UDateFormatStyle dateStyle);
