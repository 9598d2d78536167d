// The managed numbering of short number patterns, shared by both families of locale functions.
#include "platform/number-patterns.h"

#include <string.h>

// Turns each list of short pattern forms into a table of pointer and count, and finds a form's
// position in such a table. That position is the managed pattern number, so reordering or
// inserting entries renumbers the patterns after them.
template <size_t N>
static constexpr NumericPatternTable TableOf(const char* const (&entries)[N])
{
    return NumericPatternTable{entries, static_cast<int32_t>(N)};
}

static const char* const s_numberNegative[] = {"(n)", "-n", "- n", "n-", "n -"};
static const char* const s_currencyPositive[] = {"Cn", "nC", "C n", "n C"};
// Counted from 0: "(Cn)" is 0, "-n C" is 8 and "C- n" is 16.
static const char* const s_currencyNegative[] = {"(Cn)", "-Cn", "C-n", "Cn-", "(nC)", "-nC", "n-C", "nC-", "-n C",
                                                 "-C n", "n C-", "C n-", "C -n", "n- C", "(C n)", "(n C)", "C- n"};
static const char* const s_percentNegative[] = {"-n %", "-n%", "-%n", "%-n", "%n-", "n-%",
                                                "n%-",  "-% n", "n %-", "% n-", "% -n", "n- %"};
static const char* const s_percentPositive[] = {"n %", "n%", "%n", "% n"};

extern "C" {
// The header's extern declarations give these tables external linkage; a const defined without one
// would stay local to this file.
const NumericPatternTable kNumberNegativePatterns = TableOf(s_numberNegative);
const NumericPatternTable kCurrencyPositivePatterns = TableOf(s_currencyPositive);
const NumericPatternTable kCurrencyNegativePatterns = TableOf(s_currencyNegative);
const NumericPatternTable kPercentNegativePatterns = TableOf(s_percentNegative);
const NumericPatternTable kPercentPositivePatterns = TableOf(s_percentPositive);
}

int32_t NumericPatternIndex(const NumericPatternTable* table, const char* shortForm)
{
    for (int32_t i = 0; i < table->count; i++) {
        // The match is exact, spaces included: among the negative numbers "-n" is 1 but "- n" is
        // 2.
        if (strcmp(shortForm, table->entries[i]) == 0)
            return i;
    }
    return -1;
}
