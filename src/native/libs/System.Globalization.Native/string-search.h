// Culture-aware substring search and prefix/suffix tests over the collators of a sort handle.
// Search objects are pooled per option slot in the handle and lent out lock-free.
#pragma once

#include <stdint.h>
#include <unicode/ubrk.h>
#include <unicode/usearch.h>

#include "native/libs/System.Globalization.Native/collation.h"

extern "C" {

int32_t GlobalizationNative_IndexOf(SortHandle* pSortHandle, const UChar* lpTarget, int32_t cwTargetLength,
                                    const UChar* lpSource, int32_t cwSourceLength, int32_t options,
                                    int32_t* pMatchedLength);

int32_t GlobalizationNative_LastIndexOf(SortHandle* pSortHandle, const UChar* lpTarget, int32_t cwTargetLength,
                                        const UChar* lpSource, int32_t cwSourceLength, int32_t options,
                                        int32_t* pMatchedLength);

int32_t GlobalizationNative_StartsWith(SortHandle* pSortHandle, const UChar* lpTarget, int32_t cwTargetLength,
                                       const UChar* lpSource, int32_t cwSourceLength, int32_t options,
                                       int32_t* pMatchedLength);

int32_t GlobalizationNative_EndsWith(SortHandle* pSortHandle, const UChar* lpTarget, int32_t cwTargetLength,
                                     const UChar* lpSource, int32_t cwSourceLength, int32_t options,
                                     int32_t* pMatchedLength);
}

// A grapheme-cluster break iterator that keeps CR and LF apart; null when ICU rejects both rule
// sets.
UBreakIterator* CreateCustomizedBreakIterator(void);

// Borrows (or makes) a search object for the slot of the options, aimed at pattern and text.
// Returns the slot index, or -1 with nothing borrowed.
int32_t GetSearchIteratorUsingCollator(SortHandle* pSortHandle, const UCollator* pColl, const UChar* lpPattern,
                                       int32_t patternLength, const UChar* lpText, int32_t textLength,
                                       int32_t options, UStringSearch** pSearchIterator);

// Hands a borrowed search object back to its slot's pool.
void RestoreSearchHandle(SortHandle* pSortHandle, UStringSearch* pSearchIterator, int32_t slot);

// The break-rules texts, exposed for their length checks.
extern const UChar g_BreakIteratorRules[];
extern const UChar g_BreakIteratorFallbackRules[];
