// Comparison, search and casing answered by NSString, NSLocale and NSRegularExpression. Texts
// arrive as UTF-16 with lengths (a null text or a length of 0 or less is the empty text);
// comparison options outside ignore case, ignore non-spacing marks, ignore width and 0x20000000
// give -2 before anything is compared. NSString here ignores non-spacing marks and width in the
// literal comparisons these functions ask for, so where those options are set the texts are
// folded first (comparison-folding.h) and index results map back to the source's units. This
// platform's NSString lacks the locale-aware casing methods, and its uppercaseString and
// lowercaseString map one UTF-16 unit at a time (a supplementary letter keeps its case), so both
// case changes ask ICU's full case mapping for each code point: for the locale, or for the root
// locale where the invariant mapping is asked.
// Every function pushes an autorelease pool and pops it before returning.
#import "platform/objc/foundation/globalization-foundation.h"

#include <unicode/ustring.h>

#include "platform/objc/foundation/comparison-folding.h"
#include "platform/objc/foundation/foundation-entries.h"

enum {
    kIgnoreCase = 1,
    kIgnoreNonSpace = 2,
    kIgnoreWidth = 16,
    kInvalidOptions = -2,
    kNotFound = -1,
    kNotLocatable = -3,
    kCaseChangeUnits = 4,
    kResultSuccess = 0,
    kResultUnknownError = 1,
    kResultInsufficientBuffer = 2,
};
static const uint32_t kRejectedOptions = 0xDFFFFFECu;

static BOOL CompareOptionsAreValid(int32_t options)
{
    return ((uint32_t)options & kRejectedOptions) == 0;
}

// The NSString compare options of valid managed options: always literal, plus case, diacritic
// and width insensitivity as asked.
static NSStringCompareOptions FoundationCompareOptions(int32_t options)
{
    NSStringCompareOptions converted = NSLiteralSearch;
    if (options & kIgnoreCase)
        converted |= NSCaseInsensitiveSearch;
    if (options & kIgnoreNonSpace)
        converted |= NSDiacriticInsensitiveSearch;
    if (options & kIgnoreWidth)
        converted |= NSWidthInsensitiveSearch;
    return converted;
}

// The text without zero-width spaces, joiners and non-joiners, zero-width no-break spaces and
// NULs; unchanged when the expression that finds them cannot be built.
static NSString *RemoveWeightlessCharacters(NSString *text)
{
    static const unichar pattern[] = {'[', 0x200B, '-', 0x200D, 0xFEFF, 0x0000, ']'};
    NSString *source = [NSString stringWithCharacters:pattern length:sizeof pattern / sizeof pattern[0]];
    NSRegularExpression *weightless = [NSRegularExpression regularExpressionWithPattern:source
                                                                                options:NSRegularExpressionCaseInsensitive
                                                                                  error:NULL];
    if (!weightless)
        return text;
    return [weightless stringByReplacingMatchesInString:text
                                                options:0
                                                  range:NSMakeRange(0, [text length])
                                           withTemplate:@""];
}

static NSRange WholeOf(NSString *text)
{
    return NSMakeRange(0, [text length]);
}

// --- Comparison ----------------------------------------------------------------------------

static int32_t Compare(const uint16_t *localeName, int32_t localeNameLength, NSString *first, NSString *second,
                       int32_t options)
{
    NativeLocale locale = GetCurrentLocale(localeName, localeNameLength);
    NSString *composedFirst = ComparisonFolded([first precomposedStringWithCanonicalMapping], options);
    NSString *composedSecond = ComparisonFolded([second precomposedStringWithCanonicalMapping], options);
    NSComparisonResult order = [composedFirst compare:composedSecond
                                              options:FoundationCompareOptions(options)
                                                range:WholeOf(composedFirst)
                                               locale:locale.locale];
    return order == NSOrderedAscending ? -1 : order == NSOrderedDescending ? 1 : 0;
}

int32_t GlobalizationNative_CompareStringNative(const uint16_t *localeName, int32_t lNameLength, const uint16_t *lpStr1,
                                                int32_t cwStr1Length, const uint16_t *lpStr2, int32_t cwStr2Length,
                                                int32_t options)
{
    if (!CompareOptionsAreValid(options))
        return kInvalidOptions;
    NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
    int32_t order = kInvalidOptions;
    @try {
        order = Compare(localeName, lNameLength, NativeStringFromUnits(lpStr1, cwStr1Length),
                        NativeStringFromUnits(lpStr2, cwStr2Length), options);
    } @catch (id raised) {
        order = kInvalidOptions;
    }
    [pool drain];
    return order;
}

// --- Index search --------------------------------------------------------------------------

static GlobalizationRange RangeOf(int64_t location, int64_t length)
{
    GlobalizationRange range = {(int32_t)location, (int32_t)length};
    return range;
}

static GlobalizationRange Found(NSRange range)
{
    return range.location == NSNotFound ? RangeOf(kNotLocatable, 0) : RangeOf((int64_t)range.location, range.length);
}

