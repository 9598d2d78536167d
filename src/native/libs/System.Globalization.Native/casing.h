// Simple (one code point to one code point) case mapping of UTF-16 text: culture-neutral,
// invariant and Turkish, and the per-page upper-case tables of ordinal case-insensitive
// comparison.
#pragma once

#include <stdint.h>
#include <unicode/utypes.h>

extern "C" {

void GlobalizationNative_ChangeCase(const UChar* lpSrc, int32_t cwSrcLength, UChar* lpDst, int32_t cwDstLength,
                                    int32_t bToUpper);

void GlobalizationNative_ChangeCaseInvariant(const UChar* lpSrc, int32_t cwSrcLength, UChar* lpDst,
                                             int32_t cwDstLength, int32_t bToUpper);

void GlobalizationNative_ChangeCaseTurkish(const UChar* lpSrc, int32_t cwSrcLength, UChar* lpDst,
                                           int32_t cwDstLength, int32_t bToUpper);

// Fills 256 units: the simple upper case of each code point of the page.
void GlobalizationNative_InitOrdinalCasingPage(int32_t pageNumber, UChar* pTarget);
}
