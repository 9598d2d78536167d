// The short forms of number patterns ("n" the number, "C" the currency sign, ' ', '%', '(',
// ')', '-') that managed code numbers its negative-number, currency and percent patterns by:
// an entry's index in its table is the managed pattern number. Plain C, so that the
// Foundation-backed locale functions match against the same tables as the ICU-backed ones; kept
// here, below both.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct NumericPatternTable {
    const char* const* entries;
    int32_t count;
} NumericPatternTable;

extern const NumericPatternTable kNumberNegativePatterns;
extern const NumericPatternTable kCurrencyPositivePatterns;
extern const NumericPatternTable kCurrencyNegativePatterns;
extern const NumericPatternTable kPercentNegativePatterns;
extern const NumericPatternTable kPercentPositivePatterns;

// The index of the entry equal to shortForm, or -1 when none is.
int32_t NumericPatternIndex(const NumericPatternTable* table, const char* shortForm);

#ifdef __cplusplus
}
#endif
