// Texts folded for the comparisons that ignore non-spacing marks or width. NSString here ignores
// both options in a literal comparison, and the Foundation-backed comparisons always compare
// literally, so they compare folded texts instead. A folded text is the canonical composition of
// the text in which, code point by code point, a wide or narrow compatibility character became
// its compatibility form (width ignored) and the non-spacing marks (general category Mn) of the
// canonical decomposition were dropped (marks ignored). Case stays for NSString to ignore or not.
// A range found in a folded text maps back to the units of the code points it was folded from.
#pragma once

#import <Foundation/Foundation.h>

#include <stdint.h>

// Whether the managed comparison options (bit 2 ignore non-spacing marks, bit 16 ignore width)
// ask for folding.
BOOL ComparisonFoldingNeeded(int32_t options);

// The text folded as the options ask (autoreleased); the text itself when they ask nothing or
// it cannot be folded.
NSString *ComparisonFolded(NSString *text, int32_t options);

// Where target lies in the whole of source under the compare options and locale, with both
// folded as the managed options ask; the range is in source's own units, NSNotFound when the
// folded target is empty or absent.
NSRange ComparisonRangeOf(NSString *source, NSString *target, NSStringCompareOptions compareOptions,
                          NSLocale *locale, int32_t options);
