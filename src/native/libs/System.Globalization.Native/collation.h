// Sort handles: per culture, a base ICU collator plus one tailored collator per combination of
// the five comparison-option bits that matter, each built on first use and published without
// locks, and the pools of string-search objects the search functions borrow from.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <unicode/ucol.h>

#include "native/libs/System.Globalization.Native/globalization-common.h"

// Comparison option bits of managed code.
enum CompareOptions : int32_t {
    CompareOptionsIgnoreCase = 0x1,
    CompareOptionsIgnoreNonSpace = 0x2,
    CompareOptionsIgnoreSymbols = 0x4,
    CompareOptionsIgnoreKanaType = 0x8,
    CompareOptionsIgnoreWidth = 0x10,
};

constexpr int32_t CompareOptionsMask = 0x1F;
constexpr int32_t CompareOptionsSlotCount = 32;

// One entry of a slot's pool of search objects: value 0 (empty head), -1 (its object is on loan)
// or the address of an idle ICU string-search object.
struct SearchIteratorNode {
    intptr_t value;
    SearchIteratorNode* next;
};
static_assert(sizeof(SearchIteratorNode) == 16);

struct SortHandle {
    UCollator* collatorsPerOption[CompareOptionsSlotCount];
    SearchIteratorNode searchIteratorList[CompareOptionsSlotCount];
};
static_assert(offsetof(SortHandle, searchIteratorList) == 256);

extern "C" {

// Opens a sort handle for an ICU locale name; returns a GlobalizationResultCode.
GlobalizationResultCode GlobalizationNative_GetSortHandle(const char* lpLocaleName, SortHandle** ppSortHandle);

void GlobalizationNative_CloseSortHandle(SortHandle* pSortHandle);

// The base collator's version bytes, byte 0 in the lowest eight bits.
__attribute__((visibility("hidden"))) int32_t GlobalizationNative_GetSortVersion(SortHandle* pSortHandle);

int32_t GlobalizationNative_CompareString(SortHandle* pSortHandle, const UChar* lpStr1, int32_t cwStr1Length,
                                          const UChar* lpStr2, int32_t cwStr2Length, int32_t options);

int32_t GlobalizationNative_GetSortKey(SortHandle* pSortHandle, const UChar* lpStr, int32_t cwStrLength,
                                       uint8_t* sortKey, int32_t cbSortKeyLength, int32_t options);
}

// The collator for the options, built and cached on first use; null with *pErr set on failure.
const UCollator* GetCollatorFromSortHandle(SortHandle* pSortHandle, int32_t options, UErrorCode* pErr);

// Closes a pooled search object and the break iterator it was opened with.
void CloseSearchIterator(void* searchIterator);

// The tables the tailoring rules are built from.
extern const UChar g_HiraganaWithoutVoicedSoundMarkChars[61];
extern const UChar g_HalfFullLowerChars[212];
extern const UChar g_HalfFullHigherChars[212];