// Whether a match at location x is preferred over one at y in a case-insensitive search.
static BOOL IsPreferred(int64_t x, int64_t y, BOOL backwards)
{
    return backwards ? x > y : (x > 0 && x < y);
}

// Where the target, as written, composed or decomposed, lies in the weightless-free source.
static GlobalizationRange Locate(NSString *source, NSString *target, NSString *composedTarget,
                                 NSStringCompareOptions compareOptions, NSLocale *locale, int32_t options)
{
    BOOL backwards = (compareOptions & NSBackwardsSearch) != 0;
    NSRange a = ComparisonRangeOf(source, target, compareOptions, locale, options);
    NSRange b = ComparisonRangeOf(source, composedTarget, compareOptions, locale, options);
    NSString *decomposedTarget = [target decomposedStringWithCanonicalMapping];
    if (!(options & kIgnoreCase)) {
        if (a.location != NSNotFound)
            return Found(a);
        if (b.location != NSNotFound)
            return Found(b);
        return Found(ComparisonRangeOf(source, decomposedTarget, compareOptions, locale, options));
    }
    BOOL foundA = a.location != NSNotFound, foundB = b.location != NSNotFound;
    if (foundA && foundB && IsPreferred((int64_t)a.location, (int64_t)b.location, backwards))
        return Found(a);
    GlobalizationRange best = foundB ? Found(b) : foundA ? Found(a) : RangeOf(kNotLocatable, 0);
    NSRange c = ComparisonRangeOf(source, decomposedTarget, compareOptions, locale, options);
    if (c.location != NSNotFound && !IsPreferred(best.location, (int64_t)c.location, backwards))
        return Found(c);
    return best;
}

// Whether nothing of the weightless-free text is left to compare: it is empty, or only marks
// the options ignore.
static BOOL IsWeightless(NSString *bareText, int32_t options)
{
    return [bareText length] == 0 || [ComparisonFolded(bareText, options) length] == 0;
}

static GlobalizationRange IndexOf(const uint16_t *localeName, int32_t localeNameLength, NSString *target,
                                  NSString *source, int32_t sourceLength, int32_t options, BOOL fromBeginning)
{
    NSString *bareTarget = RemoveWeightlessCharacters(target);
    NSString *bareSource = RemoveWeightlessCharacters(source);
    if (IsWeightless(bareTarget, options) || IsWeightless(bareSource, options))
        return RangeOf(fromBeginning ? 0 : (sourceLength > 0 ? sourceLength : 0), 0);
    NativeLocale locale = GetCurrentLocale(localeName, localeNameLength);
    NSStringCompareOptions compareOptions = FoundationCompareOptions(options) | (fromBeginning ? 0 : NSBackwardsSearch);
    NSString *composedTarget = [bareTarget precomposedStringWithCanonicalMapping];
    NSString *composedSource = [bareSource precomposedStringWithCanonicalMapping];
    NSRange inComposed = ComparisonRangeOf(composedSource, composedTarget, compareOptions, locale.locale, options);
    if (inComposed.location == NSNotFound)
        return RangeOf(kNotFound, 0);
    return Locate(bareSource, bareTarget, composedTarget, compareOptions, locale.locale, options);
}

GlobalizationRange GlobalizationNative_IndexOfNative(const uint16_t *localeName, int32_t lNameLength,
                                                     const uint16_t *lpTarget, int32_t cwTargetLength,
                                                     const uint16_t *lpSource, int32_t cwSourceLength, int32_t options,
                                                     int32_t fromBeginning)
{
    if (!CompareOptionsAreValid(options))
        return RangeOf(kInvalidOptions, 0);
    NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
    GlobalizationRange range = RangeOf(kNotFound, 0);
    @try {
        range = IndexOf(localeName, lNameLength, NativeStringFromUnits(lpTarget, cwTargetLength),
                        NativeStringFromUnits(lpSource, cwSourceLength), cwSourceLength, options, fromBeginning != 0);
    } @catch (id raised) {
        range = RangeOf(kNotFound, 0);
    }
    [pool drain];
    return range;
}

// --- Prefix and suffix ---------------------------------------------------------------------

static NSString *Comparable(NSString *text, int32_t options)
{
    return ComparisonFolded(RemoveWeightlessCharacters([text precomposedStringWithCanonicalMapping]), options);
}

static BOOL HasAffix(const uint16_t *localeName, int32_t localeNameLength, NSString *affix, NSString *source,
                     int32_t options, BOOL atEnd)
{
    NativeLocale locale = GetCurrentLocale(localeName, localeNameLength);
    NSString *comparableAffix = Comparable(affix, options);
    NSString *comparableSource = Comparable(source, options);
    NSUInteger affixLength = [comparableAffix length], sourceLength = [comparableSource length];
    NSRange range;
    if (!atEnd)
        range = NSMakeRange(0, sourceLength < affixLength ? sourceLength : affixLength);
    else if (sourceLength >= affixLength)
        range = NSMakeRange(sourceLength - affixLength, affixLength);
    else
        range = NSMakeRange(0, sourceLength);
    return [comparableSource compare:comparableAffix
                             options:FoundationCompareOptions(options)
                               range:range
                              locale:locale.locale] == NSOrderedSame;
}

static int32_t AffixAnswer(const uint16_t *localeName, int32_t localeNameLength, const uint16_t *affix,
                           int32_t affixLength, const uint16_t *source, int32_t sourceLength, int32_t options,
                           BOOL atEnd)
{
    if (!CompareOptionsAreValid(options))
        return kInvalidOptions;
    NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
    int32_t answer = 0;
    @try {
        answer = HasAffix(localeName, localeNameLength, NativeStringFromUnits(affix, affixLength),
                          NativeStringFromUnits(source, sourceLength), options, atEnd)
                     ? 1
                     : 0;
    } @catch (id raised) {
        answer = 0;
    }
    [pool drain];
    return answer;
}

int32_t GlobalizationNative_StartsWithNative(const uint16_t *localeName, int32_t lNameLength, const uint16_t *lpPrefix,
                                             int32_t cwPrefixLength, const uint16_t *lpSource, int32_t cwSourceLength,
                                             int32_t options)
{
    return AffixAnswer(localeName, lNameLength, lpPrefix, cwPrefixLength, lpSource, cwSourceLength, options, NO);
}

int32_t GlobalizationNative_EndsWithNative(const uint16_t *localeName, int32_t lNameLength, const uint16_t *lpSuffix,
                                           int32_t cwSuffixLength, const uint16_t *lpSource, int32_t cwSourceLength,
                                           int32_t options)
{
    return AffixAnswer(localeName, lNameLength, lpSuffix, cwSuffixLength, lpSource, cwSourceLength, options, YES);
}

// --- Case change ---------------------------------------------------------------------------

// The full case mapping of one code point's units into mapped, for an ICU locale identifier (""
// is the invariant mapping); its length, or -1 when it fails or needs more than kCaseChangeUnits.
static int32_t MapCodePoint(const uint16_t *units, int32_t count, uint16_t *mapped, const char *icuName, BOOL toUpper)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = toUpper ? u_strToUpper(mapped, kCaseChangeUnits, units, count, icuName, &status)
                             : u_strToLower(mapped, kCaseChangeUnits, units, count, icuName, &status);
    return U_SUCCESS(status) && status != U_STRING_NOT_TERMINATED_WARNING ? length : -1;
}

static BOOL IsLeadSurrogate(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
static BOOL IsTrailSurrogate(uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Walks the source by code point. A mapping of another length than the code point's own keeps
// the code point's units, so the text keeps its length.
static int32_t ChangeCase(const char *icuName, const uint16_t *source, int32_t sourceLength,
                          uint16_t *destination, int32_t destinationCapacity, BOOL toUpper)
{
    int32_t written = 0;
    for (int32_t i = 0; i < sourceLength;) {
        int32_t count = IsLeadSurrogate(source[i]) && i + 1 < sourceLength && IsTrailSurrogate(source[i + 1]) ? 2 : 1;
        uint16_t mapped[kCaseChangeUnits];
        int32_t length = MapCodePoint(source + i, count, mapped, icuName, toUpper);
        const uint16_t *units = length == count ? mapped : source + i;
        for (int32_t k = 0; k < count; k++) {
            if (written >= destinationCapacity)
                return kResultInsufficientBuffer;
            destination[written++] = units[k];
        }
        i += count;
    }
    return kResultSuccess;
}

static int32_t ChangeCaseAnswer(const char *icuName, const uint16_t *source, int32_t sourceLength,
                                uint16_t *destination, int32_t destinationCapacity, BOOL toUpper)
{
    if (!source || sourceLength <= 0)
        return kResultSuccess;
    if (!destination)
        destinationCapacity = 0;
    int32_t result = kResultUnknownError;
    @try {
        result = ChangeCase(icuName, source, sourceLength, destination, destinationCapacity, toUpper);
    } @catch (id raised) {
        result = kResultUnknownError;
    }
    return result;
}

int32_t GlobalizationNative_ChangeCaseNative(const uint16_t *localeName, int32_t lNameLength, const uint16_t *lpSrc,
                                             int32_t cwSrcLength, uint16_t *lpDst, int32_t cwDstLength, int32_t bToUpper)
{
    NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
    NativeLocale locale = GetCurrentLocale(localeName, lNameLength);
    int32_t result = ChangeCaseAnswer(locale.icuName, lpSrc, cwSrcLength, lpDst, cwDstLength, bToUpper != 0);
    [pool drain];
    return result;
}

int32_t GlobalizationNative_ChangeCaseInvariantNative(const uint16_t *lpSrc, int32_t cwSrcLength, uint16_t *lpDst,
                                                      int32_t cwDstLength, int32_t bToUpper)
{
    NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
    int32_t result = ChangeCaseAnswer("", lpSrc, cwSrcLength, lpDst, cwDstLength, bToUpper != 0);
    [pool drain];
    return result;
}
